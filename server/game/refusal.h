// How a request that cannot be honoured ends: whatever it has changed so far is undone.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "protocol/wire.h"

namespace stockade::server {

class Refusal : public std::runtime_error {
 public:
  // Without an answer the request gets the one that its route names, if any.
  explicit Refusal(const std::string& reason, std::optional<Packet> answer = {})
      : std::runtime_error(reason), answer(std::move(answer)) {}

  std::optional<Packet> answer;
};

// The reason goes into the log.
void refuseUnless(const auto& condition, const char* reason) {
  if (!condition) throw Refusal(reason);
}

void refuseUnless(const auto& condition, const char* reason, const PacketRecord auto& answer) {
  if (!condition) throw Refusal(reason, encode(answer));
}

}  // namespace stockade::server
