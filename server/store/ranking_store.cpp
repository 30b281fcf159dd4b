/*
 * Reads and writes three tables: the places at a week's start, the last settled week, and that
 * week's winners. Every row carries its ranking's number, so rankings share tables without
 * touching each other's rows. A ranking has one generation of each at a time: setMarks and settle
 * delete the old rows before inserting new ones, and markTaken then changes the winners in place.
 */
#include "server/store/ranking_store.h"

namespace stockade::server {
namespace {

// The week is not part of the marks' key, so an id has one mark per ranking. Winners are keyed by
// rank, so two in one ranking cannot share a rank.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS ranking_marks (kind INTEGER, week INTEGER, id INTEGER, place INTEGER,
                                          PRIMARY KEY (kind, id));
CREATE TABLE IF NOT EXISTS ranking_weeks (kind INTEGER PRIMARY KEY, settled INTEGER);
CREATE TABLE IF NOT EXISTS rank_winners (kind INTEGER, rank INTEGER, player INTEGER, name TEXT, taken INTEGER,
                                         PRIMARY KEY (kind, rank));
)";

// These numbers are stored in the rows, so renumbering the enum would make existing rows belong to
// another ranking.
int code(RankingKind kind) { return static_cast<int>(kind); }

// Both queries for winners must select rank, player, name, taken in this order.
RankWinnerRecord winnerAt(const Rows& rows) {
  return {.rank = rows.integer(0), .playerId = rows.integer(1), .name = rows.text(2), .taken = rows.integer(3) != 0};
}

}  // namespace

void RankingStore::createTables(Database& database) { database.runScript(kSchema); }

std::map<int, int> RankingStore::marks(RankingKind kind, int week) {
  std::map<int, int> places;
  // Marks of another week are not returned, even when they are the ones stored.
  Rows rows = database_.query("SELECT id, place FROM ranking_marks WHERE kind = ? AND week = ?", code(kind), week);
  while (rows.next()) places[rows.integer(0)] = rows.integer(1);
  return places;
}

void RankingStore::setMarks(RankingKind kind, int week, const std::map<int, int>& places) {
  // Clears every week, not just the given one: an id left from last week would collide with its
  // new row on the key.
  database_.run("DELETE FROM ranking_marks WHERE kind = ?", code(kind));
  for (const auto& [id, place] : places) {
    database_.run("INSERT INTO ranking_marks VALUES (?, ?, ?, ?)", code(kind), week, id, place);
  }
}

std::optional<int> RankingStore::settledWeek(RankingKind kind) {
  return firstInteger(database_.query("SELECT settled FROM ranking_weeks WHERE kind = ?", code(kind)));
}

void RankingStore::settle(RankingKind kind, int week, const std::vector<RankWinnerRecord>& winners) {
  // The key is the kind alone, so this overwrites the earlier week.
  database_.run("REPLACE INTO ranking_weeks VALUES (?, ?)", code(kind), week);
  database_.run("DELETE FROM rank_winners WHERE kind = ?", code(kind));
  for (const RankWinnerRecord& winner : winners) {
    // The flag is stored as given, so settling again with fresh records makes rewards untaken
    // again.
    database_.run("INSERT INTO rank_winners VALUES (?, ?, ?, ?, ?)", code(kind), winner.rank, winner.playerId,
                  winner.name, winner.taken ? 1 : 0);
  }
}

std::vector<RankWinnerRecord> RankingStore::winners(RankingKind kind) {
  std::vector<RankWinnerRecord> winners;
  Rows rows =
      database_.query("SELECT rank, player, name, taken FROM rank_winners WHERE kind = ? ORDER BY rank", code(kind));
  while (rows.next()) winners.push_back(winnerAt(rows));
  return winners;
}

std::optional<RankWinnerRecord> RankingStore::winner(RankingKind kind, int playerId) {
  Rows rows = database_.query("SELECT rank, player, name, taken FROM rank_winners WHERE kind = ? AND player = ?",
                              code(kind), playerId);
  return rows.next() ? std::optional(winnerAt(rows)) : std::nullopt;
}

void RankingStore::markTaken(RankingKind kind, int playerId) {
  // A player who is not among the winners matches no row, and nothing changes.
  database_.run("UPDATE rank_winners SET taken = 1 WHERE kind = ? AND player = ?", code(kind), playerId);
}

}  // namespace stockade::server
