/*
 * Requests are matched to handlers by id, one route each; the shorthand forms here all end in
 * `add`, whose returned route the caller can adjust further.
 */
#include "server/game/routes.h"

#include "foundation/diagnostics/script_error.h"

namespace stockade::server {

Route& Routes::add(PacketId id, std::function<bool(Exchange&, WireView)> handle) {
  const auto [route, isNew] = routes_.emplace(id, Route{std::move(handle)});
  require(isNew, "two routes for request {:#06x}", static_cast<int>(id));
  // Stays valid as later routes are added, since a map does not move its elements.
  return route->second;
}

Route& Routes::on(PacketId id, std::function<void(Exchange&)> handler) {
  // True whatever the body holds, so no body counts as incomplete.
  return add(id, [handler = std::move(handler)](Exchange& exchange, WireView) {
    handler(exchange);
    return true;
  });
}

Route& Routes::answer(PacketId id, Packet reply) {
  return on(id, [reply = std::move(reply)](Exchange& exchange) { exchange.send(reply); });
}

Route& Routes::ignore(PacketId id) {
  return on(id, [](Exchange&) {});
}

const Route* Routes::find(PacketId id) const {
  const auto found = routes_.find(id);
  return found == routes_.end() ? nullptr : &found->second;
}

}  // namespace stockade::server
