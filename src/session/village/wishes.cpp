/*
 * Books the server's answers to communions with the goddess and reminds the player of unused free
 * ones. Single and repeated communions share one path, on which an accepted reply is first paid
 * for, then stored as the blessing, and then passed to the listeners. The reminder is separate: it
 * hangs on the home heartbeat and reads the free count that those replies and the server's push
 * keep up to date.
 */
#include "session/village/wishes.h"

#include <cstdint>

#include "config/tables/heroes.h"
#include "config/text.h"
#include "foundation/constants/stars.h"
#include "foundation/saturating.h"
#include "foundation/time/clock.h"
#include "session/analytics.h"
#include "session/listeners/progress.h"
#include "session/listeners/tips.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/heartbeat.h"
#include "session/player/identity.h"
#include "session/player/player.h"
#include "session/village/home.h"

namespace stockade::gamesvr {
namespace {

using global::g_mainPlayer;

// Saturated, so that a large count cannot overflow into a negative price.
int priceOf(int kind, int times) { return saturatedProduct(config::wish_comm_config().at(kind).cost, times); }

// Gems are taken by the server's own push.
void pay(int kind, int times) {
  // Each kind has its own purse: the free count, gold, gems or wish goods. The two kinds that cost
  // gold or gems are also reported to the statistics, with the price in the field of its currency.
  switch (kind) {
    case LADY_COMM_TYPE_1:
      ++global::nFreeWishCnt;
      return;
    case LADY_COMM_TYPE_2:
      // Gold is spent by adding a negative amount: at a cost of 500, three times book -1500.
      g_mainPlayer.AddResource(COST_GOLD, saturatedDifference(0, priceOf(kind, times)));
      return global::stat_god_wish(resmng::g_acc, times, 0, priceOf(kind, times));
    case LADY_COMM_TYPE_3:
      return global::stat_god_wish(resmng::g_acc, times, priceOf(kind, times), 0);
    case LADY_COMM_TYPE_4:
      return g_mainPlayer.removeBagItemById({g_mainPlayer.getBagItemCount().GoodsId, times});
  }
}

void applyCommunion(int result, const Communion& communion, const std::optional<CommunionRun>& run) {
  // A refused communion costs nothing, leaves the blessing as it was and is not passed on.
  if (result != 0) return showColorTips(text("gs_building_onGetLadyComm_error"));
  // A single communion carries no run and is paid for once.
  pay(communion.kind, run ? run->times : 1);
  // Only single communions are counted as promised.
  if (communion.kind == LADY_COMM_TYPE_4 && !run && global::ladyComm4count > 0) --global::ladyComm4count;
  // The blessing follows the reply even when her screen has closed meanwhile, so that it opens on the blessing as it
  // is.
  if (!global::homeData.isOther) global::homeData.tWish[communion.wish.ObjId] = communion.wish;
  // Told last, so that a screen which reads the purse or the blessing in its answer finds the new
  // values.
  Listeners<BlessListener>::notify(&BlessListener::ReceiveLadyComm, communion, run);
  progress::recordTarget(TARGET_TYPE_GOD_WISH, 0, 1);
}

void onGetLadyComm(const LadyCommReply& reply) { applyCommunion(reply.result, reply.communion, std::nullopt); }

void onGetMultiLadyComm(const MultiLadyCommReply& reply) { applyCommunion(reply.result, reply.communion, reply.run); }

void onSendWishData(const WishDataPush& push) {
  // The server's number replaces the local count, which pay raises by one between pushes.
  global::nFreeWishCnt = push.freeWishesUsed;
  Listeners<BlessListener>::notify(&BlessListener::ReceiveWishData, push.wishes, push.freeWishesUsed);
}

}  // namespace

Packet packLadyComm(int kind, int slot) { return encode(LadyCommRequest{kind, slot}); }
Packet packMultiLadyComm(int kind, int slot, int times) { return encode(MultiLadyCommRequest{kind, slot, times}); }

void addWishHandlers(HandlerTable& table) {
  table.on(onGetLadyComm);
  table.on(onGetMultiLadyComm);
  table.on(onSendWishData);
}

}  // namespace stockade::gamesvr

namespace stockade::wishes {
namespace {

// In seconds.
constexpr int kOnlineBeforeWishReminder = 180;
constexpr int kBetweenWishReminders = 5 * 3600;

constexpr int kWishReminderLevel = 25;
constexpr int kWishReminderPrompt = 21;

// Checks its conditions anew on each beat and keeps no state of its own; the time of the last
// reminder lives in the player record.
class FreeWishReminder final : public HeartbeatListener {
 public:
  void onHomeBeat() override {
    player_t& player = global::g_mainPlayer;
    const std::int64_t now = gameClock().now();
    // All four conditions must hold. After a login at 1000 the first reminder can come at 1180,
    // and after a reminder at 2000 the next at 20000.
    if (now - player.login_time < kOnlineBeforeWishReminder ||
        now - player.halo_prompt_time.get() < kBetweenWishReminders || global::nFreeWishCnt >= DAILY_FREE_WISH_COUNT ||
        player.getPlayerLevel() < kWishReminderLevel) {
      return;
    }
    player.onGamePrompt(PROMPT_GAME_CONTENT, 0, kWishReminderPrompt);
    // Without this, the next beat would prompt again.
    player.halo_prompt_time.set(now);
  }
};

}  // namespace

Subscription remindOfFreeWishes() {
  // Static, because the listener is registered by reference and has to outlive the subscription
  // that is handed out.
  static FreeWishReminder reminder;
  return Listeners<HeartbeatListener>::add(reminder);
}

}  // namespace stockade::wishes
