#include "tools/sight/sight.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "engine/nodes.h"

namespace stockade {
namespace {

using Kind = Sighting::Kind;

// What a node takes over from its ancestors.
struct View {
  Transform toWorld;
  Rect clip{0, 0, kBoard.width, kBoard.height};
  bool tappable = false;
};

void look(Node& node, View view, std::vector<Sighting>& seen) {
  if (!node.visible()) return;
  view.toWorld = view.toWorld * node.toParentTransform();
  const Rect area = intersection(view.clip, view.toWorld.apply(node.localBounds()));
  if (node.clips()) view.clip = area;
  const auto note = [&](Kind kind, std::string name) {
    if (area.width > 0 && area.height > 0) seen.push_back({kind, &node, std::move(name), area, view.tappable});
  };

  const std::size_t first = seen.size();
  if (const auto* button = dynamic_cast<Button*>(&node)) {
    view.tappable = button->enabled();
    note(Kind::Button, "");
  } else if (const auto* field = dynamic_cast<EditBox*>(&node)) {
    view.tappable = field->enabled();
    note(Kind::Field, field->options().placeholder);
  } else if (const auto* label = dynamic_cast<Label*>(&node); label && node.opacity() > 0 && !label->text().empty()) {
    note(Kind::Text, label->text());
  } else if (const auto* sprite = dynamic_cast<Sprite*>(&node); sprite && node.opacity() > 0 && sprite->frame()) {
    note(Kind::Picture, sprite->frame()->name);
  }
  if (node.opacity() == 0 && node.cascadesOpacity()) return;
  for (const Ref<Node>& child : node.children()) look(*child, view, seen);

  if (first == seen.size() || seen[first].node != &node || seen[first].kind != Kind::Button) return;
  for (const Kind kind : {Kind::Picture, Kind::Text}) {
    const auto inside = std::find_if(seen.begin() + static_cast<std::ptrdiff_t>(first), seen.end(),
                                     [kind](const Sighting& each) { return each.kind == kind; });
    if (inside != seen.end()) seen[first].name = inside->name;
  }
}

std::string classOf(const Node& node) {
  const std::unique_ptr<char, void (*)(void*)> full(abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, nullptr),
                                                    std::free);
  const std::string name = full ? full.get() : typeid(node).name();
  return name.substr(name.rfind(':') + 1);
}

}  // namespace

std::vector<Sighting> lookAround() {
  std::vector<Sighting> seen;
  look(engine().scene(), {}, seen);
  return seen;
}

std::optional<Sighting> lookFor(std::string_view name) {
  std::optional<Sighting> best;
  for (Sighting& sighting : lookAround()) {
    if (sighting.name == name && (!best || sighting.tappable || !best->tappable)) best = std::move(sighting);
  }
  return best;
}

std::string sceneName() {
  const Node& scene = engine().scene();
  const bool plain = typeid(scene) == typeid(Scene) && !scene.children().empty();
  return classOf(plain ? *scene.children().front() : scene);
}

std::vector<std::string> screensInSight() {
  std::vector<std::string> screens{sceneName()};
  const std::function<void(const Node&)> visit = [&](const Node& node) {
    if (!node.visible()) return;
    if (std::string name = classOf(node); name.starts_with("ui_") && name.ends_with("_t")) {
      if (std::ranges::find(screens, name) == screens.end()) screens.push_back(std::move(name));
    }
    for (const auto& child : node.children()) visit(*child);
  };
  visit(engine().scene());
  return screens;
}

std::string describeScene() {
  using Json = nlohmann::ordered_json;
  Json scene{{"scene", sceneName()}, {"texts", Json::array()}, {"buttons", Json::array()}, {"fields", Json::array()}};
  for (const Sighting& sighting : lookAround()) {
    const Rect& area = sighting.area;
    const Json rect = {std::lround(area.x), std::lround(kBoard.height - area.top()), std::lround(area.width),
                       std::lround(area.height)};
    if (sighting.kind == Kind::Text) {
      scene["texts"].push_back({{"text", sighting.name}, {"rect", rect}});
    } else if (sighting.kind != Kind::Picture) {
      scene[sighting.kind == Kind::Button ? "buttons" : "fields"].push_back(
          {{"name", sighting.name}, {"enabled", sighting.tappable}, {"rect", rect}});
    }
  }
  return scene.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace stockade
