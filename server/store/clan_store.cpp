#include "server/store/clan_store.h"

#include <algorithm>

#include "foundation/text/canonical_forms.h"
#include "foundation/text/case_folds.h"
#include "protocol/chat/chat_packets.h"
#include "protocol/clan/clan_packets.h"
#include "server/store/chat_store.h"
#include "server/store/donation_store.h"
#include "server/world/residents.h"

namespace stockade::server {
namespace {

constexpr const char* kSchema = R"(
  CREATE TABLE IF NOT EXISTS clans (
    id INTEGER PRIMARY KEY, name TEXT UNIQUE COLLATE NOCASE, leader INTEGER, icon INTEGER, description TEXT,
    join_type INTEGER, join_cup INTEGER, name_key TEXT);
  CREATE TABLE IF NOT EXISTS clan_members (player INTEGER PRIMARY KEY, clan INTEGER, since INTEGER);
  CREATE INDEX IF NOT EXISTS clan_members_by_clan ON clan_members (clan, since);
  CREATE TABLE IF NOT EXISTS clan_invitations (player INTEGER, clan INTEGER, plea INTEGER,
    PRIMARY KEY (player, clan, plea));
  CREATE TABLE IF NOT EXISTS clan_news (player INTEGER, id INTEGER, body BLOB);
  CREATE TABLE IF NOT EXISTS clan_ids (last INTEGER);
)";

// Columns that the news gained after the first stores were made; older news stands for a notice of no clan.
constexpr const char* kNewsAbout[] = {"kind", "clan", "sender"};

constexpr const char* kSaveClan =
    "REPLACE INTO clans (id, name, leader, icon, description, join_type, join_cup, name_key)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?)";

constexpr const char* kClanColumns = "SELECT id, name, leader, icon, description, join_type, join_cup FROM clans";

// A clan's name as names are compared: by its canonical form, as the chiefs' are, so that one name typed with its
// accents as characters of their own, or as parts of their letters, is one clan's; with its cases folded, in every
// script, so that "Волк" is "волк" as "Wolf" is "wolf"; and with each run of spaces inside it read as one, as the clan
// form sends whatever spaces were typed and "Grey  wolf" reads as "Grey wolf" in a list. A search looks in these keys.
std::string nameKey(std::string_view name) {
  std::string key = canonicalForm(caseFolded(canonicalForm(name)));
  const auto doubled = std::ranges::unique(key, [](char left, char right) { return left == ' ' && right == ' '; });
  key.erase(doubled.begin(), doubled.end());
  return key;
}

// A store from before gets the keys of its names at its start, and new keys where its keys were made by rules of
// before, as those that kept a run of spaces or folded the cases of Latin letters alone; two clans that took one name
// in two forms before keep theirs, and a look finds the first.
void keyNames(Database& database) {
  if (!database.query("SELECT 1 FROM pragma_table_info('clans') WHERE name = 'name_key'").next()) {
    database.runScript("ALTER TABLE clans ADD COLUMN name_key TEXT");
  }
  database.runScript("CREATE INDEX IF NOT EXISTS clans_by_name_key ON clans (name_key COLLATE NOCASE)");
  std::vector<std::pair<int, std::string>> unkeyed;
  for (Rows rows = database.query("SELECT id, name, name_key IS NULL, coalesce(name_key, '') FROM clans");
       rows.next();) {
    std::string name = rows.text(1);
    if (rows.integer(2) != 0 || rows.text(3) != nameKey(name)) unkeyed.emplace_back(rows.integer(0), std::move(name));
  }
  if (unkeyed.empty()) return;
  database.begin();
  for (const auto& [id, name] : unkeyed) database.run("UPDATE clans SET name_key = ? WHERE id = ?", nameKey(name), id);
  database.commit();
}

ClanRecord clanAt(const Rows& rows) {
  const int id = rows.integer(0);
  return {id,
          rows.text(1),
          rows.integer(2),
          {rows.integer(3), madeUpNotice(id, rows.text(4)), rows.integer(5), rows.integer(6)}};
}

std::vector<ClanRecord> allClans(Rows rows) {
  std::vector<ClanRecord> clans;
  while (rows.next()) clans.push_back(clanAt(rows));
  return clans;
}

}  // namespace

