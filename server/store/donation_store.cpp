/*
 * Keeps troop calls, the gifts made to them and the members' running tallies in SQLite tables, all
 * reached through one shared `Database`. A call's id ties its row to its gifts without a foreign
 * key, so closing a call or ending a clan has to delete from both tables. Tallies hang on the
 * player alone and outlast the calls. No transaction is begun here: steps that must stand or fall
 * together need one begun by the caller.
 */
#include "server/store/donation_store.h"

#include "server/world/residents.h"

namespace stockade::server {
namespace {

// What a made-up member has given and been given in its clan's first year, within what a member list can tell.
constexpr int kLeastMadeUpDonated = 30;
// These figures shape new rows only. `keepMadeUpTally` leaves a tally that is already there, so
// changing them does not alter stores that have been filled.
constexpr int kMadeUpDonatedSpread = 220;
constexpr int kLeastMadeUpReceived = 20;
constexpr int kMadeUpReceivedSpread = 170;
constexpr int kDonatedSalt = 31;
constexpr int kReceivedSalt = 32;

// The order matters: `callsIn` reads the columns by position into the fields of `TroopCallRecord`,
// and `save` binds its values in the table's order, which is the same.
constexpr const char* kColumns = "request_id, player_id, clan_id, present, asked, time";

std::vector<TroopCallRecord> callsIn(Rows rows) {
  std::vector<TroopCallRecord> calls;
  while (rows.next()) {
    calls.push_back(
        {rows.integer(0), rows.integer(1), rows.integer(2), rows.integer(3), rows.integer(4), rows.integer(5)});
  }
  return calls;
}

std::optional<TroopCallRecord> firstOf(std::vector<TroopCallRecord> calls) {
  return calls.empty() ? std::nullopt : std::optional(calls.front());
}

}  // namespace

// Can run again on a filled store, since existing tables and tallies stay as they are. The tables
// come first because the made-up tallies are rows in one of them.
void DonationStore::createTables(Database& database) {
  database.runScript(R"(
    CREATE TABLE IF NOT EXISTS troop_calls (
      request_id INTEGER PRIMARY KEY, player_id INTEGER, clan_id INTEGER, present INTEGER, asked INTEGER, time INTEGER);
    CREATE TABLE IF NOT EXISTS troop_gifts (
      request_id INTEGER, donor_id INTEGER, count INTEGER, PRIMARY KEY (request_id, donor_id));
    CREATE TABLE IF NOT EXISTS troop_tallies (player_id INTEGER PRIMARY KEY, donated INTEGER, received INTEGER);
    CREATE TABLE IF NOT EXISTS troop_call_ids (last INTEGER);
  )");
  DonationStore donations(database);
  for (const MadeUpClan& clan : madeUpClans()) {
    for (const int member : clan.members) donations.keepMadeUpTally(member);
  }
}

// Ignores the id passed in. With 12 as the last id kept and 9 as the highest open call, the new id
// is 13; with both tables empty it is 1. Each `coalesce` is needed because SQLite's two-argument
// max is null as soon as one argument is.
int DonationStore::open(TroopCallRecord call) {
  forget(call.playerId);
  // Stores made before the ids were counted start above the highest call that is open.
  call.requestId = integers(database_.query("SELECT max(coalesce((SELECT max(last) FROM troop_call_ids), 0),"
                                            " coalesce((SELECT max(request_id) FROM troop_calls), 0)) + 1"))
                       .front();
  // This table has no key, so the old row must go for one to remain. Held apart from the calls,
  // the number outlasts them: after call 13 is closed, the next is still 14.
  database_.run("DELETE FROM troop_call_ids");
  database_.run("INSERT INTO troop_call_ids VALUES (?)", call.requestId);
  save(call);
  return call.requestId;
}

std::optional<TroopCallRecord> DonationStore::call(int requestId) {
  // The joined text is a temporary that lives until the whole expression ends, by which time
  // `callsIn` has read the rows.
  return firstOf(callsIn(database_.query(
      (std::string("SELECT ") + kColumns + " FROM troop_calls WHERE request_id = ?").c_str(), requestId)));
}

// The table does not make player_id unique; finding one call at most rests on `open` clearing the
// player's earlier ones.
std::optional<TroopCallRecord> DonationStore::callOf(int playerId) {
  return firstOf(callsIn(database_.query(
      (std::string("SELECT ") + kColumns + " FROM troop_calls WHERE player_id = ?").c_str(), playerId)));
}

std::vector<TroopCallRecord> DonationStore::callsOf(int clanId) {
  return callsIn(database_.query(
      (std::string("SELECT ") + kColumns + " FROM troop_calls WHERE clan_id = ? ORDER BY request_id").c_str(), clanId));
}

void DonationStore::save(const TroopCallRecord& call) {
  database_.run("INSERT OR REPLACE INTO troop_calls VALUES (?, ?, ?, ?, ?, ?)", call.requestId, call.playerId,
                call.clanId, call.present, call.asked, call.time);
}

void DonationStore::close(int requestId) {
  database_.run("DELETE FROM troop_gifts WHERE request_id = ?", requestId);
  database_.run("DELETE FROM troop_calls WHERE request_id = ?", requestId);
}

void DonationStore::forget(int playerId) {
  // `callsIn` has copied the rows before the first `close`, so no query is still stepping through
  // the table while its rows are deleted.
  for (const TroopCallRecord& old : callsIn(database_.query(
           (std::string("SELECT ") + kColumns + " FROM troop_calls WHERE player_id = ?").c_str(), playerId))) {
    close(old.requestId);
  }
}

void DonationStore::forgetClan(int clanId) {
  // The gifts must go first: they are found through the clan's calls, and once those are deleted
  // the subquery would match nothing.
  database_.run("DELETE FROM troop_gifts WHERE request_id IN (SELECT request_id FROM troop_calls WHERE clan_id = ?)",
                clanId);
  database_.run("DELETE FROM troop_calls WHERE clan_id = ?", clanId);
}

int DonationStore::gifts(int requestId, int donorId) {
  return firstInteger(
             database_.query("SELECT count FROM troop_gifts WHERE request_id = ? AND donor_id = ?", requestId, donorId))
      .value_or(0);
}

void DonationStore::addGift(int requestId, int donorId) {
  database_.run(
      "INSERT INTO troop_gifts VALUES (?, ?, 1) ON CONFLICT (request_id, donor_id) DO UPDATE SET count = count + 1",
      requestId, donorId);
}

// Either player may lack a row, so each statement can create one. A new donor starts at 1 given
// and 0 received; a unit received later makes that 1 and 1.
void DonationStore::tally(int donorId, int receiverId) {
  database_.run(
      "INSERT INTO troop_tallies VALUES (?, 1, 0) ON CONFLICT (player_id) DO UPDATE SET donated = donated + 1",
      donorId);
  database_.run(
      "INSERT INTO troop_tallies VALUES (?, 0, 1) ON CONFLICT (player_id) DO UPDATE SET received = received + 1",
      receiverId);
}

DonationTally DonationStore::tallyOf(int playerId) {
  Rows rows = database_.query("SELECT donated, received FROM troop_tallies WHERE player_id = ?", playerId);
  return rows.next() ? DonationTally{rows.integer(0), rows.integer(1)} : DonationTally{};
}

void DonationStore::keepMadeUpTally(int playerId) {
  database_.run("INSERT OR IGNORE INTO troop_tallies VALUES (?, ?, ?)", playerId,
                kLeastMadeUpDonated + madeUpFigure(playerId, kDonatedSalt, kMadeUpDonatedSpread),
                kLeastMadeUpReceived + madeUpFigure(playerId, kReceivedSalt, kMadeUpReceivedSpread));
}

void DonationStore::forgetTally(int playerId) {
  database_.run("DELETE FROM troop_tallies WHERE player_id = ?", playerId);
}

}  // namespace stockade::server
