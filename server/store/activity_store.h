// The gift codes that the operator has handed out: each names a reward pack and is good once.
#pragma once

#include <optional>
#include <string>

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

 private:
  Database& database_;
};

}  // namespace stockade::server
