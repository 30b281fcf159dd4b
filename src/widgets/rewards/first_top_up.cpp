/*
 * Builds one button whose kind is picked once, from two global sets of activity ids: none if the
 * gift is already taken, a claim button if the activity is finished, else one that leads to the
 * shop. A tap on the claim button runs claim(), which checks the bag, records the id, sends the
 * request and books the goods, in that order. The choice is not made again when the sets change,
 * so the caller has to build the button anew to show another state.
 */
#include "widgets/rewards/first_top_up.h"

#include "config/tables/activities.h"
#include "session/account/profile.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "widgets/kit.h"
#include "widgets/navigation/over_home.h"

namespace stockade {
namespace {

constexpr Size kButton{200, 64};

// The gift is booked here, when the claim goes; the button goes with it, so that a second tap cannot book it again.
void claim(int activityId, Node& button) {
  // An activity without a row or without a reward pack leaves `reward` null: the room check and
  // the booking are skipped, and the request still goes.
  const ActivityRow* row = config::activities_config().find(activityId);
  const RewardPackRow* reward = row ? config::reward_config().find(row->reward) : nullptr;
  if (reward && !global::g_mainPlayer.canTake(reward->goods_list)) {
    return showColorTips(text("activation_code_backpack_is_full"));
  }
  global::activitesGetReward.insert(activityId);
  resmng::sendGsData(gamesvr::packGetGift(activityId));
  if (reward) global::g_mainPlayer.addBagItems(reward->goods_list);
  button.remove();
}

}  // namespace

void initBtn(Node& parent, int activityId, Point at, double scale, std::function<void()> onTopUp) {
  if (global::activitesGetReward.contains(activityId)) return;
  if (global::activitesFinished.contains(activityId)) {
    auto& button = parent.add(stockade::button(text("get_button_tips"), {}, {.size = kButton}), at);
    button.onTap([activityId, &button] { claim(activityId, button); });
    button.setScale(scale);
    return;
  }
  auto& button = parent.add(stockade::button(text("goto_recharge"),
                                             [onTopUp] {
                                               if (onTopUp) onTopUp();
                                               openShopByType(GOODS_TYPE_TREASURE);
                                             },
                                             {.size = kButton, .face = face::kOrange}),
                            at);
  button.setScale(scale);
}

}  // namespace stockade
