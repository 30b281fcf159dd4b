#include "server/store/store.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/text/canonical_forms.h"
#include "server/player/records.h"
#include "server/store/activity_store.h"
#include "server/store/arena_store.h"
#include "server/store/chat_store.h"
#include "server/store/clan_store.h"
#include "server/store/donation_store.h"
#include "server/store/friend_store.h"
#include "server/store/player_json.h"
#include "server/store/ranking_store.h"

namespace stockade::server {
namespace {

constexpr std::size_t kProblemsShown = 400;
// The records that the start's check holds unparsed at once.
constexpr std::size_t kStartBatch = 512;

constexpr const char* kSchema = R"(
  CREATE TABLE IF NOT EXISTS accounts (
    name TEXT PRIMARY KEY, password_hash TEXT, email TEXT, mobile TEXT, question TEXT, answer_hash TEXT, player INTEGER);
  CREATE TABLE IF NOT EXISTS players (id INTEGER PRIMARY KEY, name TEXT, state TEXT);
  CREATE INDEX IF NOT EXISTS named_players ON players (id) WHERE name != '';
  CREATE TABLE IF NOT EXISTS raids (
    attacker INTEGER PRIMARY KEY, defender INTEGER, start_time INTEGER, is_settled INTEGER, state BLOB);
  CREATE TABLE IF NOT EXISTS raids_given (
    attacker INTEGER, defender INTEGER, time INTEGER, PRIMARY KEY (attacker, defender));
  CREATE TABLE IF NOT EXISTS owners_turned_away (player INTEGER PRIMARY KEY, time INTEGER);
  CREATE TABLE IF NOT EXISTS battle_logs (
    player INTEGER, time INTEGER, kind INTEGER, entry BLOB, replay BLOB, replay_on INTEGER, PRIMARY KEY (player, time));
  CREATE TABLE IF NOT EXISTS summaries (
    player INTEGER PRIMARY KEY, name TEXT, level INTEGER, cups INTEGER, power INTEGER, vip_level INTEGER,
    plunder_week INTEGER, plunder_gold INTEGER, gems_spent INTEGER, gems_window_day INTEGER, window_gems_spent INTEGER,
    gates INTEGER, expedition_time INTEGER, shield_ends INTEGER);
)";

constexpr const char* kSummaryColumns =
    "name, level, cups, power, vip_level, plunder_week, plunder_gold, gems_spent, gems_window_day, window_gems_spent, "
    "gates, expedition_time, shield_ends";

// From the first column on, in the order of kSummaryColumns.
Summary summaryIn(Rows& rows, int first) {
  return {.name = rows.text(first),
          .level = rows.integer(first + 1),
          .cups = rows.integer(first + 2),
          .power = rows.integer(first + 3),
          .vipLevel = rows.integer(first + 4),
          .plunder = {.week = rows.integer(first + 5), .gold = rows.integer(first + 6)},
          .gemsSpent = rows.integer(first + 7),
          .gemsWindowDay = rows.integer(first + 8),
          .windowGemsSpent = rows.integer(first + 9),
          .gates = rows.integer(first + 10),
          .expeditionTime = rows.integer(first + 11),
          .shieldEnds = rows.integer(first + 12)};
}

void keepSummary(Database& database, int id, const Summary& summary) {
  static const std::string kKeep = fmt::format(
      "REPLACE INTO summaries (player, {}) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", kSummaryColumns);
  database.run(kKeep.c_str(), id, summary.name, summary.level, summary.cups, summary.power, summary.vipLevel,
               summary.plunder.week, summary.plunder.gold, summary.gemsSpent, summary.gemsWindowDay,
               summary.windowGemsSpent, summary.gates, summary.expeditionTime, summary.shieldEnds);
}

// A battle's replay is kept once, on one of the rows of its two sides, and the other's row names the player whose row
// of the same time holds it (`replay_on`); a store from before keeps a copy on each row, and takes the column.
constexpr const char* kSharedReplays = R"(
  CREATE INDEX IF NOT EXISTS replays_held_for ON battle_logs (replay_on, time) WHERE replay_on IS NOT NULL;
)";

// Battles are kept in their wire form.
template <class Record>
WireBytes bytesOf(Record record) {
  WireWriter wire;
  wire.record(record);
  return std::move(wire).finish();
}

