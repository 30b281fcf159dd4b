// What the rankings keep beyond the players: the places at which each week began, so that a row can tell how far it
// moved since, and each ranking's weekly winners, whose rewards are taken once.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/store/database.h"

namespace stockade::server {

// The rankings, as the store numbers them.
enum class RankingKind : int { kTrophies = 1, kPower = 2, kPlunder = 3, kClans = 4 };

struct RankWinnerRecord {
  int rank = 0;  // From 1.
  int playerId = 0;
  std::string name;
  bool taken = false;

  bool operator==(const RankWinnerRecord&) const = default;
};

// A view onto the store's database; it holds nothing itself.
class RankingStore {
 public:
  explicit RankingStore(Database& database) : database_(database) {}

  static void createTables(Database& database);

  // By id, from 1: the places at the week's start. Empty when that week has none yet.
  std::map<int, int> marks(RankingKind kind, int week);
  // In place of any earlier week's.
  void setMarks(RankingKind kind, int week, const std::map<int, int>& places);

  // The last week whose winners were settled.
  std::optional<int> settledWeek(RankingKind kind);
  // In the place of the winners before.
  void settle(RankingKind kind, int week, const std::vector<RankWinnerRecord>& winners);
  // By rank.
  std::vector<RankWinnerRecord> winners(RankingKind kind);
  std::optional<RankWinnerRecord> winner(RankingKind kind, int playerId);
  void markTaken(RankingKind kind, int playerId);

 private:
  Database& database_;
};

}  // namespace stockade::server