void ClanStore::createTables(Database& database) {
  database.runScript(kSchema);
  bool isFromBefore = false;
  for (const char* column : kNewsAbout) {
    if (!database.query("SELECT 1 FROM pragma_table_info('clan_news') WHERE name = ?", column).next()) {
      database.runScript((std::string("ALTER TABLE clan_news ADD COLUMN ") + column + " INTEGER DEFAULT 0").c_str());
      isFromBefore = true;
    }
  }
  // The pleas and invitations of such a store waited without bound and name no sender: only the newest that may wait
  // for one player are kept.
  if (isFromBefore) {
    database.run("UPDATE clan_news SET kind = ? WHERE id = ?", static_cast<int>(HeldNews::kInvitation),
                 static_cast<int>(S2C_CLAN_INVITE));
    database.run(
        "DELETE FROM clan_news WHERE rowid IN (SELECT rowid FROM (SELECT rowid, row_number() OVER"
        " (PARTITION BY player ORDER BY rowid DESC) AS place FROM clan_news WHERE kind != ?) WHERE place > ?)",
        static_cast<int>(HeldNews::kNotice), kMostWaitingAsks);
  }
  keyNames(database);
  // A clan that has been settled once keeps whatever became of it.
  for (const MadeUpClan& clan : madeUpClans()) {
    if (database.query("SELECT 1 FROM clans WHERE id = ?", clan.id).next()) continue;
    database.run(kSaveClan, clan.id, clan.name, clan.members.front(), clan.settings.clanIcon, clan.settings.description,
                 clan.settings.joinType, clan.settings.joinCup, nameKey(clan.name));
    int since = 0;
    for (const int member : clan.members) {
      database.run("INSERT OR IGNORE INTO clan_members VALUES (?, ?, ?)", member, clan.id, ++since);
    }
  }
}

void ClanStore::forgetEndedClans(Database& database) {
  if (!database.query("SELECT 1 FROM clan_ids").next()) {
    database.run(
        "INSERT INTO clan_ids SELECT max(coalesce((SELECT max(id) FROM clans), 0),"
        " coalesce((SELECT max(scope) FROM chat_history WHERE channel = ?), 0),"
        " coalesce((SELECT max(clan_id) FROM troop_calls), 0), coalesce((SELECT max(clan) FROM clan_news), 0))",
        CLAN_CHAT);
  }
  database.run("DELETE FROM chat_history WHERE channel = ? AND scope NOT IN (SELECT id FROM clans)", CLAN_CHAT);
  database.run(
      "DELETE FROM troop_gifts WHERE request_id IN"
      " (SELECT request_id FROM troop_calls WHERE clan_id NOT IN (SELECT id FROM clans))");
  database.run("DELETE FROM troop_calls WHERE clan_id NOT IN (SELECT id FROM clans)");
  database.run("DELETE FROM clan_invitations WHERE clan NOT IN (SELECT id FROM clans)");
  database.run("DELETE FROM clan_news WHERE clan != 0 AND clan NOT IN (SELECT id FROM clans)");
}

std::optional<ClanRecord> ClanStore::clan(int id) {
  Rows rows = database_.query((std::string(kClanColumns) + " WHERE id = ?").c_str(), id);
  return rows.next() ? std::optional(clanAt(rows)) : std::nullopt;
}

std::optional<int> ClanStore::clanNamed(std::string_view name) {
  return firstInteger(
      database_.query("SELECT id FROM clans WHERE name_key = ? COLLATE NOCASE ORDER BY id", nameKey(name)));
}

std::vector<ClanRecord> ClanStore::clans() {
  return allClans(database_.query((std::string(kClanColumns) + " ORDER BY id").c_str()));
}

std::vector<ClanRecord> ClanStore::search(std::string_view text, int most) {
  // In the names' keys, so that a text finds a name as the name is compared: in any case, however its accents were
  // typed and with any run of spaces read as one. instr, unlike LIKE, gives no character of the text a meaning of its
  // own.
  return allClans(database_.query(
      (std::string(kClanColumns) + " WHERE instr(name_key, ?) > 0 ORDER BY id LIMIT ?").c_str(), nameKey(text), most));
}

// An ended clan's id is never given again, so that nothing kept under it can reach a clan of other players. Stores
// made before the ids were counted start above the highest clan that is left.
int ClanStore::add(ClanRecord clan) {
  clan.id = integers(database_.query("SELECT max(coalesce((SELECT max(last) FROM clan_ids), 0),"
                                     " coalesce((SELECT max(id) FROM clans), 0)) + 1"))
                .front();
  database_.run("DELETE FROM clan_ids");
  database_.run("INSERT INTO clan_ids VALUES (?)", clan.id);
  save(clan);
  return clan.id;
}

