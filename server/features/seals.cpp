// The redemption altar's seals, opened with gems for a week or a month.
#include <algorithm>
#include <limits>

#include "config/tables/vip.h"
#include "protocol/village/seal_packets.h"
#include "server/features/features.h"
#include "server/player/privileges_day.h"
#include "server/player/purse.h"

namespace stockade::server {
namespace {

// Sells seals for gems and tells the client how long each stays open. A seal's end is kept by its
// id in the player's privileges, and secondsLeft turns it into the one test of open or closed that
// the handlers and pushSeals share. Both handlers finish their checks, the gems among them, before
// they change anything; then they store the ends, reply and pay.
constexpr int kSecondsPerDay = 86400;
constexpr int kAllSeals = 0;  // The row of opening them all at once.

// Whatever is not short counts as long, here and in priceOf, so the handlers check the kind first.
int daysOf(int openKind) { return openKind == SEAL_OPEN_SHORT ? 7 : 30; }

int priceOf(const SealRow& row, int openKind) { return openKind == SEAL_OPEN_SHORT ? row.cost1 : row.cost2; }

// An end stored as far ahead as a double holds is told as the most seconds that an int holds.
int secondsLeft(const Privileges& privileges, int seal, int now) {
  const auto found = privileges.seals.find(seal);
  if (found == privileges.seals.end()) return 0;
  // Clamped before the cast, since converting a double beyond an int's range is undefined. An end
  // of 1000 gives 600 at time 400, and 0 at time 1200, which reads as closed.
  return static_cast<int>(std::clamp(found->second - now, 0.0, double{std::numeric_limits<int>::max()}));
}

std::vector<int> sealIds() {
  std::vector<int> ids;
  for (const SealRow& row : config::seal_config()) {
    if (row.type != kAllSeals) ids.push_back(row.type);
  }
  return ids;
}

void pay(Exchange& exchange, int gems) {
  Player& player = exchange.player();
  refuseUnless(amountOf(player, COST_GEMS) >= gems, "too few gems");
  // Qualified to mean the purse's pay(), not this one.
  server::pay(player, {COST_GEMS, gems});
  exchange.sendGems();
}

void onOpenSeal(Exchange& exchange, const OpenSealRequest& request) {
  const SealRow* row = config::seal_config().find(request.seal);
  refuseUnless(row && request.seal != kAllSeals, "there is no such seal", OpenSealReply{FLAG_OPEN_SEAL_FAIL_FOR_TIME});
  refuseUnless(request.openKind == SEAL_OPEN_SHORT || request.openKind == SEAL_OPEN_LONG, "no such term",
               OpenSealReply{FLAG_OPEN_SEAL_FAIL_FOR_TIME});
  Privileges& privileges = exchange.player().privileges;
  // An open seal is refused rather than lengthened, so a term already running is not overwritten.
  refuseUnless(secondsLeft(privileges, request.seal, exchange.now()) == 0, "the seal is open",
               OpenSealReply{FLAG_OPEN_SEAL_FAIL_FOR_TIME});
  const int price = priceOf(*row, request.openKind);
  // Checked here and not left to pay(), because the seal is stored and confirmed before pay()
  // runs, and its own refusal names no reply.
  refuseUnless(amountOf(exchange.player(), COST_GEMS) >= price, "too few gems",
               OpenSealReply{FLAG_OPEN_SEAL_FAIL_FOR_GEM});
  const int seconds = daysOf(request.openKind) * kSecondsPerDay;
  privileges.seals[request.seal] = exchange.now() + seconds;
  exchange.send(OpenSealReply{FLAG_OPEN_SEAL_SUCC, request.seal, seconds});
  pay(exchange, price);
}

// Opens every seal that is closed, and lengthens none that is open.
void onOpenAll(Exchange& exchange, const OneKeyOpenSealRequest& request) {
  refuseUnless(request.openKind == SEAL_OPEN_SHORT || request.openKind == SEAL_OPEN_LONG, "no such term",
               OneKeyOpenSealReply{FLAG_ONE_KEY_OPEN_SEAL_FOR_LEVEL});
  // The row of all has its own price, the same however many seals are closed.
  const int price = priceOf(config::seal_config().at(kAllSeals), request.openKind);
  refuseUnless(amountOf(exchange.player(), COST_GEMS) >= price, "too few gems",
               OneKeyOpenSealReply{FLAG_ONE_KEY_OPEN_SEAL_FOR_GEM});
  Privileges& privileges = exchange.player().privileges;
  for (const int seal : sealIds()) {
    if (secondsLeft(privileges, seal, exchange.now()) == 0) {
      privileges.seals[seal] = exchange.now() + daysOf(request.openKind) * kSecondsPerDay;
    }
  }
  exchange.send(OneKeyOpenSealReply{FLAG_ONE_KEY_OPEN_SEAL_SUCC});
  pay(exchange, price);
  // The reply above is given no times, so the new ones follow in this push.
  pushSeals(exchange);
}

}  // namespace

void pushSeals(Exchange& exchange) {
  const Privileges& privileges = todaysPrivileges(exchange);
  SealInfoReply reply;
  // A closed seal is sent as 0, not left out.
  for (const int seal : sealIds()) reply.secondsLeft[seal] = secondsLeft(privileges, seal, exchange.now());
  exchange.send(reply);
  exchange.send(SealExtraInfoPush{privileges.revivalSealUses, privileges.revengeSealUses});
}

void addSealRoutes(Routes& routes) {
  routes.on(C2S_ASK_SEAL_INFO, pushSeals);
  routes.on(onOpenSeal).orElse(OpenSealReply{FLAG_OPEN_SEAL_FAIL_FOR_TIME});
  routes.on(onOpenAll).orElse(OneKeyOpenSealReply{FLAG_ONE_KEY_OPEN_SEAL_FOR_LEVEL});
}

}  // namespace stockade::server
