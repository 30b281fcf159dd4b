// The gift codes that the operator has handed out, each of which names a reward pack and is good once, and the places
// of the players at each daily settlement of the power ranking.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/store/database.h"

namespace stockade::server {

struct GiftCode {
  int reward = 0;             // A row of the reward packs.
  std::optional<int> usedBy;  // The player who used it.
};

class ActivityStore {
 public:
  explicit ActivityStore(Database& database) : database_(database) {}

  // Also issues the first codes of a new server.
  static void createTables(Database& database);

  std::optional<GiftCode> giftCode(const std::string& code);
  void useGiftCode(const std::string& code, int playerId);

  // The last settlement day that has been settled.
  std::optional<int> lastSettlement();
  // Places from 1, by player.
  void settle(int day, const std::vector<std::pair<int, int>>& places);
  std::optional<int> placeAt(int day, int playerId);

 private:
  Database& database_;
};

}  // namespace stockade::server
