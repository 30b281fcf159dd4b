#include "server/store/activity_store.h"

namespace stockade::server {
namespace {

// A new server issues a few codes of each pack, so that the exchange can be tried.
constexpr const char* kSchema = R"(
  CREATE TABLE IF NOT EXISTS gift_codes (code TEXT PRIMARY KEY, reward INTEGER NOT NULL, used_by INTEGER NOT NULL DEFAULT 0);
  INSERT OR IGNORE INTO gift_codes (code, reward) VALUES
    ('STOCKADE01', 2), ('STOCKADE02', 2), ('STOCKADE03', 2), ('WELCOMEGFT', 1), ('FESTIVAL20', 1);
)";

}  // namespace

void ActivityStore::createTables(Database& database) { database.runScript(kSchema); }

std::optional<GiftCode> ActivityStore::giftCode(const std::string& code) {
  Rows rows = database_.query("SELECT reward, used_by FROM gift_codes WHERE code = ?", code);
  if (!rows.next()) return std::nullopt;
  GiftCode found{.reward = rows.integer(0)};
  if (const int user = rows.integer(1); user != 0) found.usedBy = user;
  return found;
}

void ActivityStore::useGiftCode(const std::string& code, int playerId) {
  database_.run("UPDATE gift_codes SET used_by = ? WHERE code = ?", playerId, code);
}

}  // namespace stockade::server
