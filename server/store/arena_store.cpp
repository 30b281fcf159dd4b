/*
 * Keeps the arena's ladder and battle log in two tables, with each call going straight to the
 * database and no state held between calls. A challenge enters the log through `open`, which gives
 * it the index under which `save` later writes its outcome and `saveReplay` its battle. The ladder
 * stays free of gaps because places are added and removed only at its end, and otherwise only
 * exchanged.
 */
#include "server/store/arena_store.h"

namespace stockade::server {
namespace {

// AUTOINCREMENT keeps the id of a deleted line from being given again, so an old index finds
// nothing rather than another battle. The replay stays NULL until one is saved.
constexpr const char* kSchema = R"(
  CREATE TABLE IF NOT EXISTS arena_ladder (rank INTEGER PRIMARY KEY, player INTEGER UNIQUE);
  CREATE TABLE IF NOT EXISTS arena_log (
    id INTEGER PRIMARY KEY AUTOINCREMENT, time INTEGER, challenger INTEGER, challenger_name TEXT, defender INTEGER,
    defender_name TEXT, won INTEGER, challenger_rose INTEGER, defender_fell INTEGER, damage INTEGER, troops INTEGER,
    replay BLOB);
  CREATE INDEX IF NOT EXISTS arena_log_by_challenger ON arena_log (challenger);
  CREATE INDEX IF NOT EXISTS arena_log_by_defender ON arena_log (defender);
)";

// `lineOf` reads these by position, so both must change together. The replay is left out, so that
// listing lines does not load the battles.
constexpr const char* kLineColumns =
    "id, time, challenger, challenger_name, defender, defender_name, won, challenger_rose, defender_fell, damage, "
    "troops";

ArenaLine lineOf(const Rows& rows) {
  return {.index = rows.integer(0),
          .time = rows.integer(1),
          .challengerId = rows.integer(2),
          .challengerName = rows.text(3),
          .defenderId = rows.integer(4),
          .defenderName = rows.text(5),
          .challengerWon = rows.integer(6) != 0,
          .challengerRose = rows.integer(7),
          .defenderFell = rows.integer(8),
          .damagePercent = rows.integer(9),
          .troopsSent = rows.integer(10) != 0};
}

// Takes the rows over, so that their statement is free for reuse once the list is read.
std::vector<ArenaLine> linesIn(Rows rows) {
  std::vector<ArenaLine> lines;
  while (rows.next()) lines.push_back(lineOf(rows));
  return lines;
}

}  // namespace

void createArenaTables(Database& database) { database.runScript(kSchema); }

int ArenaStore::length() { return firstInteger(database_.query("SELECT count(*) FROM arena_ladder")).value_or(0); }

std::optional<int> ArenaStore::rankOf(int playerId) {
  return firstInteger(database_.query("SELECT rank FROM arena_ladder WHERE player = ?", playerId));
}

std::optional<int> ArenaStore::playerAt(int rank) {
  return firstInteger(database_.query("SELECT player FROM arena_ladder WHERE rank = ?", rank));
}

std::vector<int> ArenaStore::playersOf(int first, int last) {
  return integers(
      database_.query("SELECT player FROM arena_ladder WHERE rank BETWEEN ? AND ? ORDER BY rank", first, last));
}

// A player already on the ladder keeps the rank held. As the places have no gaps, the length plus
// one is free: 1 on an empty ladder, 8 after seven players.
int ArenaStore::join(int playerId) {
  if (const auto rank = rankOf(playerId)) return *rank;
  const int rank = length() + 1;
  database_.run("INSERT INTO arena_ladder VALUES (?, ?)", rank, playerId);
  return rank;
}

// Changes nothing unless both are on the ladder. With A at 5 and B at 2, A goes to 0, B to 5, then
// A to 2.
void ArenaStore::swapPlaces(int playerA, int playerB) {
  const auto rankA = rankOf(playerA);
  const auto rankB = rankOf(playerB);
  if (!rankA || !rankB || playerA == playerB) return;
  // Through a rank that nobody holds, as each rank and each player appear once.
  database_.run("UPDATE arena_ladder SET rank = 0 WHERE player = ?", playerA);
  database_.run("UPDATE arena_ladder SET rank = ? WHERE player = ?", *rankA, playerB);
  database_.run("UPDATE arena_ladder SET rank = ? WHERE player = ?", *rankB, playerA);
}

