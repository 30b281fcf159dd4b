// Invitation codes, and the gems that inviting and being invited bring.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/friends/invitation_packets.h"
#include "session/state.h"

namespace stockade {

class InvitationListener {
 public:
  virtual ~InvitationListener() = default;
  // For the invitation page: everything has arrived anew.
  virtual void updateInterface() {}
  // A claim or an accepted code has changed a part of it. The page of thresholds that is shown stays.
  virtual void onInvitationsChanged() {}
  // The server took the code that the player entered. The open page records it from its box; without a page the
  // code comes with the next invitation data.
  virtual void onCodeAccepted() {}
  // The stored switch of shake-to-share has been read and applied; for whoever mirrors it.
  virtual void onShakeSwitch(bool /*isOn*/) {}
};

namespace invitations {

inline constexpr std::size_t kCodeLength = 6;
inline constexpr int kBeInvitedGems = 5;

inline std::string& inviteCode = perAccount<std::string>();  // The player's own.
inline int& invitedCount = perAccount(0);
inline int& highestInvitedLevel = perAccount(0);
inline int& friendsRebatsGems = perAccount(0);  // Waiting to be taken.
inline auto& tFriendsRebatesMsg = perAccount<std::vector<FriendRebate>>();
inline auto& tUpgradeGotAwardsCount = perAccount<std::map<int, InviteeLevelAwards>>();  // By level.
inline auto& tInvitedFriendCanGet = perAccount<std::set<int>>();  // Numbers of invited players whose reward waits.

inline std::string& beInvitedCode = perAccount<std::string>();  // The one that the player entered, if any.
inline int& isGetBeInvitedReward = perAccount(0);

// The text that invites others to this server with the player's code.
std::string getShareContent();

// A code is valid when it is exactly this many characters long, whatever they are; a letter of several bytes counts
// once, and a character cut short makes no code.
bool isValidCode(std::string_view code);

// The numbers of invitees that the invitation table rewards, ascending, four to a page.
using ThresholdPage = std::vector<int>;
std::vector<ThresholdPage> thresholdPages();

struct ShownPages {
  ThresholdPage shown;
  ThresholdPage previous;  // The one before, or the shown one itself on the first page.
};
// The page with the smallest open reward stays in view however far the count has gone beyond it; otherwise the page
// whose last threshold is still ahead of the count.
ShownPages getInvitedCountConfigList(int invitedCount);
ShownPages pagesFor(const std::vector<ThresholdPage>& pages, int invitedCount);

// The fill of a bar in percent, its marks at equal spacing whatever the thresholds are.
double getInvitedPercentage(const ThresholdPage& previous, const ThresholdPage& thresholds, double value);

}  // namespace invitations

// These send their requests themselves.
namespace gamesvr {

void requestInvitationData();
void requestFillInvitationCode(const std::string& code);
void requestGetInvitedAwards(int inviteeCount);
void requestGetInvitedLevelupReward(int level);
void requestGetBeInvitedReward();
void requestGetFriendRebate(int gems);

}  // namespace gamesvr
}  // namespace stockade