template <class Record>
std::optional<Record> firstRecord(Rows rows) {
  return rows.next() ? decode<Record>(rows.bytes(0)) : std::nullopt;
}

int code(LogKind kind) { return static_cast<int>(kind); }

// A record that parses may still lack what the rules take for granted of every player, and that would then fail in
// the requests of others, such as a ranking that names it: it is refused as one that cannot be parsed is.
Player checked(int id, Player player) {
  if (player.id != id) fail("it is the record of player {}", player.id);
  if (const std::optional<std::string> flaw = flawOf(player)) fail("{}", *flaw);
  return player;
}

}  // namespace

Store::Store(const std::filesystem::path& home, bool waitsForDisk, unsigned startReaders)
    : database_(home / "server.db", waitsForDisk) {
  checkIntegrity(home / "server.db");
  database_.runScript(kSchema);
  if (!firstInteger(database_.query("SELECT 1 FROM pragma_table_info('battle_logs') WHERE name = 'replay_on'"))) {
    database_.runScript("ALTER TABLE battle_logs ADD COLUMN replay_on INTEGER");
  }
  database_.runScript(kSharedReplays);
  // A store from before keeps no shields in its summaries; the start makes every summary afresh, shields and all.
  if (!firstInteger(database_.query("SELECT 1 FROM pragma_table_info('summaries') WHERE name = 'shield_ends'"))) {
    database_.runScript("ALTER TABLE summaries ADD COLUMN shield_ends INTEGER");
  }
  keyNames();
  FriendStore::createTables(database_);
  ClanStore::createTables(database_);
  RankingStore::createTables(database_);
  createArenaTables(database_);
  createChatTables(database_);
  DonationStore::createTables(database_);
  ActivityStore::createTables(database_);
  ClanStore::forgetEndedClans(database_);
  findDamagedPlayers(startReaders);
}

void Store::checkIntegrity(const std::filesystem::path& file) {
  std::string problems;
  for (Rows rows = database_.query("PRAGMA quick_check"); rows.next();) {
    if (rows.text(0) == "ok") continue;
    if (problems.size() < kProblemsShown) problems += (problems.empty() ? "" : "; ") + rows.text(0);
  }
  if (!problems.empty()) {
    fail("{} is damaged, and is left as it is: {}. Restore it from a copy, or move it aside to start afresh",
         file.string(), problems);
  }
}

void Store::findDamagedPlayers(unsigned startReaders) {
  // Parsing the records is most of what a start costs: a few threads parse a batch at once, each in a room of its own
  // that it reuses from record to record and batch to batch, and keep of a named one the summary alone; what they
  // found is taken in the order of the ids, as one thread would. The records of both sides of the raids that a kill
  // left in flight, which are settled before anybody is served, are kept whole for that.
  struct Record {
    int id = 0;
    bool isNamed = false;
    bool isKeptWhole = false;
    std::string state;
    bool isSound = false;
    std::optional<Summary> summary;
    std::optional<Player> whole;
    std::string flaw;
  };
  std::set<int> raiding;
  for (Rows rows = database_.query("SELECT attacker FROM raids UNION SELECT defender FROM raids"); rows.next();) {
    raiding.insert(rows.integer(0));
  }
  const unsigned readers = std::clamp(std::thread::hardware_concurrency(), 1U, std::max(startReaders, 1U));
  std::vector<RecordRoom> rooms(readers);
  std::vector<Record> batch;
  const auto takeBatch = [&] {
    std::atomic<std::size_t> next = 0;
    const auto parse = [&](RecordRoom& room) {
      for (std::size_t index; (index = next++) < batch.size();) {
        Record& record = batch[index];
        try {
          Player player = checked(record.id, playerFromJson(record.state, room));
          if (record.isNamed) record.summary = summaryOf(player);
          if (record.isKeptWhole) record.whole = std::move(player);
          record.isSound = true;
        } catch (const std::exception& error) {
          record.flaw = error.what();
        }
      }
    };
    {
      std::vector<std::jthread> others;
      for (unsigned other = 1; other < readers; ++other) others.emplace_back(parse, std::ref(rooms[other]));
      parse(rooms[0]);
    }
    checkedAtStart_ += batch.size();
    for (Record& record : batch) {
      if (!record.isSound) {
        noteDamaged(record.id, record.flaw);
      } else {
        if (record.summary) keepSummary(database_, record.id, *record.summary);
        if (record.whole) heldAtStart_.emplace(record.id, std::move(*record.whole));
      }
    }
    batch.clear();
  };
  // The summaries are made afresh from the records, so that a store from before, which has none, has them all, and
  // none is kept of a record that cannot be read.
  database_.begin();
  try {
    database_.run("DELETE FROM summaries");
    for (Rows rows = database_.query("SELECT id, state, name != '' FROM players ORDER BY id"); rows.next();) {
      const int id = rows.integer(0);
      batch.push_back(
          {.id = id, .isNamed = rows.integer(2) != 0, .isKeptWhole = raiding.contains(id), .state = rows.text(1)});
      if (batch.size() == kStartBatch) takeBatch();
    }
    takeBatch();
    database_.commit();
  } catch (...) {
    database_.rollBack();
    throw;
  }
}

