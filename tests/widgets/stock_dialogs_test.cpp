/*
 * Opens the dialogs that sell resources, goods, finished work and digs, presses their buttons on
 * the test stage and checks what they report and take. The fixture sets the global player and
 * miner to known values, and a FakeVillage holds the stocks. Answers arrive through one callback
 * that appends to a list, so tests can check both their order and that nothing was reported. The
 * mine's prices, the check for full storages and the clan castle's bubble are tested by direct
 * calls.
 */
#include "widgets/dialogs/stock_dialogs.h"

#include <gmock/gmock.h>

#include "config/formulas/gem_prices.h"
#include "config/tables/vip.h"
#include "config/text.h"
#include "foundation/time/clock.h"
#include "platform/storage/key_value_store.h"
#include "session/mine/dig_prices.h"
#include "session/mine/mine.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "session/village/seals.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/widgets/test_stage.h"
#include "widgets/bases/clan_bubble.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/navigation/to_shop.h"

namespace stockade {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using namespace ui_factory_t;

class StockDialogs : public testing::Test, protected TestStage {
 protected:
  // The globals outlive a test, so each one starts by setting those it counts on. Fifty gems pay a
  // price of 50 exactly and fall one short of 51.
  StockDialogs() {
    global::toOwnHome = global::isInHome = true;
    player.gem_ = 50;
    mine::miner = {.lv = 1, .leftPower = config::vip_fun_config().at(0).worker_power};
  }

  void pay() { tap("home_icon_2/jewel.png"); }
  void dismiss() { tap("home_icon_2/close.png"); }
  int gold() { return village.stocks[COST_GOLD].stored; }

