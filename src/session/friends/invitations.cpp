/*
 * Keeps the account's invitation state in step with the server and works out what the invitation
 * page shows. A request only sends; the handler of its reply changes the state, and the page is
 * notified after that, so that it reads the new values. onInvitationData replaces the state as a
 * whole, while the handlers of claims adjust single parts of it. The pages of thresholds come from
 * the reward table, and which one is shown depends on the invited count and on the rewards still
 * open.
 */
#include "session/friends/invitations.h"

#include <fmt/format.h>

#include <algorithm>

#include "config/tables/social.h"
#include "config/text.h"
#include "foundation/diagnostics/error_reports.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"
#include "platform/device/bridge.h"
#include "platform/storage/key_value_store.h"
#include "session/listeners/tips.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"
#include "session/player/identity.h"
#include "session/player/player.h"

namespace stockade {

std::string invitations::getShareContent() {
  const ServerEntry* server = lastChosenServer();
  // Without a last chosen server the text is still built, with an empty name.
  const std::string serverName = server ? server->name : "";
  const int channel = get_game_platform();
  // The text of these two channels carries no link.
  if (channel == 15 || channel == 26) return text("ui_recommended_t_shareContentNoUrl", serverName, inviteCode);
  // Channel 7 looks for share_link_7; when no text exists under that key, share_link_4 supplies
  // the link.
  const std::string storeLink = fmt::format("share_link_{}", channel);
  return text("ui_recommended_t_shareContent", serverName, inviteCode,
              text(hasText(storeLink) ? storeLink : "share_link_4"));
}

bool invitations::isValidCode(std::string_view code) {
  // The result is empty for text that cannot be counted, so it is tested before the number is
  // read.
  const std::optional<tools::Utf8Length> length = tools::utfstrlen(code);
  return length && length->characters == static_cast<int>(kCodeLength);
}

std::vector<invitations::ThresholdPage> invitations::thresholdPages() {
  constexpr std::size_t kPerPage = 4;
  std::vector<int> keys;
  for (const InvitationRewardRow& row : config::invitation_reward_config()) keys.push_back(row.id);
  // pagesFor takes the back of a page for its largest threshold, and getInvitedPercentage the
  // front for its smallest, so the order matters to both.
  std::ranges::sort(keys);
  std::vector<ThresholdPage> pages;
  for (std::size_t first = 0; first < keys.size(); first += kPerPage) {
    // Ten keys make pages of 4, 4 and 2: the minimum stops the last page at the end of the keys.
    // No page is ever empty, which lets pagesFor call back() unchecked.
    pages.emplace_back(keys.begin() + first, keys.begin() + std::min(first + kPerPage, keys.size()));
  }
  return pages;
}

invitations::ShownPages invitations::getInvitedCountConfigList(int invitedCount) {
  return pagesFor(thresholdPages(), invitedCount);
}

// Take the pages 1, 3, 5, 10 and 20, 30, 40, 50 with a count of 12. If the reward for 3 is still
// open, the first page is shown; if none is open, the second is, because 10 is not above 12.
invitations::ShownPages invitations::pagesFor(const std::vector<ThresholdPage>& pages, int invitedCount) {
  if (pages.empty()) return {};
  // The set is ordered, so the first element that this accepts is the smallest.
  const auto smallestOpen = std::ranges::find_if(tInvitedFriendCanGet, [](int) { return true; });
  auto shown = pages.end();
  // An open reward above the count is left aside, and the count alone then decides.
  if (smallestOpen != tInvitedFriendCanGet.end() && invitedCount >= *smallestOpen) {
    shown = std::ranges::find_if(pages, [&](const ThresholdPage& page) { return page.back() >= *smallestOpen; });
  } else {
    // Strictly greater: a count of exactly 10 has finished a page that ends in 10 and moves on to
    // the next.
    shown = std::ranges::find_if(pages, [&](const ThresholdPage& page) { return page.back() > invitedCount; });
  }
  // A count that has reached the last threshold of all stays on the last page.
  if (shown == pages.end()) shown = pages.end() - 1;
  return {*shown, shown == pages.begin() ? *shown : *(shown - 1)};
}

double invitations::getInvitedPercentage(const ThresholdPage& previous, const ThresholdPage& thresholds, double value) {
  if (thresholds.empty()) return 0;
  const auto marks = static_cast<double>(thresholds.size());
  // Four thresholds cut the bar into five segments of 20, with marks at 20, 40, 60 and 80.
  const double segment = 100 / (marks + 1);
  const double first = thresholds.front();
  if (value < first) {
    // Equal pages mean the first page, as pagesFor returns it, and there the bar starts from 0. On
    // later pages it starts from the last threshold of the page before: between 10 and 20, a value
    // of 15 fills half a segment, 10 percent. The test of first > from also prevents a division by
    // zero.
    const double from = previous == thresholds || previous.empty() ? 0 : previous.back();
    return first > from ? (value - from) / (first - from) * segment : 0;
  }
  for (std::size_t k = 0; k + 1 < thresholds.size(); ++k) {
    const double low = thresholds[k];
    const double high = thresholds[k + 1];
    // With 20, 30, 40, 50 and a value of 35, k is 1 and the fill is (1 + 1 + 0.5) * 20 = 50.
    if (low <= value && value <= high) return (static_cast<double>(k) + 1 + (value - low) / (high - low)) * segment;
  }
  // Only a value beyond the last threshold gets here: 50 itself fills 80 percent, 51 the whole
  // bar.
  return 100;
}

namespace gamesvr {
namespace {

using namespace invitations;
using global::g_mainPlayer;
using Page = Listeners<InvitationListener>;

void applyShakeSwitch() {
  const bool isOn = LocalStorage::localStorageGetNumber("audio.SiwtchShake") != 0.0;
  if (isOn) {
    // The text is composed at this moment, so a changed inviteCode reaches the device only when
    // this runs again.
    util::openShakeShare(getShareContent());
  } else {
    util::closeShakeShare();
  }
  Page::notify(&InvitationListener::onShakeSwitch, isOn);
}

void onInvitationData(const InvitationDataReply& reply) {
  invitedCount = reply.invitedCount;
  inviteCode = reply.inviteCode;
  friendsRebatsGems = reply.friendsRebatsGems;
  tFriendsRebatesMsg = reply.rebates;
  // Levels that the new reply no longer lists would otherwise keep their old counts.
  tUpgradeGotAwardsCount.clear();
  for (const InviteeLevelAwards& awards : reply.levelAwards) tUpgradeGotAwardsCount[awards.level] = awards;
  highestInvitedLevel = reply.highestInvitedLevel;
  beInvitedCode = reply.beInvitedCode;
  isGetBeInvitedReward = reply.isGetBeInvitedReward;
  tInvitedFriendCanGet = {reply.claimableCounts.begin(), reply.claimableCounts.end()};
  Page::notify(&InvitationListener::updateInterface);
  // Must follow the assignment of inviteCode, which the share text contains.
  applyShakeSwitch();
}

void onFillInvitationCode(const FillInvitationCodeReply& reply) {
  if (reply.result != 0) {
    const std::string key = fmt::format("ui_recommended_t_fillInvitationCodeError{}", reply.result);
    // A code without a text of its own is shown as a bare number.
    return showColorTips(hasText(key) ? text(key) : fmt::format("setFillInvitationCodeResult error:{}", reply.result));
  }
  showColorTips(text("ui_recommended_t_fillInvitationCodeSucc"));
  Page::notify(&InvitationListener::onCodeAccepted);
}

void onInvitationSucc(const InvitationSuccPush& push) {
  showColorTips(text("ui_recommended_t_newInvitedOneSucc", push.playerName));
}

void payGems(int gems) {
  g_mainPlayer.addGems(gems);
  showColorTips(countedText("get_a_lot_of_gem", gems, gems));
}

// Pays the row of a reward that the server has granted.
template <class Row>
void payRow(const Table<Row>& rewards, int key, std::string_view tableName, const std::string& label) {
  showColorTips(text("get_success"));
  // The server has granted the reward already; the row only tells how many gems to add here. If
  // the key has no row, no gems are added, and the error is both shown and sent under the caller's
  // label.
  if (const Row* row = rewards.find(key)) return payGems(row->gem_num);
  const std::string error = fmt::format("{} error:{}", tableName, key);
  showColorTips(error);
  sendError(error, label);
}

void onGetInvitationReward(const InvitationRewardReply& reply) {
  if (reply.result != 0) return showColorTips(text("get_failure"));
  payRow(config::invitation_reward_config(), reply.inviteeCount, "invitation_reward_config",
         "setGetInvitedAwardsResult");
  // Once erased, this reward no longer holds its page in view when pagesFor next chooses.
  tInvitedFriendCanGet.erase(reply.inviteeCount);
  Page::notify(&InvitationListener::onInvitationsChanged);
}

void onGetInvitedLevelupReward(const InviteeLevelRewardReply& reply) {
  if (reply.result == 1) return showColorTips(text("ui_recommended_t_getInvitedLevelupRewardFail"));
  if (reply.result == 2) return showColorTips(text("ui_recommended_t_getInvitedAwardsFail"));
  if (reply.result != 0) return showColorTips(fmt::format("setGetInvitedLevelupRewardResult ret:{}", reply.result));
  payRow(config::invitee_lvup_reward_config(), reply.level, "invitee_lvup_reward_config",
         "setGetInvitedLevelupRewardResult");
  const auto awards = tUpgradeGotAwardsCount.find(reply.level);
  // The gems are paid in any case; only the counts depend on this. One award moves from open to
  // taken, so 2 and 1 become 1 and 2, and the open count cannot fall below zero.
  if (awards != tUpgradeGotAwardsCount.end() && awards->second.canGetCount > 0) {
    --awards->second.canGetCount;
    ++awards->second.hasGotCount;
  }
  Page::notify(&InvitationListener::onInvitationsChanged);
}

void onGetBeInvitedReward(const BeInvitedRewardReply& reply) {
  if (reply.result == 1) return showColorTips(text("ui_recommended_t_getBeInviteRewardFail"));
  if (reply.result != 0) return showColorTips(fmt::format("setGetBeInviteRewardResult ret:{}", reply.result));
  showColorTips(text("get_success"));
  isGetBeInvitedReward = 1;
  payGems(kBeInvitedGems);
  Page::notify(&InvitationListener::onInvitationsChanged);
}

// Whatever the result, the server's total counts and nothing more waits; only a success redraws the page.
void onGetFriendRebate(const FriendRebateReply& reply) {
  // The reply carries a total and not a gain, so it is assigned to both copies instead of going
  // through payGems.
  global::gem_ = g_mainPlayer.gem_ = reply.gems;
  friendsRebatsGems = 0;
  if (reply.result != 0) return showColorTips(text("get_failure"));
  showColorTips(text("get_success"));
  Page::notify(&InvitationListener::onInvitationsChanged);
}

}  // namespace

void requestInvitationData() { resmng::sendGsData(InvitationDataRequest{}); }
void requestGetInvitedAwards(int inviteeCount) { resmng::sendGsData(InvitationRewardRequest{inviteeCount}); }
void requestGetInvitedLevelupReward(int level) { resmng::sendGsData(InviteeLevelRewardRequest{level}); }
void requestGetBeInvitedReward() { resmng::sendGsData(BeInvitedRewardRequest{}); }
void requestGetFriendRebate(int gems) { resmng::sendGsData(FriendRebateRequest{gems}); }

void requestFillInvitationCode(const std::string& code) { resmng::sendGsData(FillInvitationCodeRequest{code}); }

void addInvitationHandlers(HandlerTable& table) {
  // The row count is passed as a function, so the reward table is read when that is called and not
  // at registration.
  table.on(onInvitationData, [] { return static_cast<std::size_t>(config::invitee_lvup_reward_config().size()); });
  table.on(onFillInvitationCode);
  table.on(onInvitationSucc);
  table.on(onGetInvitationReward);
  table.on(onGetInvitedLevelupReward);
  table.on(onGetBeInvitedReward);
  table.on(onGetFriendRebate);
}

}  // namespace gamesvr
}  // namespace stockade