void Store::noteDamaged(int playerId, const std::string& why) {
  if (!damaged_.insert(playerId).second) return;
  cclog("server: the record of player {} cannot be read ({}); that player cannot enter until it is mended", playerId,
        why);
}

std::optional<Account> Store::account(const std::string& name) {
  Rows rows = database_.query(
      "SELECT password_hash, email, mobile, question, answer_hash, player FROM accounts WHERE name = ?", name);
  if (!rows.next()) return std::nullopt;
  return Account{name, rows.text(0), rows.text(1), rows.text(2), rows.text(3), rows.text(4), rows.integer(5)};
}

void Store::save(const Account& account) {
  database_.run("REPLACE INTO accounts VALUES (?, ?, ?, ?, ?, ?, ?)", account.name, account.passwordHash, account.email,
                account.mobile, account.question, account.answerHash, account.playerId);
}

int Store::nextPlayerId() { return integers(database_.query("SELECT max(id) FROM players")).front() + 1; }

std::optional<Player> Store::player(int id) {
  if (isDamaged(id)) return std::nullopt;
  if (auto held = heldAtStart_.extract(id)) return std::move(held.mapped());
  Rows rows = database_.query("SELECT state FROM players WHERE id = ?", id);
  if (!rows.next()) return std::nullopt;
  try {
    return checked(id, playerFromJson(rows.text(0)));
  } catch (const std::exception& error) {
    noteDamaged(id, error.what());
    return std::nullopt;
  }
}

std::optional<Summary> Store::summary(int id) {
  if (isDamaged(id)) return std::nullopt;
  static const std::string kOne = fmt::format("SELECT {} FROM summaries WHERE player = ?", kSummaryColumns);
  Rows rows = database_.query(kOne.c_str(), id);
  return rows.next() ? std::optional(summaryIn(rows, 0)) : std::nullopt;
}

std::vector<std::pair<int, Summary>> Store::namedSummaries() {
  std::vector<std::pair<int, Summary>> named;
  static const std::string kAll = fmt::format("SELECT player, {} FROM summaries ORDER BY player", kSummaryColumns);
  Rows rows = database_.query(kAll.c_str());
  while (rows.next()) {
    const int id = rows.integer(0);
    if (!isDamaged(id)) named.emplace_back(id, summaryIn(rows, 1));
  }
  return named;
}

// Names are compared by their canonical form, so that one name typed with its accents as characters of their own, or
// as parts of their letters, is one player's. A store from before gets the forms of its names at its first start;
// names kept twice in two forms before then stay as they are, each its own player's, and the first finds both.
void Store::keyNames() {
  if (!firstInteger(database_.query("SELECT 1 FROM pragma_table_info('players') WHERE name = 'name_key'"))) {
    database_.runScript("ALTER TABLE players ADD COLUMN name_key TEXT");
  }
  database_.runScript("CREATE INDEX IF NOT EXISTS players_by_name_key ON players (name_key) WHERE name != ''");
  std::vector<std::pair<int, std::string>> unkeyed;
  for (Rows rows = database_.query("SELECT id, name FROM players WHERE name != '' AND name_key IS NULL"); rows.next();)
    unkeyed.emplace_back(rows.integer(0), rows.text(1));
  if (unkeyed.empty()) return;
  database_.begin();
  for (const auto& [id, name] : unkeyed) {
    database_.run("UPDATE players SET name_key = ? WHERE id = ?", canonicalForm(name), id);
  }
  database_.commit();
}

