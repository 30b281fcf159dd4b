// What VIP status gives: four cards of privileges and a table of them, level beside level. It sends nothing and reads
// nothing of the player.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include "widgets/bases/modal.h"

namespace stockade {

class TabBar;

class ui_state_layer_t final : public ui_layer_base_t {
 public:
  // `back` runs when the back button leaves the screen, before it goes; without one the button only closes.
  explicit ui_state_layer_t(std::function<void()> back);

  // Tabs count from 1. Choosing the selected one changes nothing.
  void showTab(int tab);

 private:
  Ref<Node> createPrivilegeNode();
  // A page that no tab leads to yet.
  Ref<Node> createStateNode();
  void onBack();

  std::function<void()> m_fBackFunc;
  const std::map<int, Ref<Node> (ui_state_layer_t::*)()> m_tTabCreateFunc{{1, &ui_state_layer_t::createPrivilegeNode},
                                                                          {2, &ui_state_layer_t::createStateNode}};
  TabBar* m_tTabs = nullptr;
  std::map<int, Node*> m_tTabContent;
  std::optional<int> m_nSelectedTag;
};

}  // namespace stockade
