/*
 * Keeps gift codes and the places of the latest power settlement in the database. A code is looked
 * up with giftCode and marked with useGiftCode; a settlement is written by settle, after which
 * lastSettlement gives its day and placeAt a player's place on it.
 */
#include "server/store/activity_store.h"

namespace stockade::server {
namespace {

// A new server issues a few codes of each pack, so that the exchange can be tried.
constexpr const char* kSchema = R"(
  CREATE TABLE IF NOT EXISTS gift_codes (code TEXT PRIMARY KEY, reward INTEGER NOT NULL, used_by INTEGER NOT NULL DEFAULT 0);
  INSERT OR IGNORE INTO gift_codes (code, reward) VALUES
    ('STOCKADE01', 2), ('STOCKADE02', 2), ('STOCKADE03', 2), ('WELCOMEGFT', 1), ('FESTIVAL20', 1);
  CREATE TABLE IF NOT EXISTS power_settlements (day INTEGER PRIMARY KEY);
  CREATE TABLE IF NOT EXISTS power_places (day INTEGER NOT NULL, player_id INTEGER NOT NULL, place INTEGER NOT NULL,
                                           PRIMARY KEY (day, player_id));
)";

}  // namespace

// The script can run again on a filled database: existing tables stay, and a code that is already
// there keeps its `used_by`.
void ActivityStore::createTables(Database& database) { database.runScript(kSchema); }

std::optional<GiftCode> ActivityStore::giftCode(const std::string& code) {
  Rows rows = database_.query("SELECT reward, used_by FROM gift_codes WHERE code = ?", code);
  if (!rows.next()) return std::nullopt;
  GiftCode found{.reward = rows.integer(0)};
  // A stored 0 means that nobody has used the code, and `usedBy` then stays empty.
  if (const int user = rows.integer(1); user != 0) found.usedBy = user;
  return found;
}

void ActivityStore::useGiftCode(const std::string& code, int playerId) {
  database_.run("UPDATE gift_codes SET used_by = ? WHERE code = ?", playerId, code);
}

std::optional<int> ActivityStore::lastSettlement() {
  return firstInteger(database_.query("SELECT day FROM power_settlements ORDER BY day DESC LIMIT 1"));
}

void ActivityStore::settle(int day, const std::vector<std::pair<int, int>>& places) {
  // The day has a row of its own, so that a settlement without any places still counts as held.
  // Settling the same day again replaces the places of the players named.
  database_.run("INSERT OR IGNORE INTO power_settlements (day) VALUES (?)", day);
  for (const auto& [playerId, place] : places) {
    database_.run("INSERT OR REPLACE INTO power_places (day, player_id, place) VALUES (?, ?, ?)", day, playerId, place);
  }
  // Only the last settlement is ever asked about.
  database_.run("DELETE FROM power_places WHERE day < ?", day);
  database_.run("DELETE FROM power_settlements WHERE day < ?", day);
}

// Absent for a player without a place, and for days whose places a later settlement has deleted.
std::optional<int> ActivityStore::placeAt(int day, int playerId) {
  return firstInteger(database_.query("SELECT place FROM power_places WHERE day = ? AND player_id = ?", day, playerId));
}

}  // namespace stockade::server