std::optional<int> Store::playerNamed(const std::string& name) {
  return firstInteger(
      database_.query("SELECT id FROM players WHERE name_key = ? AND name != '' ORDER BY id", canonicalForm(name)));
}

// From the index of the named, without reading each record, whose pages every entry would otherwise read.
std::vector<int> Store::namedPlayers() {
  std::vector<int> named = integers(database_.query("SELECT id FROM players WHERE name != '' ORDER BY id"));
  std::erase_if(named, [this](int id) { return isDamaged(id); });
  return named;
}

// The raids are one a raider, and the owners turned away a few of them, so that telling the clear from the others
// reads no more than the summaries do.
Store::Unshielded Store::namedUnshieldedAt(int now, int turnedAwaySince) {
  Unshielded unshielded;
  for (Rows rows = database_.query("SELECT player, player IN (SELECT defender FROM raids WHERE NOT is_settled)"
                                   " OR player IN (SELECT player FROM owners_turned_away WHERE time > ?2)"
                                   " FROM summaries WHERE shield_ends IS NULL OR shield_ends <= ?1 ORDER BY player",
                                   now, turnedAwaySince);
       rows.next();) {
    const int id = rows.integer(0);
    if (!isDamaged(id)) (rows.integer(1) != 0 ? unshielded.doubtful : unshielded.clear).push_back(id);
  }
  return unshielded;
}

std::vector<std::string> Store::playerNames() {
  std::vector<std::string> names;
  for (Rows rows = database_.query("SELECT name FROM players WHERE name != ''"); rows.next();) {
    names.push_back(rows.text(0));
  }
  return names;
}

// Read in the store, so that a new account does not parse every player's record. A damaged record shows none.
std::map<std::string, int> Store::photosShown() {
  std::map<std::string, int> shown;
  for (Rows rows = database_.query(
           "SELECT CASE WHEN json_valid(state) THEN json_extract(state, '$.profile.photoName') END, COUNT(*) "
           "FROM players GROUP BY 1");
       rows.next();) {
    shown[rows.text(0)] += rows.integer(1);
  }
  return shown;
}

// The record's summary is kept with it, in the same transaction, so that a kill leaves the two as one.
void Store::save(const Player& player) {
  heldAtStart_.erase(player.id);
  database_.run("REPLACE INTO players (id, name, state, name_key) VALUES (?, ?, ?, ?)", player.id, player.profile.name,
                toJson(player), canonicalForm(player.profile.name));
  if (player.profile.name.empty()) {
    database_.run("DELETE FROM summaries WHERE player = ?", player.id);
  } else {
    keepSummary(database_, player.id, summaryOf(player));
  }
}

std::optional<Raid> Store::raidOf(int attackerId) {
  return firstRecord<Raid>(database_.query("SELECT state FROM raids WHERE attacker = ?", attackerId));
}

std::vector<int> Store::raidingPlayers() { return integers(database_.query("SELECT attacker FROM raids")); }

std::vector<Raid> Store::raidsOn(int defenderId, int since) {
  Rows rows = database_.query("SELECT state FROM raids WHERE defender = ? AND start_time > ? AND NOT is_settled",
                              defenderId, since);
  std::vector<Raid> raids;
  while (rows.next()) {
    if (std::optional<Raid> raid = decode<Raid>(rows.bytes(0))) raids.push_back(std::move(*raid));
  }
  return raids;
}

void Store::noteRaidGiven(int attackerId, int defenderId, int time, int forgetBefore) {
  database_.run("DELETE FROM raids_given WHERE time < ?", forgetBefore);
  database_.run("REPLACE INTO raids_given VALUES (?, ?, ?)", attackerId, defenderId, time);
}

void Store::noteOwnerTurnedAway(int playerId, int time) {
  database_.run("REPLACE INTO owners_turned_away VALUES (?, ?)", playerId, time);
}

bool Store::isOwnerTurnedAway(int playerId, int since) {
  return !integers(
              database_.query("SELECT player FROM owners_turned_away WHERE player = ? AND time > ?", playerId, since))
              .empty();
}

