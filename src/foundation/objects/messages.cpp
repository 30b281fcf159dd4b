/*
 * Handlers gathered by a port reach the dispatcher when AddPort copies them into a table sorted by
 * port id, which deliver then walks for the routes of one type.
 */
#include "foundation/objects/messages.h"

#include <algorithm>

namespace stockade {

void CMessagePort::setHandler(MessageType type, std::function<void(const void*)> handler) {
  std::erase_if(routes_, [type](const Route& route) { return route.type == type; });
  routes_.push_back({type, this, std::move(handler)});
}

void CMessageDispatcher::AddPort(const CMessagePort& port) {
  Routes routes = table_ ? table_->routes : Routes{};
  // Adding a port again swaps its old routes for its present ones instead of doubling them.
  std::erase_if(routes, [&](const auto& route) { return route.port == &port; });
  // Stopping at the first greater id keeps equal ids in adding order: among ports 1, 3 and 5,
  // another 3 goes just before the 5.
  const auto place =
      std::ranges::find_if(routes, [&](const auto& route) { return route.port->ComponentId > port.ComponentId; });
  routes.insert(place, port.routes_.begin(), port.routes_.end());
  replace(std::move(routes));
}

void CMessageDispatcher::RemovePort(const CMessagePort& port) {
  if (!table_) return;
  Routes routes = table_->routes;
  std::erase_if(routes, [&](const auto& route) { return route.port == &port; });
  replace(std::move(routes));
}

void CMessageDispatcher::replace(Routes routes) {
  auto table = std::make_shared<Table>();
  table->types.reserve(routes.size());
  for (const auto& route : routes) table->types.push_back(route.type);
  table->routes = std::move(routes);
  table_ = std::move(table);
}

void CMessageDispatcher::deliver(CMessagePort::MessageType type, const void* message) const {
  // This pointer keeps the table alive when a handler adds or removes a port, which replaces
  // table_.
  const auto table = table_;
  if (!table) return;
  const auto first = table->types.begin();
  const auto end = table->types.end();
  for (auto each = std::find(first, end, type); each != end; each = std::find(each + 1, end, type)) {
    table->routes[each - first].handler(message);
  }
}

}  // namespace stockade
