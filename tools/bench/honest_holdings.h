// What an honest player holds that no other player's doing may change while its village is shielded, and the veteran
// who holds it, so that a benchmark of a hostile crowd can show that the crowd left it as it was.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/constants/economy.h"
#include "protocol/packet.h"
#include "server/local_server.h"

namespace stockade::bench {

inline constexpr double kShieldedFor = 24 * 3600;  // Seconds: no raider is given the honest player's village meanwhile.

// Its village, purse, clan, friends, photo and the replays of its logs.
struct HonestHoldings {
  std::map<CostType, int> purse;
  std::vector<std::tuple<int, int, int, int, int>> buildings;  // Id, row, place, state.
  std::optional<int> clan;
  std::vector<int> clanMembers;
  std::vector<int> friends;
  std::vector<std::pair<int, WireBytes>> replays;  // By the time of their log entry, attack and defence.
  std::optional<std::string> photo;                // As uploaded, if ever.

  bool operator==(const HonestHoldings&) const = default;

  // The names of what differs from the other, empty where nothing does.
  std::string differencesFrom(const HonestHoldings& other) const;
  // The names of what it lacks of a veteran's holdings, so that a comparison of them would show little.
  std::string lacking() const;
};

// What the account's player holds in the server's store and home.
HonestHoldings holdingsOf(server::LocalServer& server, const std::filesystem::path& home, const std::string& account);
// The same of a home whose server has stopped.
HonestHoldings holdingsInHome(const std::filesystem::path& home, const std::string& account);

// A veteran that leads a clan, has friends, replays of the raids on it and a photo of its own, shielded for as long as
// any benchmark runs: made in a home being prepared, with what it holds then.
struct ShieldedVeteran {
  std::string account;
  int id = 0;
  HonestHoldings before;

  // Why the benchmark fails, where what the veteran holds now is no longer what it held, or it held too little to show
  // a change; empty where all is as it was.
  std::string changesIn(const HonestHoldings& now) const;
  // The same of what it holds in the home of a server that has stopped.
  std::string changesIn(const std::filesystem::path& home) const;
};

ShieldedVeteran addShieldedVeteran(server::LocalServer& made, const std::filesystem::path& home,
                                   const std::string& account, const std::string& password, const std::string& name);

}  // namespace stockade::bench
