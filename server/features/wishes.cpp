// Communing with the goddess, free, for gold, for gems or for wish crystals, once or many times at once: each
// communion raises one of the player's three blessings, now and then by several times its usual experience.
#include <algorithm>

#include "config/tables/heroes.h"
#include "foundation/constants/stars.h"
#include "protocol/village/wish_packets.h"
#include "server/features/features.h"
#include "server/player/heroes_wishes.h"
#include "server/player/privileges_day.h"
#include "server/player/progress.h"
#include "server/player/purse.h"

namespace stockade::server {
namespace {

// Slots are numbered from 1, so 1, 2 and 3 are taken and 0 and 4 are refused.
constexpr int kSlots = 3;

// An unknown kind is refused here, so a caller gets a row that it may use without a check.
const WishCommunionRow& kindOf(int kind) {
  const WishCommunionRow* row = config::wish_comm_config().find(kind);
  refuseUnless(row, "there is no such communion");
  return *row;
}

// One draw decides among all three outcomes, the ratios laid end to end with the rarer-checked
// first. With ratio2 at 0.05 and ratio1 at 0.2, a draw of 0.03 gives exp times time2, 0.15 gives
// exp times time1, and 0.4 gives the plain exp.
int gainOf(const WishCommunionRow& kind, Random& random) {
  const double luck = random.real();
  if (luck < kind.ratio2) return kind.exp * kind.time2;
  if (luck < kind.ratio2 + kind.ratio1) return kind.exp * kind.time1;
  return kind.exp;
}

// Takes the price of the whole run at once or refuses. The calls to server::pay name the purse's
// function, not this one of the same name.
void pay(Exchange& exchange, const WishCommunionRow& kind, int times) {
  Player& player = exchange.player();
  switch (kind.type) {
    case LADY_COMM_TYPE_1:
      // A free communion is counted one at a time, so a run of several is refused even while free
      // ones are left.
      refuseUnless(times == 1 && player.today.freeWishes < DAILY_FREE_WISH_COUNT, "no free communion is left");
      ++player.today.freeWishes;
      return;
    case LADY_COMM_TYPE_2:
      return server::pay(player, {COST_GOLD, kind.cost * times});
    case LADY_COMM_TYPE_3:
      return server::pay(player, {COST_GEMS, kind.cost * times});
    case LADY_COMM_TYPE_4: {
      const std::optional<int> crystal = goodsWithEffect(player, "wish");
      refuseUnless(crystal, "the bag holds no wish crystal");
      return takeFromBag(player, {*crystal, times});
    }
  }
  // Each case above returns, so only a row of some other type comes here.
  refuseUnless(false, "there is no such communion");
}

struct Outcome {
  Communion communion;
  CommunionRun run;
};

// At most 32767 times, which the request can carry, so the price fits.
Outcome commune(Exchange& exchange, int kindId, int slot, int times) {
  refuseUnless(slot >= 1 && slot <= kSlots && times >= 1, "there is no such wish");
  Player& player = exchange.player();
  // Asked before the price is taken, so a wish that is already full costs nothing.
  refuseUnless(!isFull(player, slot), "the wish cannot rise further now");
  const WishCommunionRow& kind = kindOf(kindId);
  pay(exchange, kind, times);

  Outcome outcome{.communion = {.kind = kindId}, .run = {.times = times}};
  for (int time = 0; time < times; ++time) {
    const int gained = gainOf(kind, exchange.random());
    outcome.communion.gainedExp += gained;
    // The size of the gain decides, not the draw that gave it. The big bound is tested first, so a
    // gain that reaches both is counted once, as big.
    if (gained >= kBigCommunionGain) {
      ++outcome.run.bigCriticals;
    } else if (gained >= kSmallCommunionGain) {
      ++outcome.run.smallCriticals;
    }
    raiseWish(player, slot, gained);
  }
  // Read after the loop, so the answer shows the blessing as the whole run leaves it.
  outcome.communion.wish = wishOf(player, slot);
  return outcome;
}

void onCommune(Exchange& exchange, const LadyCommRequest& request) {
  const Outcome outcome = commune(exchange, request.kind, request.slot, 1);
  countTarget(exchange.player(), TARGET_TYPE_GOD_WISH, 0);
  exchange.send(LadyCommReply{0, outcome.communion});
  if (request.kind == LADY_COMM_TYPE_3) exchange.sendGems();
  countTask(exchange.player(), kBlessingTask);
}

void onCommuneMany(Exchange& exchange, const MultiLadyCommRequest& request) {
  // The kind is refused before commune, so nothing has been paid by then.
  refuseUnless(request.kind == LADY_COMM_TYPE_3 || request.kind == LADY_COMM_TYPE_4, "only gems and crystals go many");
  const Outcome outcome = commune(exchange, request.kind, request.slot, request.times);
  // A run counts once toward the goddess's target, however many times it communes, as the client counts it.
  countTarget(exchange.player(), TARGET_TYPE_GOD_WISH, 0);
  exchange.send(MultiLadyCommReply{0, outcome.communion, outcome.run});
  if (request.kind == LADY_COMM_TYPE_3) exchange.sendGems();
  countTask(exchange.player(), kBlessingTask);
}

}  // namespace

void addWishRoutes(Routes& routes) {
  routes.on(onCommune).orElse(LadyCommReply{1});
  routes.on(onCommuneMany).orElse(MultiLadyCommReply{1});
}

}  // namespace stockade::server
