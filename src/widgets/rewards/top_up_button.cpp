/*
 * Chooses between two picture buttons, "claim" and "top up", for an activity's gift and for a VIP
 * level's gift. Both go through place() for anchor and scale, and both look for room in the bag at
 * the tap, not when the button is built. An activity claim books the goods, records the id and
 * refreshes the HUD at once, whereas a VIP claim sends its request and calls back.
 */
#include "widgets/rewards/top_up_button.h"

#include <string>
#include <utility>

#include "config/tables/activities.h"
#include "config/tables/vip.h"
#include "config/text.h"
#include "foundation/platform_facts.h"
#include "session/account/profile.h"
#include "session/listeners/hud.h"
#include "session/listeners/tips.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/vip/vip.h"
#include "widgets/controls/buttons.h"
#include "widgets/navigation/over_home.h"
#include "widgets/pictures/sprites.h"
#include "widgets/resources/sheets.h"
#include "widgets/text/labels.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr int kOwnReward = 1;  // The reward row of the first top-up.

// 0 stands for an activity without a row; initBtn then shows no claim button.
int rewardOf(int activityId) {
  const ActivityRow* row = config::activities_config().find(activityId);
  return row ? row->reward : 0;
}

Node& place(Node& parent, Ref<Button> button, Point at, const TopUpButtonOptions& options) {
  button->setAnchor(options.anchor);
  button->setScale(options.scale);
  return parent.add(button, at);
}

// Our pictures hold no words (docs/art.md, "Pictures hold no words"): the plates of "top up" and "claim" are drawn
// bare, and the edition's word is laid on them.
Ref<Button> rewardButton(bool claims, std::function<void()> onTap) {
  const Ref<Node> picture = sprite(claims ? "activity/getgift.png" : "activity/givemoney.png");
  picture->add(label(text(claims ? "ui_claim" : "ui_top_up"), 30, COLOR_WHITE, picture->width() - 40),
               picture->size().center());
  return makeScaleBtn(picture, std::move(onTap));
}

void goToShop(const std::function<void()>& before) {
  if (before) before();
  openShopByType(GOODS_TYPE_TREASURE);
}

// True means that the claim has to stop. With 3 slots missing the tip names the 3; 0 or less says
// nothing and lets the claim go on.
bool tellsRoomMissing(int slots) {
  if (slots <= 0) return false;
  showColorTips(text("need_to_make_room_for_bag", slots));
  return true;
}

// The gift is booked here, since no answer comes; the button goes with it, so that it is taken once.
void claimGift(int activityId, Node& button, const std::function<void()>& claimed) {
  if (activityId <= 0) return;
  const int reward = rewardOf(activityId);
  if (tellsRoomMissing(g_mainPlayer.CanPutRewardToBag(reward))) return;
  resmng::sendGsData(gamesvr::packGetGift(activityId));
  if (const RewardPackRow* pack = config::reward_config().find(reward)) g_mainPlayer.addBagItems(pack->goods_list);
  // Recorded before the next lines, which read this set to decide whether the home's icon stays.
  global::activitesGetReward.insert(activityId);
  // Reads and clears the flag in one step, so the next claim finds it false and does not give the
  // sheet back again.
  const bool animated = std::exchange(global::isActivityAnimation, false);
  // The icon goes only when its activity is both finished and claimed. If the home shows activity
  // 7, finished but not yet claimed, a claim of 7 takes the icon away and a claim of 8 leaves it.
  global::displayActivityInHome = !global::activitesFinished.contains(global::homeLayerDisplayActivityId) ||
                                  !global::activitesGetReward.contains(global::homeLayerDisplayActivityId);
  // The animation's sheet is given back once: here while the home's icon stays, else by the HUD as the icon goes.
  if (animated && global::displayActivityInHome) {
    resmng::unloadPlistRes(g_res_prefix + std::string(global::kActivityIconSheet));
  }
  button.remove();
  // Sent after the sets and the flags are settled, so that a listener reading them sees the state
  // after the claim.
  Listeners<HudListener>::notify(&HudListener::updateActivityIcon);
  if (claimed) claimed();
}

}  // namespace

Node* initBtn(Node& parent, int activityId, Point at, TopUpButtonOptions options) {
  if (!global::activitiesKnown) return nullptr;
  const int reward = rewardOf(activityId);
  if (global::activitesFinished.contains(activityId)) {
    if (global::activitesGetReward.contains(activityId) || reward == 0) return nullptr;
    // Built without an action, since the handler needs the button it will later remove. It holds
    // that button weakly: a strong reference inside the button's own handler would keep the button
    // alive for good.
    const Ref<Button> button = rewardButton(true, {});
    button->onTap([activityId, self = Weak<Button>(button.get()), claimed = options.claimed] {
      if (self) claimGift(activityId, *self, claimed);
    });
    return &place(parent, button, at, options);
  }
  // Outside an activity page the top-up button is shown whatever the reward, even when rewardOf
  // gave 0.
  if (options.activityPage && reward != kOwnReward) return nullptr;
  return &place(parent, rewardButton(false, [toShop = options.toShop] { goToShop(toShop); }), at, options);
}

Node* initChargeBtn(Node& parent, int vipLevel, Point at, TopUpButtonOptions options) {
  // A level without an entry counts like one whose entry is 0: no gift waits, so the button leads
  // to the shop.
  const auto waiting = g_mainPlayer.VipReward.find(vipLevel);
  if (waiting == g_mainPlayer.VipReward.end() || waiting->second <= 0) {
    return &place(parent, rewardButton(false, [toShop = options.toShop] { goToShop(toShop); }), at, options);
  }
  return &place(parent,
                rewardButton(true,
                             [vipLevel, claimed = options.claimed] {
                               if (vipLevel <= 0) return;
                               const VipRow* row = config::vip_fun_config().find(vipLevel);
                               // A level without a row, or a row without a gift, has nothing to
                               // check for room, and its request goes out unchecked.
                               const VipRewardRow* gift =
                                   row ? config::vip_reward_config().find(row->buy_reward_id) : nullptr;
                               if (gift && tellsRoomMissing(g_mainPlayer.CanPutGoodListToBag(gift->goods_list))) return;
                               resmng::sendGsData(gamesvr::packGetVipReward(vipLevel));
                               if (claimed) claimed();
                             }),
                at, options);
}

}  // namespace stockade