  // A reference to the global itself, so what a test writes here is what the dialogs read.
  player_t& player = global::g_mainPlayer;
  FakeVillage village;
  std::vector<BuyResult> results;
  const BuyCallback report = [this](BuyResult result) { results.push_back(result); };
};

TEST_F(StockDialogs, GemsAreTakenOnlyForWhatIsBought) {
  // The rounds share one village and one purse, so the two refusals must leave both untouched for
  // the last to succeed. The village starts with 300 gold and has room for 1000: 701 would make
  // 1001, while 700 fills it exactly.
  const struct {
    int amount, price;
    BuyResult result;
    int goldAfter, gemsAfter;
  } cases[] = {
      {100, 51, BUY_RESULT_NO_GEM, 300, 50},
      {701, 50, BUY_RESULT_NO_STORAGE, 300, 50},
      {700, 50, BUY_RESULT_SUCCESS, 1000, 0},
  };
  for (const auto& purchase : cases) {
    createBuyResTipsWithString(COST_GOLD, "", "", purchase.amount, purchase.price, report);
    pay();
    // The exchange empties the list, so each round sees its own answer only.
    EXPECT_THAT(std::exchange(results, {}), ElementsAre(purchase.result));
    EXPECT_EQ(gold(), purchase.goldAfter);
    EXPECT_EQ(player.gem_, purchase.gemsAfter);
    EXPECT_EQ(shows("Enter shop"), purchase.result == BUY_RESULT_NO_GEM);
  }
}

TEST_F(StockDialogs, GoodsNeedRoomInTheBagAndAreChargedByTheServer) {
  // With no room in the bag the goods are refused; with one stack the same purchase goes through.
  for (const int stacks : {0, 1}) {
    player.bag_max_ = stacks;
    createBuyResTipsWithString(COST_GOODS, "", "", tGoods{kFireworksGoodsId, 1}, 50, report);
    pay();
  }
  EXPECT_THAT(results, ElementsAre(BUY_RESULT_NO_STORAGE, BUY_RESULT_SUCCESS));
  EXPECT_THAT(player.bag_, ElementsAre(tGoods{kFireworksGoodsId, 1}));
  // The price was 50, but the dialog leaves the player's gems as they were.
  EXPECT_EQ(player.gem_, 50);
}

TEST_F(StockDialogs, OnlyTheCloseButtonOfACancellableDialogReportsACancel) {
  createBuyResTipsWithValue(COST_ELIXIR, 10, report);
  // Opening this dialog after the first reports no cancel for the first, and with true as the last
  // argument closing it stays silent too.
  createBuyResTipsWithValue(COST_ELIXIR, 10, report, true);
  dismiss();
  createFinishUpgradeLayer("", "", 5, report);
  dismiss();
  EXPECT_THAT(results, IsEmpty());
  createBuyResTipsWithValue(COST_ELIXIR, 10, report);
  dismiss();
  EXPECT_THAT(results, ElementsAre(BUY_RESULT_CANCEL));
  // Gems cannot be the thing bought, so asking for them throws.
  EXPECT_THROW(createBuyResTipsWithValue(COST_GEMS, 10), ScriptError);
}

TEST_F(StockDialogs, TheShopPromptOpensTheGemPage) {
  std::optional<ShopCategory> opened;
  // The route catches the request for the shop while it is in scope, and notes the page instead of
  // opening a screen.
  const Route<to::Shop> shop([&](const to::Shop& to) {
    opened = to.category;
    return nullptr;
  });
  createIntoShopTips();
  tap("Enter shop");
  EXPECT_EQ(opened, GOODS_TYPE_TREASURE);
}

TEST_F(StockDialogs, DiggingChecksTheStorageBeforeAndAfterAndTakesNothing) {
  // 300 and 701 exceed 1000, so the refusal comes at once and no dialog opens.
  createBuyGoldTipsBuyDigMind(701, report);
  EXPECT_FALSE(ui_sureLayer_t::g_layer);
  createBuyGoldTipsBuyDigMind(700, report);
  pay();
  createBuyGoldTipsBuyDigMind(700, report);
  // One more gold while the dialog is open makes 301 + 700 = 1001, so the check made on paying
  // refuses what the check on opening let through.
  village.AddResource(COST_GOLD, 1);
  pay();
  EXPECT_THAT(results, ElementsAre(BUY_RESULT_NO_STORAGE, BUY_RESULT_SUCCESS, BUY_RESULT_NO_STORAGE));
  EXPECT_EQ(player.gem_, 50);
}

TEST_F(StockDialogs, DigsGrowDearerAsTheMinerTires) {
  EXPECT_EQ(mine::calGemWithCount(1), 5);
  // At a flat 5 gems ten digs would cost 50; the rise brings them to 105.
  EXPECT_EQ(mine::calGemWithCount(10), 105);
  EXPECT_EQ(mine::calGemWithCount(30), 615);
  EXPECT_EQ(mine::calGemByGold(8079), (mine::DigPrice{5, 1}));
  // A dig yields 8080, and an amount that reaches the yield already takes a second dig, while 8079
  // takes one.
  EXPECT_EQ(mine::calGemByGold(8080), (mine::DigPrice{10, 2}));
  EXPECT_DOUBLE_EQ(mine::calProductGold(MINE_SMALL), 8080);

  // Two digs already made raise the price of the next two from 10 gems to 20.
  mine::miner.leftPower -= 2;
  mine::miner.lv = 36;  // The product is just short of 10,880.
  EXPECT_EQ(mine::calGemByGold(10'879), (mine::DigPrice{20, 2}));
}

// The price follows the seconds as the work counts them: half a second past the hour is not yet within it.
TEST_F(StockDialogs, TheSealMakesTheLastHourOfWorkFree) {
  double secondsLeft = 3600.5;
  std::vector<int> paid;
  seals::g_tOpenSealTime[SEAL_FREE_FINISH] = 99;
  createFinishAndBuildLayer({[&] { return secondsLeft; }, [&](int gems) { paid.push_back(gems); }}, report);
  // Were the price already 0 here, the free one below would prove nothing.
  ASSERT_GT(global::calGemByTime(3600.5), 0);
  EXPECT_TRUE(shows(std::to_string(global::calGemByTime(3600.5))));
  secondsLeft = 3600;
  // The same dialog stays open: it reads the seconds again through its callback and changes the
  // price shown.
  play(1);
  EXPECT_TRUE(shows("0"));
  pay();
  EXPECT_THAT(paid, ElementsAre(0));
  EXPECT_THAT(results, ElementsAre(BUY_RESULT_SUCCESS));
}

TEST_F(StockDialogs, ARewardMayOverflowTheStoragesButNotTheBag) {
  std::string answers;
  const auto check = [&](const GoodsList& goods, int gold) {
    tools::checkResFull(
        goods, gold, 0, [&] { answers += "yes "; }, [&] { answers += "no "; });
  };
  // 300 and 700 fill the storage exactly, so the answer is yes without a question. With 750 there
  // are 50 too many, and the player is asked first.
  check({}, 700);
  check({}, 750);
  EXPECT_TRUE(shows(text("stroage_shortage") + "," + text("over_resources_discarded", "50 gold")));
  EXPECT_THAT(texts(), testing::Contains(testing::HasSubstr("room, so 50 gold")));
  tap("OK");
  player.bag_max_ = 0;
  check({{kFireworksGoodsId, 1}}, 750);
  EXPECT_TRUE(shows(text("bag_space_limit")));
  tap("OK");
  EXPECT_EQ(answers, "yes yes no ");
}

TEST_F(StockDialogs, TheClanBubbleFollowsTheCastleAndTheLastRequest) {
  // Nothing listens as a castle yet, so this call must come before the Castle below is built.
  EXPECT_FALSE(tools::checkClanObjSpace(true));
  struct Castle : Listening<ClanCastleListener> {
    int housingSpace() const override { return 10; }
    int castlesAtHome() const override { return 1; }
    void showBubble(const std::string& text) override { bubble = text; }
    void removeBubble() override { bubble.clear(); }
    void showRequestCoolDown(std::int64_t seconds) override { coolDowns.push_back(seconds); }
    // Starts filled, so that an empty bubble proves removeBubble() was called.
    std::string bubble = "old";
    std::vector<std::int64_t> coolDowns;
  } castle;
  EXPECT_FALSE(tools::checkClanObjSpace());
  EXPECT_EQ(castle.bubble, "");
  player.clanId_ = 3;
  EXPECT_TRUE(tools::checkClanObjSpace());
  // All 10 places of housing are taken now.
  player.castleArmyCapacity_ = 10;
  EXPECT_FALSE(tools::checkClanObjSpace());
  EXPECT_EQ(castle.bubble, "Full");

  VirtualClock clock;
  player.setBasicRoleInfo(7, "Ann", 1, 0);
  LocalStorage::localStorageSetItem("requestDonateTime", static_cast<double>(clock.now()));
  // The castle is told the seconds since the request, not those still to wait: after exactly the
  // cooling time it gets that full number. One second later the request has run out, so the castle
  // hears nothing and the stored time is removed.
  for (const int seconds : {config::requestDonateCoolingTime, 1}) {
    clock.advance(seconds);
    tools::checkClanObjSpace(true);
  }
  EXPECT_THAT(castle.coolDowns, ElementsAre(config::requestDonateCoolingTime));
  EXPECT_FALSE(LocalStorage::localStorageGetItem("requestDonateTime"));

  // A request stored ahead of the clock tells the castle the seconds as they stand, as its own resume does.
  constexpr int kAhead = 30;
  LocalStorage::localStorageSetItem("requestDonateTime", static_cast<double>(clock.now() + kAhead));
  tools::checkClanObjSpace(true);
  EXPECT_THAT(castle.coolDowns, ElementsAre(config::requestDonateCoolingTime, -kAhead));
}

}  // namespace
}  // namespace stockade