void ClanStore::save(const ClanRecord& clan) {
  database_.run(kSaveClan, clan.id, clan.name, clan.leaderId, clan.settings.clanIcon, clan.settings.description,
                clan.settings.joinType, clan.settings.joinCup, nameKey(clan.name));
}

void ClanStore::erase(int clanId) {
  database_.run("DELETE FROM clans WHERE id = ?", clanId);
  database_.run("DELETE FROM clan_members WHERE clan = ?", clanId);
  database_.run("DELETE FROM clan_invitations WHERE clan = ?", clanId);
  database_.run("DELETE FROM clan_news WHERE clan = ?", clanId);
  DonationStore(database_).forgetClan(clanId);
  forgetChat(database_, {CLAN_CHAT, clanId});
}

std::vector<int> ClanStore::members(int clanId) {
  return integers(database_.query("SELECT player FROM clan_members WHERE clan = ? ORDER BY since, player", clanId));
}

std::vector<int> ClanStore::membersWithin(int first, int end) {
  return integers(database_.query(
      "SELECT player FROM clan_members WHERE player >= ? AND player < ? AND clan IN (SELECT id FROM clans) "
      "ORDER BY player",
      first, end));
}

std::optional<int> ClanStore::clanOf(int playerId) {
  return firstInteger(database_.query("SELECT clan FROM clan_members WHERE player = ?", playerId));
}

std::optional<ClanRecord> ClanStore::clanOfMember(int playerId) {
  const std::optional<int> clanId = clanOf(playerId);
  return clanId ? clan(*clanId) : std::nullopt;
}

void ClanStore::join(int playerId, int clanId, int time) {
  database_.run("REPLACE INTO clan_members VALUES (?, ?, ?)", playerId, clanId, time);
  database_.run("DELETE FROM clan_invitations WHERE player = ?", playerId);
}

void ClanStore::leave(int playerId) {
  database_.run("DELETE FROM clan_members WHERE player = ?", playerId);
  database_.run("DELETE FROM clan_invitations WHERE player = ?", playerId);
}

void ClanStore::invite(int playerId, int clanId) {
  database_.run("INSERT OR IGNORE INTO clan_invitations VALUES (?, ?, 0)", playerId, clanId);
}

bool ClanStore::isInvited(int playerId, int clanId) {
  return database_.query("SELECT 1 FROM clan_invitations WHERE player = ? AND clan = ? AND plea = 0", playerId, clanId)
      .next();
}

void ClanStore::plead(int playerId, int clanId) {
  database_.run("INSERT OR IGNORE INTO clan_invitations VALUES (?, ?, 1)", playerId, clanId);
}

bool ClanStore::hasPleaded(int playerId, int clanId) {
  return database_.query("SELECT 1 FROM clan_invitations WHERE player = ? AND clan = ? AND plea = 1", playerId, clanId)
      .next();
}

void ClanStore::hold(int playerId, const Packet& packet, HeldNews about) {
  if (about.kind != HeldNews::kNotice) {
    database_.run("DELETE FROM clan_news WHERE player = ? AND kind = ? AND clan = ? AND sender = ?", playerId,
                  static_cast<int>(about.kind), about.clanId, about.senderId);
  }
  database_.run("INSERT INTO clan_news (player, id, body, kind, clan, sender) VALUES (?, ?, ?, ?, ?, ?)", playerId,
                static_cast<int>(packet.id), packet.body, static_cast<int>(about.kind), about.clanId, about.senderId);
  if (about.kind == HeldNews::kNotice) return;
  database_.run(
      "DELETE FROM clan_news WHERE rowid IN (SELECT rowid FROM clan_news WHERE player = ? AND kind != ?"
      " ORDER BY rowid DESC LIMIT -1 OFFSET ?)",
      playerId, static_cast<int>(HeldNews::kNotice), kMostWaitingAsks);
}

std::vector<Packet> ClanStore::takeHeld(int playerId) {
  std::vector<Packet> held;
  Rows rows = database_.query("SELECT id, body FROM clan_news WHERE player = ? ORDER BY rowid", playerId);
  while (rows.next()) held.push_back({static_cast<PacketId>(rows.integer(0)), rows.bytes(1)});
  database_.run("DELETE FROM clan_news WHERE player = ?", playerId);
  return held;
}

}  // namespace stockade::server
