// Which handler serves which request.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "server/game/exchange.h"

namespace stockade::server {

// How far a connection must have come to make a request.
enum class Access { kAnyone, kLoggedIn, kInGame };

struct Route {
  // False, with nothing done, when the body holds no whole request.
  std::function<bool(Exchange&, WireView body)> handle;
  Access access = Access::kInGame;
  std::optional<Packet> failure;
  std::function<std::optional<Packet>(WireView body)> failureOf;  // When set, in place of `failure`.
  // Work that a refusal of the request leads to, in an exchange of its own, which the refusal does not undo.
  std::function<void(Exchange&, WireView body)> afterRefusal;

  Route& openTo(Access least) {
    access = least;
    return *this;
  }
  // The answer to a refusal that brings none of its own. A request that the client waits for needs one.
  Route& orElse(const PacketRecord auto& answer) {
    failure = encode(answer);
    return *this;
  }
  // The same, worked out from the request, for an answer that must name what was asked.
  template <PacketRecord Request, PacketRecord Answer>
  Route& orElse(Answer (*answer)(const Request&)) {
    failureOf = [answer](WireView body) -> std::optional<Packet> {
      if (const std::optional<Request> request = decode<Request>(body)) return encode(answer(*request));
      return std::nullopt;
    };
    return *this;
  }
  std::optional<Packet> failureFor(WireView body) const { return failureOf ? failureOf(body) : failure; }
  template <PacketRecord Request>
  Route& whenRefused(void (*work)(Exchange&, const Request&)) {
    afterRefusal = [work](Exchange& exchange, WireView body) {
      if (const std::optional<Request> request = decode<Request>(body)) work(exchange, *request);
    };
    return *this;
  }
};

// Work that the world does by itself, outside any request, every so many seconds of the game's clock. Its exchange has
// no player of its own: it reaches players with `findPlayer` and `tell`.
struct Ticker {
  double period = 1;
  std::function<void(Exchange&)> work;
};

class Routes {
 public:
  template <PacketRecord Request>
  Route& on(void (*handler)(Exchange&, const Request&)) {
    return add(Request::kId, [handler](Exchange& exchange, WireView body) {
      const std::optional<Request> request = decode<Request>(body);
      if (request) handler(exchange, *request);
      return request.has_value();
    });
  }
  // For a request whose body, if it has one, does not matter.
  Route& on(PacketId id, std::function<void(Exchange&)> handler);
  // For one that always has the same answer, and one that needs none.
  Route& answer(PacketId id, Packet reply);
  Route& answer(PacketId id, const PacketRecord auto& reply) { return answer(id, encode(reply)); }
  Route& ignore(PacketId id);
  void every(double seconds, std::function<void(Exchange&)> work) { tickers_.push_back({seconds, std::move(work)}); }
  // Work in the player's own exchange when the player comes online (after the first request of a login) and when the
  // player goes; `online` says which.
  void onPresence(std::function<void(Exchange&, bool online)> work) { presence_.push_back(std::move(work)); }

  const Route* find(PacketId id) const;
  const std::vector<Ticker>& tickers() const { return tickers_; }
  const std::vector<std::function<void(Exchange&, bool)>>& presence() const { return presence_; }

 private:
  Route& add(PacketId id, std::function<bool(Exchange&, WireView)> handle);

  std::map<PacketId, Route> routes_;
  std::vector<Ticker> tickers_;
  std::vector<std::function<void(Exchange&, bool)>> presence_;
};

}  // namespace stockade::server
