/*
 * Stores friendships, invitations, reward claims and rebate books in SQLite, with the rules kept
 * largely by primary keys and the way each insert treats a conflict. A friendship is one-way: a
 * row says that the player added the friend, and a mutual one takes two rows. A second table
 * remembers pairs after a friendship ends, so that adding someone again can be told from the first
 * time. Noting an invitation also opens the invitee's rebate books.
 */
#include "server/store/friend_store.h"

namespace stockade::server {
namespace {

constexpr const char* kSchema = R"(
  CREATE TABLE IF NOT EXISTS friendships (player INTEGER, friend INTEGER, since INTEGER, PRIMARY KEY (player, friend));
  CREATE TABLE IF NOT EXISTS befriended (player INTEGER, friend INTEGER, PRIMARY KEY (player, friend));
  CREATE TABLE IF NOT EXISTS invitations (invitee INTEGER PRIMARY KEY, inviter INTEGER, time INTEGER);
  CREATE TABLE IF NOT EXISTS invitation_claims (
    player INTEGER, kind INTEGER, key INTEGER, count INTEGER, PRIMARY KEY (player, kind, key));
  CREATE TABLE IF NOT EXISTS invitation_rebates (invitee INTEGER PRIMARY KEY, spent_before INTEGER, paid INTEGER);
)";

}  // namespace

void FriendStore::createTables(Database& database) {
  database.runScript(kSchema);
  // Stores from before the friendships were remembered know of those that stand.
  database.run("INSERT OR IGNORE INTO befriended SELECT player, friend FROM friendships");
}

std::vector<int> FriendStore::friendsOf(int playerId) {
  return integers(database_.query("SELECT friend FROM friendships WHERE player = ? ORDER BY since, friend", playerId));
}

// The player's id is bound twice, once as the one added and once as the one adding. If 2 and 3
// have added player 1, and 1 has added 3, the result is just 2.
std::vector<int> FriendStore::admirersOf(int playerId) {
  return integers(
      database_.query("SELECT player FROM friendships WHERE friend = ? AND player NOT IN "
                      "(SELECT friend FROM friendships WHERE player = ?) ORDER BY since, player",
                      playerId, playerId));
}

bool FriendStore::isFriend(int playerId, int friendId) {
  return database_.query("SELECT 1 FROM friendships WHERE player = ? AND friend = ?", playerId, friendId).next();
}

std::optional<int> FriendStore::since(int playerId, int friendId) {
  const std::vector<int> times =
      integers(database_.query("SELECT since FROM friendships WHERE player = ? AND friend = ?", playerId, friendId));
  if (times.empty()) return std::nullopt;
  return times.front();
}

// Adding a friend who is already there keeps the first `since`; after an `unfriend`, the new time
// is stored.
bool FriendStore::befriend(int playerId, int friendId, int time) {
  database_.run("INSERT OR IGNORE INTO friendships VALUES (?, ?, ?)", playerId, friendId, time);
  // Must be asked before the insert below, which would make the answer false every time. Adding,
  // removing and adding again gives true, then false.
  const bool first =
      !database_.query("SELECT 1 FROM befriended WHERE player = ? AND friend = ?", playerId, friendId).next();
  database_.run("INSERT OR IGNORE INTO befriended VALUES (?, ?)", playerId, friendId);
  return first;
}

// Removes one direction only, and leaves the pair in `befriended`, on which the answer of
// `befriend` depends.
void FriendStore::unfriend(int playerId, int friendId) {
  database_.run("DELETE FROM friendships WHERE player = ? AND friend = ?", playerId, friendId);
}

std::optional<int> FriendStore::inviterOf(int playerId) {
  return firstInteger(database_.query("SELECT inviter FROM invitations WHERE invitee = ?", playerId));
}

std::vector<int> FriendStore::inviteesOf(int playerId) {
  return integers(database_.query("SELECT invitee FROM invitations WHERE inviter = ? ORDER BY time", playerId));
}

// A plain insert, unlike the others here: an invitee has one inviter for good, so a second
// invitation fails on the primary key before the books are touched.
void FriendStore::noteInvitation(int inviteeId, int inviterId, int time, int spentBefore) {
  database_.run("INSERT INTO invitations VALUES (?, ?, ?)", inviteeId, inviterId, time);
  openRebateBooks(inviteeId, spentBefore);
}

std::optional<RebateBooks> FriendStore::rebateBooks(int inviteeId) {
  Rows rows = database_.query("SELECT spent_before, paid FROM invitation_rebates WHERE invitee = ?", inviteeId);
  if (!rows.next()) return std::nullopt;
  return RebateBooks{rows.integer(0), rows.integer(1)};
}

// Books that are already open keep both their starting figure and what has been paid, so a
// repeated call changes nothing.
void FriendStore::openRebateBooks(int inviteeId, int spentBefore) {
  database_.run("INSERT OR IGNORE INTO invitation_rebates VALUES (?, ?, 0)", inviteeId, spentBefore);
}

// Adds to the sum, so 10 paid and then 5 leaves 15. Without open books no row matches and the
// payment goes unrecorded, with no error.
void FriendStore::notePaidRebate(int inviteeId, int gems) {
  database_.run("UPDATE invitation_rebates SET paid = paid + ? WHERE invitee = ?", gems, inviteeId);
}

// The kind is stored as its number, so the enumerators' values must not change while stores hold
// claims.
int FriendStore::claims(int playerId, InvitationClaim kind, int key) {
  return firstInteger(database_.query("SELECT count FROM invitation_claims WHERE player = ? AND kind = ? AND key = ?",
                                      playerId, static_cast<int>(kind), key))
      .value_or(0);
}

// Counts each call and refuses none; whether a reward may still be paid is for the caller to ask
// of `claims` beforehand.
void FriendStore::noteClaim(int playerId, InvitationClaim kind, int key) {
  database_.run(
      "INSERT INTO invitation_claims VALUES (?, ?, ?, 1) "
      "ON CONFLICT (player, kind, key) DO UPDATE SET count = count + 1",
      playerId, static_cast<int>(kind), key);
}

}  // namespace stockade::server
