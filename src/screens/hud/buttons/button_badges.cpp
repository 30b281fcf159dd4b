/*
 * Keeps the counts on the HUD's buttons in step with the session. The updates go through show,
 * which finds the feature's button, has badgeOn fetch or make the badge, and sets the count;
 * without a button it answers null. The constructor subscribes to the listeners and then draws the
 * counts that it can read by itself. Chat and mail counts are also written to local storage, so
 * that a later start can take them up.
 */
#include "screens/hud/buttons/button_badges.h"

#include <algorithm>

#include "foundation/text/text_tools.h"
#include "platform/storage/key_value_store.h"
#include "session/activities/activity_rewards.h"
#include "session/activities/notices.h"
#include "session/friends/friend_messages.h"
#include "session/player/player.h"
#include "widgets/pieces/badges.h"
#include "widgets/pieces/hud_pieces.h"

namespace stockade {
namespace {

constexpr std::string_view kMailCountKey = "updateNewSysMailCountLabel";
constexpr std::string_view kChatCountKey = "updateNewPrivateChatLabel";
constexpr int kBadgeTag = 100;
constexpr BadgeLook kAchievementsLook{.fontSize = 24};
constexpr BadgeLook kShopLook{.dotScale = 1.4, .anchor = {0.8, 0.8}, .cornerOnLargerScreens = false};

using global::g_mainPlayer;

}  // namespace

CountBadge& badgeOn(Node& button, const BadgeLook& look) {
  // Found again by its tag, so a badge keeps the look of the call that made it, and a different
  // look passed later has no effect.
  if (CountBadge* badge = button.child<CountBadge>(kBadgeTag)) return *badge;
  const Point anchor = look.cornerOnLargerScreens && IsNeedLarger() ? anchor::kTopRight : look.anchor;
  return button.add(make<CountBadge>(0, look.fontSize, look.dotScale), button.size().at(look.at.x, look.at.y), anchor,
                    1, kBadgeTag);
}

ButtonBadges::ButtonBadges(HudFrame& frame, const FeatureButtons& buttons) : buttons_(buttons) {
  frame.layer.keep(Listeners<BadgeListener>::add(*this));
  frame.layer.keep(Listeners<InboxListener>::add(*this));
  frame.layer.keep(Listeners<ActivityListener>::add(*this));
  updateNewAchieveCountLabel();
  // A missing entry, or text that is no number, counts as 0.
  updateNewPrivateChatLabel(toInteger(LocalStorage::localStorageGetItem(kChatCountKey).value_or("")).value_or(0));
  updateNewSysMailCountLabel();
  updateNoticeBadge();
}

CountBadge* ButtonBadges::show(Feature feature, int count, const BadgeLook& look) {
  Button* button = buttons_.find(feature);
  if (!button) return nullptr;
  CountBadge& badge = badgeOn(*button, look);
  badge.setCount(count);
  return &badge;
}

void ButtonBadges::updateNewAchieveCountLabel() {
  show(Feature::kAchievements, g_mainPlayer.newAchieveCount + g_mainPlayer.newAchieveGroupCount, kAchievementsLook);
}

void ButtonBadges::updateNewPrivateChatLabel(int unread) {
  if (show(Feature::kChat, unread)) LocalStorage::localStorageSetItem(kChatCountKey, std::max(unread, 0));
}

void ButtonBadges::updateShopIconCountLabel(int newBuildings) { show(Feature::kShop, newBuildings, kShopLook); }

void ButtonBadges::updateNewSysMailCountLabel() {
  const int unread = std::max(g_mainPlayer.newSysMailCount_, 0);
  // countNews falls back on this number when there are no new defences or mails.
  if (show(Feature::kBattleLog, unread)) LocalStorage::localStorageSetItem(kMailCountKey, unread);
}

void ButtonBadges::updateNoticeBadge() {
  CountBadge* badge = show(Feature::kNotices, global::notReadFriendMsgCount + activities::getActiveiesTipsCount());
  // Set after show has put the count in, so the mark comes last.
  if (badge && global::emphasizeAnnouncements) badge->setMark("!");
}

}  // namespace stockade
