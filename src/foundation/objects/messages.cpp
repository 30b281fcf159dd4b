#include "foundation/objects/messages.h"

#include <algorithm>

namespace stockade {

void CMessagePort::setHandler(MessageType type, std::function<void(const void*)> handler) {
  std::erase_if(routes_, [type](const Route& route) { return route.type == type; });
  routes_.push_back({type, this, std::move(handler)});
}

void CMessageDispatcher::AddPort(const CMessagePort& port) {
  Routes routes = routes_ ? *routes_ : Routes{};
  std::erase_if(routes, [&](const auto& route) { return route.port == &port; });
  const auto place =
      std::ranges::find_if(routes, [&](const auto& route) { return route.port->ComponentId > port.ComponentId; });
  routes.insert(place, port.routes_.begin(), port.routes_.end());
  routes_ = std::make_shared<const Routes>(std::move(routes));
}

void CMessageDispatcher::RemovePort(const CMessagePort& port) {
  if (!routes_) return;
  Routes routes = *routes_;
  std::erase_if(routes, [&](const auto& route) { return route.port == &port; });
  routes_ = std::make_shared<const Routes>(std::move(routes));
}

void CMessageDispatcher::deliver(CMessagePort::MessageType type, const void* message) const {
  const auto routes = routes_;
  if (!routes) return;
  for (const auto& route : *routes) {
    if (route.type == type) route.handler(message);
  }
}

}  // namespace stockade
