// How a request that cannot be honoured ends: whatever it has changed so far is undone.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "protocol/wire.h"

namespace stockade::server {

// A request that the game turns down as it means to, answering with the reply by which the client tells the player
// why, is told. Any other refusal shows a fault: a request that makes no sense, or one that the client could have
// known to be refused from what the server has told it.
enum class RefusalKind { kFault, kTold };

class Refusal : public std::runtime_error {
 public:
  // Without an answer the request gets the one that its route names, if any.
  explicit Refusal(const std::string& reason, std::optional<Packet> answer = {}, RefusalKind kind = RefusalKind::kFault)
      : std::runtime_error(reason), answer(std::move(answer)), kind(kind) {}

  std::optional<Packet> answer;
  RefusalKind kind;
};

// The reason goes into the log.
void refuseUnless(const auto& condition, const char* reason) {
  if (!condition) throw Refusal(reason);
}

void refuseUnless(const auto& condition, const char* reason, const PacketRecord auto& answer) {
  if (!condition) throw Refusal(reason, encode(answer));
}

// For a case that the client does not test before it asks, and whose answer it tells the player.
void declineUnless(const auto& condition, const char* reason, const PacketRecord auto& answer) {
  if (!condition) throw Refusal(reason, encode(answer), RefusalKind::kTold);
}

}  // namespace stockade::server