bool ArenaStore::leaveLast(int playerId) {
  const int last = length();
  if (last == 0 || playerAt(last) != playerId) return false;
  database_.run("DELETE FROM arena_ladder WHERE rank = ?", last);
  return true;
}

// The row starts with no outcome, whatever the given line says of one; `save` fills it in.
ArenaLine ArenaStore::open(ArenaLine line) {
  database_.run(
      "INSERT INTO arena_log (time, challenger, challenger_name, defender, defender_name, won, challenger_rose,"
      " defender_fell, damage, troops) VALUES (?, ?, ?, ?, ?, 0, 0, 0, 0, 0)",
      line.time, line.challengerId, line.challengerName, line.defenderId, line.defenderName);
  // Must directly follow the insert, as a later insert on this connection would change the answer.
  line.index = firstInteger(database_.query("SELECT last_insert_rowid()")).value();
  // Only the two players' older lines may have fallen out of their newest; of each, the other player's newest may
  // still hold it.
  for (const int player : {line.challengerId, line.defenderId}) {
    // ?1 is the player and ?2 the number kept; LIMIT -1 sets no limit, so the inner query yields
    // all lines past that player's newest 20. One against an opponent with only 12 newer lines
    // stays, and is looked at again when that opponent's own next line is opened.
    database_.run(
        "DELETE FROM arena_log AS old WHERE id IN"
        " (SELECT id FROM arena_log WHERE challenger = ?1 OR defender = ?1 ORDER BY id DESC LIMIT -1 OFFSET ?2)"
        " AND (SELECT count(*) FROM arena_log AS newer WHERE newer.id > old.id AND (newer.challenger = iif("
        "old.challenger = ?1, old.defender, old.challenger) OR newer.defender = iif(old.challenger = ?1, old.defender,"
        " old.challenger))) >= ?2",
        player, kLinesKept);
  }
  return line;
}

// Writes the outcome alone; the time, the players and their names stay as opened. An index no
// longer in the log changes nothing.
void ArenaStore::save(const ArenaLine& line) {
  database_.run(
      "UPDATE arena_log SET won = ?, challenger_rose = ?, defender_fell = ?, damage = ?, troops = ? WHERE id = ?",
      line.challengerWon ? 1 : 0, line.challengerRose, line.defenderFell, line.damagePercent, line.troopsSent ? 1 : 0,
      line.index);
}

std::optional<ArenaLine> ArenaStore::line(int index) {
  Rows rows = database_.query((std::string("SELECT ") + kLineColumns + " FROM arena_log WHERE id = ?").c_str(), index);
  return rows.next() ? std::optional(lineOf(rows)) : std::nullopt;
}

std::vector<ArenaLine> ArenaStore::linesOf(int playerId, int count) {
  return linesIn(database_.query((std::string("SELECT ") + kLineColumns +
                                  " FROM arena_log WHERE challenger = ? OR defender = ? ORDER BY id DESC LIMIT ?")
                                     .c_str(),
                                 playerId, playerId, count));
}

// Goes by the ladder as it stands now, not by the ranks held at the time of the battle.
std::vector<ArenaLine> ArenaStore::linesOfTop(int ranks, int count) {
  return linesIn(
      database_.query((std::string("SELECT ") + kLineColumns +
                       " FROM arena_log WHERE challenger IN (SELECT player FROM arena_ladder WHERE rank <= ?1)"
                       " OR defender IN (SELECT player FROM arena_ladder WHERE rank <= ?1) ORDER BY id DESC LIMIT ?2")
                          .c_str(),
                      ranks, count));
}

// A line without a replay gives the same empty answer as a line that is gone.
std::optional<StoredBattle> ArenaStore::replay(int index) {
  Rows rows = database_.query("SELECT replay FROM arena_log WHERE id = ? AND replay IS NOT NULL", index);
  return rows.next() ? decode<StoredBattle>(rows.bytes(0)) : std::nullopt;
}

// Needs the line to be in the log still: if it has been dropped, the update matches no row and the
// replay is not kept.
void ArenaStore::saveReplay(int index, const StoredBattle& battle) {
  StoredBattle kept = battle;
  WireWriter wire;
  wire.record(kept);
  database_.run("UPDATE arena_log SET replay = ? WHERE id = ?", std::move(wire).finish(), index);
}

}  // namespace stockade::server