void Store::forgetOwnerTurnedAway(int playerId) {
  database_.run("DELETE FROM owners_turned_away WHERE player = ?", playerId);
}

std::set<int> Store::raidedBy(int attackerId, int since) {
  const std::vector<int> raided =
      integers(database_.query("SELECT defender FROM raids_given WHERE attacker = ? AND time > ?", attackerId, since));
  return {raided.begin(), raided.end()};
}

void Store::save(const Raid& raid) {
  database_.run("REPLACE INTO raids VALUES (?, ?, ?, ?, ?)", raid.attackerId(), raid.defenderId(), raid.startTime,
                raid.isSettled, bytesOf(raid));
}

void Store::eraseRaidOf(int attackerId) { database_.run("DELETE FROM raids WHERE attacker = ?", attackerId); }

std::vector<battleRecord> Store::log(int playerId, LogKind kind) {
  Rows rows = database_.query("SELECT entry FROM battle_logs WHERE player = ? AND kind = ? ORDER BY time", playerId,
                              code(kind));
  std::vector<battleRecord> entries;
  while (rows.next()) entries.push_back(decode<battleRecord>(rows.bytes(0)).value());
  return entries;
}

std::optional<battleRecord> Store::logEntry(int playerId, LogKind kind, int time) {
  return firstRecord<battleRecord>(database_.query(
      "SELECT entry FROM battle_logs WHERE player = ? AND kind = ? AND time = ?", playerId, code(kind), time));
}

int Store::newestLogTime(int playerId) {
  return integers(database_.query("SELECT max(time) FROM battle_logs WHERE player = ?", playerId)).front();
}

void Store::save(int playerId, LogKind kind, const battleRecord& entry) {
  database_.run(
      "INSERT INTO battle_logs (player, time, kind, entry) VALUES (?, ?, ?, ?)"
      " ON CONFLICT DO UPDATE SET entry = excluded.entry",
      playerId, entry.time, code(kind), bytesOf(entry));
  // Of the rows past the newest kLogLength, a replay that the other side's row shares goes over to that row before
  // its holder goes.
  database_.run(
      "UPDATE battle_logs AS sharer SET replay = holder.replay, replay_on = NULL FROM battle_logs AS holder"
      " WHERE holder.rowid IN"
      " (SELECT rowid FROM battle_logs WHERE player = ?1 AND kind = ?2 ORDER BY time DESC LIMIT -1 OFFSET ?3)"
      " AND sharer.replay_on = holder.player AND sharer.time = holder.time",
      playerId, code(kind), kLogLength);
  database_.run(
      "DELETE FROM battle_logs WHERE rowid IN"
      " (SELECT rowid FROM battle_logs WHERE player = ? AND kind = ? ORDER BY time DESC LIMIT -1 OFFSET ?)",
      playerId, code(kind), kLogLength);
}

std::optional<BattleReportReply> Store::replay(int playerId, int time) {
  return firstRecord<BattleReportReply>(database_.query(
      "SELECT COALESCE(own.replay, holder.replay) FROM battle_logs AS own LEFT JOIN battle_logs AS holder"
      " ON holder.player = own.replay_on AND holder.time = own.time WHERE own.player = ? AND own.time = ?",
      playerId, time));
}

void Store::saveReplay(int playerId, int time, const BattleReportReply& replay) {
  database_.run("UPDATE battle_logs SET replay = ?, replay_on = NULL WHERE player = ? AND time = ?", bytesOf(replay),
                playerId, time);
}

void Store::saveReplay(int attackerId, int defenderId, int time, const BattleReportReply& replay) {
  const auto hasRow = [&](int playerId) {
    return firstInteger(database_.query("SELECT 1 FROM battle_logs WHERE player = ? AND time = ?", playerId, time))
        .has_value();
  };
  const bool attackerHolds = hasRow(attackerId);
  const int holder = attackerHolds ? attackerId : defenderId;
  saveReplay(holder, time, replay);
  if (attackerHolds) {
    database_.run("UPDATE battle_logs SET replay = NULL, replay_on = ? WHERE player = ? AND time = ?", holder,
                  defenderId, time);
  }
}

}  // namespace stockade::server
