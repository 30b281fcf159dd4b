/*
 * Walks the scene tree and lists what is in sight, back to front, with the clipped area of each
 * entry; the lookup by name and the JSON are built from that list, while screen names come from a
 * separate walk by class. A View passed by value carries transform, clip and tappable state from
 * parent to child. Nothing is cached, and sightings hold plain node pointers, good only while
 * those nodes live.
 */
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

constexpr int kOpaque = 255;

// What a node takes over from its ancestors.
struct View {
  Transform toWorld;
  Rect clip{0, 0, kBoard.width, kBoard.height};
  bool tappable = false;
};

// The last child that is opaque and covers the whole of what the node may show, or the end.
std::vector<Ref<Node>>::const_iterator coveringChild(const Node& node, const View& view) {
  const auto& children = node.children();
  // Searching from the end finds the frontmost cover, which lets the caller skip the most
  // children.
  for (auto child = children.end(); child != children.begin();) {
    const Node& each = **--child;
    if (!each.opaque() || !each.visible() || each.opacity() != kOpaque) continue;
    const Transform toWorld = view.toWorld * each.toParentTransform();
    // Two opposite corners prove full cover only while the sides stay parallel to the axes, so a
    // turned child never counts.
    const bool upright = toWorld.xAxis.y == 0 && toWorld.yAxis.x == 0;
    const Rect covered = toWorld.apply(each.localBounds());
    if (upright && covered.contains(view.clip.origin()) && covered.contains({view.clip.right(), view.clip.top()})) {
      return child;
    }
  }
  return children.end();
}

void look(Node& node, View view, std::vector<Sighting>& seen) {
  if (!node.visible()) return;
  view.toWorld = view.toWorld * node.toParentTransform();
  const Rect area = intersection(view.clip, view.toWorld.apply(node.localBounds()));
  // Narrowed before coveringChild runs, so a child of a clipping node need only fill that node's
  // visible part to count as a cover.
  if (node.clips()) view.clip = area;
  const auto note = [&](Kind kind, std::string name) {
    if (area.width > 0 && area.height > 0) seen.push_back({kind, &node, std::move(name), area, view.tappable});
  };

  // A child that paints over all that the node shows hides what lies before it, as it does on the screen.
  const auto& children = node.children();
  auto child = children.begin();
  if (const auto cover = coveringChild(node, view); cover != children.end()) child = cover;
  // A cover with a negative z hides the siblings before it but leaves the node's own entry in
  // place.
  const bool ownCovered = child != children.begin() && (*child)->z() >= 0;

  const std::size_t first = seen.size();
  const bool drawn = node.opacity() > 0 && !ownCovered;
  if (const auto* button = dynamic_cast<Button*>(&node)) {
    // Set before the call to note, which reads it through a reference; everything inside inherits
    // it too.
    view.tappable = button->enabled();
    if (!ownCovered) note(Kind::Button, "");
  } else if (const auto* field = dynamic_cast<EditBox*>(&node)) {
    view.tappable = field->enabled();
    if (!ownCovered) note(Kind::Field, field->options().placeholder);
  } else if (const auto* label = dynamic_cast<Label*>(&node); label && drawn && !label->text().empty()) {
    note(Kind::Text, label->text());
  } else if (const auto* sprite = dynamic_cast<Sprite*>(&node); sprite && drawn && sprite->frame()) {
    note(Kind::Picture, sprite->frame()->name);
  } else if (dynamic_cast<ScrollView*>(&node) && !ownCovered) {
    note(Kind::List, "");
  }
  // The node's own entry, if made above, stays: a button or field is noted even at zero opacity,
  // and such a button keeps its empty name.
  if (node.opacity() == 0 && node.cascadesOpacity()) return;
  for (; child != children.end(); ++child) look(**child, view, seen);

  // When the button itself was not noted, the entry at first may belong to a descendant and must
  // not be renamed.
  if (first == seen.size() || seen[first].node != &node || seen[first].kind != Kind::Button) return;
  // Text comes second so that it overwrites the frame name: a button with a frame and the label
  // "OK" ends up as "OK".
  for (const Kind kind : {Kind::Picture, Kind::Text}) {
    const auto inside = std::find_if(seen.begin() + static_cast<std::ptrdiff_t>(first), seen.end(),
                                     [kind](const Sighting& each) { return each.kind == kind; });
    if (inside != seen.end()) seen[first].name = inside->name;
  }
}

std::string classOf(const Node& node) {
  // The demangled name is allocated with malloc, hence std::free as the deleter.
  const std::unique_ptr<char, void (*)(void*)> full(abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, nullptr),
                                                    std::free);
  const std::string name = full ? full.get() : typeid(node).name();
  // "stockade::Label" gives "Label"; without a colon, npos + 1 wraps to 0 and the whole name is
  // kept.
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
    // A later match replaces an earlier one unless that would trade a tappable entry for one that
    // is not. For an enabled button labelled "OK", the label wins over the button, being later and
    // just as tappable.
    if (sighting.name == name && (!best || sighting.tappable || !best->tappable)) best = std::move(sighting);
  }
  return best;
}

std::string sceneName() {
  const Node& scene = engine().scene();
  // The exact type is compared, so a class derived from Scene is reported by its own name.
  const bool plain = typeid(scene) == typeid(Scene) && !scene.children().empty();
  return classOf(plain ? *scene.children().front() : scene);
}

namespace {

void addScreensWithin(const Node& root, std::vector<std::string>& screens) {
  const std::function<void(const Node&)> visit = [&](const Node& node) {
    if (!node.visible()) return;
    if (std::string name = classOf(node); name.starts_with("ui_") && name.ends_with("_t")) {
      // A class open twice keeps its first place, and one already in the list, such as the scene,
      // is not repeated.
      if (std::ranges::find(screens, name) == screens.end()) screens.push_back(std::move(name));
    }
    for (const auto& child : node.children()) visit(*child);
  };
  visit(root);
}

}  // namespace

std::vector<std::string> screensInSight() {
  std::vector<std::string> screens{sceneName()};
  addScreensWithin(engine().scene(), screens);
  return screens;
}

std::vector<std::string> screensWithin(const Node& root) {
  std::vector<std::string> screens{classOf(root)};
  addScreensWithin(root, screens);
  return screens;
}

std::string describeScene() {
  using Json = nlohmann::ordered_json;
  Json scene{{"scene", sceneName()}, {"texts", Json::array()}, {"buttons", Json::array()}, {"fields", Json::array()}};
  for (const Sighting& sighting : lookAround()) {
    const Rect& area = sighting.area;
    // World y grows upwards and shot y downwards, so an area with y 100 and height 50 starts at
    // the board's height less 150.
    const Json rect = {std::lround(area.x), std::lround(kBoard.height - area.top()), std::lround(area.width),
                       std::lround(area.height)};
    if (sighting.kind == Kind::Text) {
      scene["texts"].push_back({{"text", sighting.name}, {"rect", rect}});
    } else if (sighting.kind == Kind::Button || sighting.kind == Kind::Field) {
      scene[sighting.kind == Kind::Button ? "buttons" : "fields"].push_back(
          {{"name", sighting.name}, {"enabled", sighting.tappable}, {"rect", rect}});
    }
  }
  // Invalid UTF-8 in a text is replaced, where the default handler would throw.
  return scene.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace stockade
