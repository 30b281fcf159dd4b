// What the pieces of the home HUD share: its layer, its one menu, its slots and the names of its buttons.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/controls/button.h"
#include "screens/hud/buttons/slot_grid.h"

namespace stockade {

// The piece that holds a reference to it lives as long as the layer does, so it may keep plain pointers to its nodes.
struct HudFrame {
  explicit HudFrame(Node& hud);

  // Files the node under a key by which the tutorial shows it or points at it.
  template <typename T>
  T& file(std::string_view key, T& node) {
    m_tButtonMap[std::string(key)].emplace_back(&node);
    return node;
  }
  std::vector<Node*> buttonsOf(std::string_view key) const;
  // Hides what is not filed under the keys, nor under "SKIP", nor in `kept`; without keys, shows it again.
  void showOnly(const std::optional<std::vector<std::string>>& keys, const Node* kept);

  // All buttons go into the menu, so that one made late never takes touches from a screen that is open by then.
  Button& addButton(Ref<Node> face, std::function<void()> onTap, Point at = {});

  Node& layer;
  Menu& menu;
  SlotGrid slots;
  const bool isVisit;

 private:
  std::map<std::string, std::vector<Weak<Node>>, std::less<>> m_tButtonMap;
  std::vector<Weak<Node>> hiddenForTutorial_;
};

// Tells the tutorial of a press. False when its step expects another.
bool reportClick(std::string_view name);

// The faces of the round and the square buttons.
Ref<Node> smallFace(const Picture& picture);
Ref<Node> bigFace(const Picture& picture, std::string_view caption);

}  // namespace stockade
