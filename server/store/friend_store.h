// Who has befriended whom, who joined with whose invitation code, and which invitation rewards have been paid.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/store/database.h"

namespace stockade::server {

// The gems that an invitee had spent before entering the code, and how many of the rebate on what came after have been
// paid to the inviter.
struct RebateBooks {
  int spentBefore = 0;
  int paid = 0;
};

// The rewards of inviting, each paid once for its key: a number of invitees, or an invitee level, or nothing.
enum class InvitationClaim { kCount = 1, kLevel = 2, kBeInvited = 3 };

class FriendStore {
 public:
  explicit FriendStore(Database& database) : database_(database) {}

  static void createTables(Database& database);

  // In the order in which they were added.
  std::vector<int> friendsOf(int playerId);
  // Those who have added the player, whom the player has not added back.
  std::vector<int> admirersOf(int playerId);
  bool isFriend(int playerId, int friendId);
  // When the player added that one, in seconds since the epoch; absent while the player has not.
  std::optional<int> since(int playerId, int friendId);
  // Returns whether the player befriends that one for the first time: adding a friend again after removing him is no
  // new friendship to count or to tell of.
  bool befriend(int playerId, int friendId, int time);
  void unfriend(int playerId, int friendId);

  std::optional<int> inviterOf(int playerId);
  std::vector<int> inviteesOf(int playerId);
  // `spentBefore` opens the invitee's rebate books.
  void noteInvitation(int inviteeId, int inviterId, int time, int spentBefore);

  // Absent for an invitation that came before the books were kept.
  std::optional<RebateBooks> rebateBooks(int inviteeId);
  void openRebateBooks(int inviteeId, int spentBefore);
  void notePaidRebate(int inviteeId, int gems);

  // How many times it has been paid.
  int claims(int playerId, InvitationClaim kind, int key = 0);
  void noteClaim(int playerId, InvitationClaim kind, int key = 0);

 private:
  Database& database_;
};

}  // namespace stockade::server
