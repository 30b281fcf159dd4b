// The battles being fought again, each once however many connections wait for it: the one that asked for it first,
// then the others of the same account, such as a new login's entry while the old connection's log is fought.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/battle/refight.h"
#include "server/net/sources.h"

namespace stockade::server {

class FightsInFlight {
 public:
  struct Fight {
    std::string account;
    std::vector<std::uint64_t> waiting;  // Connections, the one that asked first.
    Address network{};                   // Of the connection that asked for it.
  };

  bool has(const BattleKey& battle) const { return fights_.contains(battle); }
  // The battle of the account that is being fought, if one is.
  std::optional<BattleKey> ofAccount(const std::string& account) const {
    for (const auto& [battle, fight] : fights_) {
      if (fight.account == account) return battle;
    }
    return std::nullopt;
  }
  void begin(const BattleKey& battle, const std::string& account, std::uint64_t asker, const Address& network) {
    fights_[battle] = {account, {asker}, network};
  }
  void join(const BattleKey& battle, std::uint64_t waiter) { fights_.at(battle).waiting.push_back(waiter); }
  // The fight is back: those who waited for it.
  Fight end(const BattleKey& battle) {
    const auto found = fights_.find(battle);
    if (found == fights_.end()) return {};
    Fight fight = std::move(found->second);
    fights_.erase(found);
    return fight;
  }

  // The key of a fight on the working threads, and back.
  static std::uint64_t tokenOf(const BattleKey& battle) {
    return std::uint64_t{static_cast<std::uint32_t>(battle.attackerId)} << 32 |
           static_cast<std::uint32_t>(battle.startTime);
  }
  static BattleKey battleOf(std::uint64_t token) {
    return {static_cast<int>(static_cast<std::uint32_t>(token >> 32)),
            static_cast<int>(static_cast<std::uint32_t>(token))};
  }

 private:
  std::map<BattleKey, Fight> fights_;
};

}  // namespace stockade::server
