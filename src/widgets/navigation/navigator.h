// How one feature opens another's screen without including it. A destination is a plain struct in namespace `to`; the
// feature that owns the screen gives it a route:
//
//   const Route<to::Arena> kArena([](const to::Arena& to) { return make<ui_arena_t>(to.actionBar); });
//   openScreen(to::Arena{.actionBar = true});
//
// A destination without a route opens nothing.
#pragma once

#include <functional>
#include <utility>

#include "engine/scene/node.h"

namespace stockade {

// While it lives it serves its destination, in place of any older route. Its maker returns the screen: null when it
// declines, and one that has a parent already when the screen places itself.
template <typename Destination>
class Route {
 public:
  explicit Route(std::function<Ref<Node>(const Destination&)> maker) : maker_(std::move(maker)) {}
  Route(const Route&) = delete;
  Route& operator=(const Route&) = delete;

  Ref<Node> follow(const Destination& destination) const { return maker_(destination); }

 private:
  std::function<Ref<Node>(const Destination&)> maker_;
  Subscription registration_ = Listeners<Route>::add(*this);
};

namespace detail {
Node* placeScreen(const Ref<Node>& screen, bool asOpenLayer);
}

// The screen, for a caller that adds it to a parent itself. May be null.
template <typename Destination>
Ref<Node> makeScreen(const Destination& destination) {
  return Listeners<Route<Destination>>::ask(nullptr, &Route<Destination>::follow, destination);
}

// Through addOpenLayer, in place of the screen that was opened so before.
template <typename Destination>
Node* openScreen(const Destination& destination) {
  return detail::placeScreen(makeScreen(destination), true);
}

// Over the current scene, on top of whatever is open.
template <typename Destination>
Node* showScreen(const Destination& destination) {
  return detail::placeScreen(makeScreen(destination), false);
}

}  // namespace stockade
