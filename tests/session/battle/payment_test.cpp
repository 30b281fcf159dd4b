/*
 * Checks how a campaign fight or a levy is paid for: which payment comes next, how used stamina
 * returns with time, when a cached payment is booked, and what a refused levy gives back. The
 * functions read and write g_mainPlayer and two global request caches. restCount_ counts stamina
 * used, so a higher value means less is left. The table tests create a TestSession per case and
 * rely on it to start without the tickets and payments of the case before.
 */
#include <gmock/gmock.h>

#include <array>
#include <optional>

#include "config/text.h"
#include "protocol/battle/campaign_packets.h"
#include "session/battle/battle_state.h"
#include "session/battle/campaign.h"
#include "session/battle/payment.h"
#include "session/player/player.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using global::g_mainPlayer;
using testing::ElementsAre;

// The id of the item that pays for a fight; the bag lists it under the type "battle_count", by
// which the tests look it up.
constexpr int kTicket = 109;

TEST(Payment, StaminaThenATicketThenRisingGemsThenNothing) {
  struct Case {
    int used;
    int tickets;
    int gemPaymentsToday;
    int vipLevel;
    std::optional<EnterType> payment;
  };
  // A fight takes 5 stamina of 25: with 20 used it still fits, with 21 it would reach 26 and a
  // ticket is next. The ticket also pays when the day's gem payments are used up, and without a
  // VIP level the fifth gem payment is the last.
  const Case cases[]{
      {20, 1, 0, 0, ENTER_TYPE_STAMINA}, {21, 1, 0, 0, ENTER_TYPE_ITEM}, {21, 0, 0, 0, ENTER_TYPE_GEM},
      {25, 0, 4, 0, ENTER_TYPE_GEM},     {25, 0, 5, 0, std::nullopt},    {25, 1, 5, 0, ENTER_TYPE_ITEM},
      {25, 0, 5, 6, ENTER_TYPE_GEM},  // A VIP has more gem payments a day.
  };
  for (const Case& given : cases) {
    SCOPED_TRACE(testing::Message() << given.used << " used, " << given.tickets << " tickets, "
                                    << given.gemPaymentsToday << " paid today, VIP " << given.vipLevel);
    TestSession game;
    g_mainPlayer.restCount_ = given.used;
    g_mainPlayer.dailyExtraCount_ = given.gemPaymentsToday;
    g_mainPlayer.VipLevel = given.vipLevel;
    if (given.tickets > 0) g_mainPlayer.addBagItem(kTicket, given.tickets, GiftShow::kSilent);
    EXPECT_EQ(stamina::nextPayment(), given.payment);
    // The price rises by 2 with each gem payment of the day: 2 for the first, 10 after four. It is
    // quoted even where gems are not the next payment.
    EXPECT_EQ(stamina::purchasePrice(), 2 * (given.gemPaymentsToday + 1));
  }
}

TEST(Payment, OpeningTheScreenGivesBackThePeriodsThatHavePassed) {
  TestSession game;
  g_mainPlayer.restCount_ = 3;
  g_mainPlayer.needSecondsUpdate_ = game.clock.now() - 2500;
  // 2500 seconds hold two periods of 1200 and 100 seconds more. Two used points come back, and the
  // start moves on by whole periods so that the 100 seconds are not lost; the screen counts down
  // the other 1100.
  EXPECT_EQ(stamina::catchUp(), 100);  // The clock shows 18:20.
  EXPECT_EQ(g_mainPlayer.restCount_, 1);
  EXPECT_EQ(g_mainPlayer.needSecondsUpdate_, game.clock.now() - 100);

  // A clock that went back uses nothing up.
  g_mainPlayer.needSecondsUpdate_ = game.clock.now() + 5000;
  EXPECT_EQ(stamina::catchUp(), 0);
  EXPECT_EQ(g_mainPlayer.restCount_, 1);
}

TEST(Payment, TheResultBooksTheCachedPaymentOnceAndOnlyWhenItsGuardHolds) {
  struct Case {
    EnterType cached;
    bool skip;
    int used;
    std::array<int, 3> after;  // Used stamina, gem payments today, tickets.
  };
  const Case cases[]{
      {ENTER_TYPE_STAMINA, false, 20, {25, 0, 1}}, {ENTER_TYPE_STAMINA, false, 21, {21, 0, 1}},
      {ENTER_TYPE_GEM, false, 25, {25, 1, 1}},     {ENTER_TYPE_ITEM, false, 25, {25, 0, 0}},
      {ENTER_TYPE_STAMINA, true, 0, {0, 0, 1}},    {ENTER_TYPE_FREE, false, 0, {0, 0, 1}},
  };
  for (const Case& given : cases) {
    SCOPED_TRACE(testing::Message() << "type " << given.cached << (given.skip ? ", skipped" : ""));
    TestSession game;
    g_mainPlayer.restCount_ = given.used;
    g_mainPlayer.addBagItem(kTicket, 1, GiftShow::kSilent);
    global::sendRequestTypeCache = given.cached;
    global::isSkipCheckPhysicalPower = given.skip;
    // The second call must find the cache cleared. Otherwise the gem row would count 2 payments,
    // and the skipped row would book 5 stamina once its skip flag is gone.
    stamina::updateExpeditionData();
    stamina::updateExpeditionData();
    EXPECT_EQ((std::array{g_mainPlayer.restCount_, g_mainPlayer.dailyExtraCount_,
                          g_mainPlayer.getBagItemsFromType("battle_count").empty() ? 0 : 1}),
              given.after);
    EXPECT_EQ(global::sendRequestTypeCache, ENTER_TYPE_FREE);
    EXPECT_FALSE(global::isSkipCheckPhysicalPower);
  }
}

TEST(Payment, ARefusedLevyGivesBackWhatItTook) {
  TestSession game;
  game.logIn();
  g_mainPlayer.restCount_ = 23;
  g_mainPlayer.gem_ = 10;
  g_mainPlayer.addBagItem(kTicket, 1, GiftShow::kSilent);

  // With 23 used, 2 points are left, so the gem levy takes those 2 and not 5, along with 2 gems.
  stamina::doLevy(ENTER_TYPE_GEM);
  stamina::doLevy(ENTER_TYPE_ITEM);
  EXPECT_EQ(g_mainPlayer.restCount_, 25);  // A gem levy uses stamina too, as far as there is any.
  EXPECT_EQ(g_mainPlayer.gem_, 8);
  EXPECT_TRUE(g_mainPlayer.getBagItemsFromType("battle_count").empty());
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_REQUEST_LEVY, C2S_REQUEST_LEVY));

  // The reply carries a result and names no levy, so each refusal settles one of the two requests.
  // The refund is what was really taken: 25 goes back to 23, not to 20.
  game.receive(LevyReply{FLAG_REQUEST_LEVY_FAIL});
  game.receive(LevyReply{FLAG_REQUEST_LEVY_FAIL});
  EXPECT_EQ(g_mainPlayer.restCount_, 23);
  EXPECT_EQ(g_mainPlayer.gem_, 10);
  EXPECT_EQ(g_mainPlayer.dailyExtraCount_, 0);
  EXPECT_FALSE(g_mainPlayer.getBagItemsFromType("battle_count").empty());
  EXPECT_THAT(game.takeTips(), ElementsAre(text("pve_levy_fail"), text("pve_levy_fail")));

  // An answer that nothing asked for changes nothing.
  game.receive(LevyReply{FLAG_REQUEST_LEVY_FAIL});
  // A third refund would show here as 12.
  EXPECT_EQ(g_mainPlayer.gem_, 10);
}

}  // namespace
}  // namespace stockade
