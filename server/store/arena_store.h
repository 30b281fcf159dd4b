// The arena's ladder and its battle log, which belong to no one player. A rank is a place on the ladder, 1 the best;
// the places run without gaps from 1 to the length of the ladder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protocol/battle/battle_log_packets.h"
#include "server/store/database.h"

namespace stockade::server {

// One challenge, from the moment it was accepted.
struct ArenaLine {
  int index = 0;  // The key of its replay.
  int time = 0;
  int challengerId = 0;
  std::string challengerName;
  int defenderId = 0;
  std::string defenderName;
  bool challengerWon = false;
  int challengerRose = 0;  // The rank that the challenger took by winning, or 0.
  int defenderFell = 0;    // The rank that the defender fell to, or 0.
  int damagePercent = 0;
  bool troopsSent = false;
};

void createArenaTables(Database& database);

class ArenaStore {
 public:
  explicit ArenaStore(Database& database) : database_(database) {}

  int length();
  std::optional<int> rankOf(int playerId);
  std::optional<int> playerAt(int rank);
  // The players of the ranks from `first` to `last`, best first.
  std::vector<int> playersOf(int first, int last);
  // At the bottom. Returns the new rank.
  int join(int playerId);
  void swapPlaces(int playerA, int playerB);
  // Only from the last place, so that the places still run without gaps. False when the player does not hold it.
  bool leaveLast(int playerId);

  // Each player's newest lines, as many as the other logs keep: more than the log that a player is shown, and than the
  // newest lines of the best ranks, which are each among the newest of a player of those ranks.
  static constexpr int kLinesKept = 20;

  // Gives the line its index. A line, with its replay, goes once it is among the newest kLinesKept of neither of its
  // players.
  ArenaLine open(ArenaLine line);
  void save(const ArenaLine& line);
  std::optional<ArenaLine> line(int index);
  // Newest first.
  std::vector<ArenaLine> linesOf(int playerId, int count);
  // Those in which one of the best `ranks` took part, newest first.
  std::vector<ArenaLine> linesOfTop(int ranks, int count);

  std::optional<StoredBattle> replay(int index);
  void saveReplay(int index, const StoredBattle& battle);

 private:
  Database& database_;
};

}  // namespace stockade::server
