/*
 * Plays both the player and the server against the mine's cave: packets go in through receive,
 * taps through the engine's input, and the checks read the texts in sight, the requests sent and
 * the shared state in mine and player. The cave is built once its replies have come, so most tests
 * begin with opened(), which opens, answers and throws away the opening requests. Much of what a
 * reply or a tap does shows on the next frame, hence the single frames before the checks, while
 * play() carries the clock past spinners, digs and cool-downs. The tests of records, gift times
 * and badges call plain functions and need no cave.
 */
#include "screens/mine/mine_screen.h"
#include <cstdlib>
#include <filesystem>

#include "config/tables/mine.h"
#include "config/tables/vip.h"
#include "protocol/mine/mine_action_packets.h"
#include "screens/mine/mine_friend_layer.h"
#include "screens/mine/mine_heap_layer.h"
#include "session/mine/dig_prices.h"
#include "session/village/repairs.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/screens/test_home_scene.h"
#include "village/view_model/vm_move_npc.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/navigation/to_village.h"
#include "widgets/pictures/spinner.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using namespace ::testing;

// In seconds and as doubles, so a division by a day keeps its fraction; whole-second packet fields
// need a cast.
constexpr double kHour = 3600;
constexpr double kDay = 24 * kHour;

class MineScreen : public TestHomeScene {
 protected:
  MineScreen() {
    // Level 20 is the least at which the friends' list and the gifts of bread are there; the tests
    // at level 19 show the other side.
    player.playerLv_ = 20;
    player.gem_ = 1000;
    enterHome();
    // Drops what entering the home sent, so that a test can compare the cave's own requests
    // exactly.
    takeSent();
  }

  // Follows the global pointer without a check, so it suits just those tests in which the cave
  // does open; where it must stay shut, showScreen is called directly.
  ui_mine_layer_t& open() {
    showScreen(to::Mine{});
    frames(1);
    return *ui_mine_layer_t::g_mineLayer;
  }
  // The three replies that the cave waits for.
  void answer(std::map<int, int> heaps = {{1, MINE_SMALL}}, std::vector<FoodCooldown> foods = {}, int bread = 0) {
    // The miner comes with the whole power of the player's VIP level at this moment, so a test
    // that wants another level sets it before answering.
    receive(MinerReply{0, kPlayerId, {1, 0, power(), 0}});
    MineHeapsReply reply{0, kPlayerId, {}};
    // The map goes from slot to kind, but the packet has the kind first: {1, MINE_SMALL} is sent
    // as {MINE_SMALL, 1}.
    for (const auto& [slot, kind] : heaps) reply.heaps.push_back({kind, slot});
    receive(reply);
    receive(MineFoodsReply{0, kPlayerId, bread, std::move(foods)});
  }
  ui_mine_layer_t& opened(std::map<int, int> heaps = {{1, MINE_SMALL}}, std::vector<FoodCooldown> foods = {},
                          int bread = 0) {
    ui_mine_layer_t& screen = open();
    answer(std::move(heaps), std::move(foods), bread);
    frames(1);
    // The five opening requests are dropped here, so a later takeSent sees what the test itself
    // caused.
    takeSent();
    return screen;
  }
  int power() const { return config::vip_fun_config().at(player.VipLevel).worker_power; }
  ui_mineheap_layer_t& field() const { return *ui_mineheap_layer_t::g_layer; }
  // There must be a heap in the slot. The point lies 3 to the right of the heap's place and 10
  // under it, inside the part of the picture that takes taps.
  void tapHeap(int slot) {
    engine().input().tap(field().heapNode(slot)->toWorld({3, -10}));
    frames(1);
  }
  void tapFood(int food) {
    engine().input().tap(field().foodButton(food)->worldBounds().center());
    frames(1);
  }
};

TEST_F(MineScreen, ShowsItsSpinnerAtTheFirstSecondAndOffersARetryOnTheEleventh) {
  ui_mine_layer_t& screen = open();
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_GET_PLAYER_STATE, C2S_GET_WORKER_STATE, C2S_GET_FOOD_STATE,
                                         C2S_GET_MINE_STATE, C2S_GET_SENDFOOD_INFO));
  // The steps add up to about 0.9, 1.1, 10.6 and 11.2 seconds after opening, so the checks stand
  // just before and just after the first and the eleventh second.
  play(0.9);
  EXPECT_FALSE(screen.waitingShown());
  play(0.2);
  EXPECT_TRUE(screen.waitingShown());
  play(9.5);
  EXPECT_FALSE(shows(text("ui_network_recvPtFailed")));
  play(0.6);
  EXPECT_TRUE(shows(text("ui_network_recvPtFailed")));
  tap(text("ui_network_ccLabelRetryStr"));
  // The retry asks for the heaps again, and replies that come after the timeout still build the
  // cave.
  EXPECT_THAT(takeSent<MineHeapsRequest>(), SizeIs(1));
  answer();
  frames(1);
  EXPECT_TRUE(screen.built());
  EXPECT_FALSE(screen.waitingShown());
}

// Another screen may hold the one shared spinner: the wait ends all the same.
TEST_F(MineScreen, TimesOutThoughTheSharedSpinnerIsBusy) {
  // Once the spinner has a place in the scene, createLoadingAction has none to give to the cave.
  scene().add(loadingAction::createLoadingAction(), kBoard.center());
  open();
  play(11.1);
  EXPECT_TRUE(shows(text("ui_network_recvPtFailed")));
  // Closing the question without a retry gives up the wait, and the cave goes with it.
  ui_sureLayer_t::g_layer->close();
  frames(1);
  EXPECT_FALSE(ui_mine_layer_t::g_mineLayer);
}

TEST_F(MineScreen, RepliesWithinASecondBuildItWithoutASpinner) {
  ui_mine_layer_t& screen = open();
  answer();
  frames(1);
  EXPECT_TRUE(screen.built());
  // Well past the first second, when the spinner would have come had the wait not ended with the
  // replies.
  play(2);
  EXPECT_FALSE(screen.waitingShown());
  EXPECT_TRUE(shows(text("ui_mine_help")));
}

// The screen asks for three sheets and its field for five, two of them the same, and both give them back at closing.
// The miner's figure asks for its own sheet too.
TEST_F(MineScreen, TheCaveAndItsFieldHoldTheirSheetsWhileOpen) {
  // The number is how many times a sheet is asked for in one opening. They add up to nine: three
  // for the screen, five for its field and one for the miner's figure, which makes the digger
  // sheet's second.
  const std::pair<std::string_view, int> sheets[] = {
      {"ui/gemstone_mine/gemstone_mine.plist", 2}, {"ui/gemstone_mine_2/gemstone_mine_2.plist", 2},
      {"ui/homeLayer/popup_menu.plist", 1},        {"effects/Friendship_mining.plist", 1},
      {"effects/work_upgrade.plist", 1},           {"model/digger.plist", 2}};
  // Pairs of running totals, times asked for and times given back. Closing raises the second
  // number and leaves the first, so the two together show that each request was returned.
  const auto counts = [&] {
    std::vector<std::pair<int, int>> counted;
    for (const auto& [sheet, uses] : sheets) {
      const std::string path = g_res_prefix + std::string(sheet);
      counted.emplace_back(resmng::plistCount(path), resmng::plistReturns(path));
    }
    return counted;
  };
  // Taken before the cave opens, because the home scene may have used the same sheets already; the
  // test compares growth, not bare totals.
  std::vector<std::pair<int, int>> expected = counts();
  ui_mine_layer_t& screen = opened();
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i].first += sheets[i].second;
  EXPECT_EQ(counts(), expected);
  screen.close();
  frames(1);
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i].second += sheets[i].second;
  EXPECT_EQ(counts(), expected);
}

TEST_F(MineScreen, ARepairingVillageKeepsItShut) {
  // One empty entry is enough to count as a repair going on.
  global::g_repairBuildingData.push_back({});
  showScreen(to::Mine{});
  frames(1);
  EXPECT_FALSE(ui_mine_layer_t::g_mineLayer);
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_objAttrLayer_repairBuilding_repair_busy_mine")));
}

// The books change at the reply; the field shows the fresh heap, the power and the reward when the dig ends.
// The strip of records says what it is for until the first record comes.
TEST_F(MineScreen, TheRecordsStripOfANewMineSaysWhatWillStandThere) {
  opened();
  EXPECT_TRUE(shows(text("ui_mine_no_records")));
  receive(MineRecordsReply{0, kPlayerId, {}, {{1000, 300, 0}}});
  frames(1);
  EXPECT_FALSE(shows(text("ui_mine_no_records")));
  EXPECT_TRUE(shows(text("ui_mine_dig_record_1", 300)));
}

TEST_F(MineScreen, ADigIsAskedForAfterItsDialogAndShownTwoSecondsAfterItsReply) {
  opened({{1, MINE_SMALL}, {2, MINE_SMALL}});
  tapHeap(1);
  EXPECT_TRUE(shows(text("ui_dig_mine_tips_title", text("ui_mine_type_small"))));
  tap(text("ui_okCancelLayer_ok"));
  // The yield does not fit in the vaults: the dig goes all the same once the player says so.
  EXPECT_THAT(takeSent<DigRequest>(), IsEmpty());
  tap(text("ui_mine_go_on"));
  EXPECT_THAT(takeSent<DigRequest>(), ElementsAre(Field(&DigRequest::heap, FieldsAre(MINE_SMALL, 1))));

  // Heap 1 is dug, and a middle heap takes its place in slot 7. The dig costs 1 power and 5 gems
  // and yields 300, so 1000 gems become 995 as soon as the reply is in, before a frame has run.
  receive(DigReply{DIG_DONE, kPlayerId, {MINE_SMALL, 1}, {MINE_MIDDLE, 7}, 1, 5, 300, 0});
  EXPECT_EQ(player.gem_, 995);
  frames(1);
  EXPECT_TRUE(field().isDigging());
  // Until the miner is done the field still shows the old heap, though the reply has named the new
  // one.
  EXPECT_TRUE(field().heapNode(1));
  EXPECT_FALSE(field().heapNode(7));
  tapHeap(2);
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_mine_is_digging_tips")));
  // Just past the two seconds that a dig lasts.
  play(2.1);
  EXPECT_FALSE(field().heapNode(1));
  EXPECT_TRUE(field().heapNode(7));
  EXPECT_THAT(tips.shown, Contains(text("ui_mine_small_mine_reward", 300)));
  EXPECT_THAT(takeSentIds(), Contains(C2S_GET_SENDFOOD_INFO));
}

// The field built anew from a heap state that comes in while the miner digs still waits for the dig to end.
TEST_F(MineScreen, AHeapStateDuringADigKeepsTheDigGoing) {
  opened({{1, MINE_SMALL}, {2, MINE_SMALL}});
  // The reply comes without a request from this test: the dig starts from the packet alone, so no
  // dialog has to be answered first.
  receive(DigReply{DIG_DONE, kPlayerId, {MINE_SMALL, 1}, {MINE_MIDDLE, 7}, 1, 5, 300, 0});
  frames(1);
  // This state already lacks heap 1, so the field is rebuilt while the dig that emptied the slot
  // is still playing.
  receive(MineHeapsReply{0, kPlayerId, {{MINE_SMALL, 2}, {MINE_MIDDLE, 7}}});
  frames(1);
  EXPECT_TRUE(field().isDigging());
  tapHeap(2);
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_mine_is_digging_tips")));
  EXPECT_FALSE(ui_sureLayer_t::g_layer);
  play(2.1);
  EXPECT_FALSE(field().isDigging());
  // The reward is still told, so the rebuilding has not lost the dig's ending.
  EXPECT_THAT(tips.shown, Contains(text("ui_mine_small_mine_reward", 300)));
  tapHeap(2);
  EXPECT_TRUE(shows(text("ui_dig_mine_tips_title", text("ui_mine_type_small"))));
}

// A visit begun while the miner still digs takes the heaps away, but not his spent power: it shows on the way back.
TEST_F(MineScreen, ThePowerADigSpentShowsAfterAVisitBegunWhileItWasDug) {
  ui_mine_layer_t& screen = opened({{1, MINE_SMALL}});
  const std::string full = std::to_string(power()), spent = std::to_string(power() - 1);
  // Without this the last check would pass even if the power were not written anywhere.
  ASSERT_TRUE(shows(full));
  receive(DigReply{DIG_DONE, kPlayerId, {MINE_SMALL, 1}, {MINE_MIDDLE, 7}, 1, 5, 300, 0});
  frames(1);
  screen.goToFriendMine({.playerId = 77, .name = "Bob", .playerLevel = 20, .isOnline = 1});
  // The friend's heaps arrive before the two seconds are over, so the dig ends while his field is
  // in view.
  receive(MineHeapsReply{0, 77, {{MINE_SMALL, 3}}});
  play(2.1);
  EXPECT_FALSE(field().heapNode(7)) << "our heap on the friend's field";
  screen.goBackToMyMine();
  receive(MineHeapsReply{0, kPlayerId, {{MINE_MIDDLE, 7}}});
  frames(1);
  EXPECT_TRUE(field().heapNode(7));
  EXPECT_TRUE(shows(spent));
  EXPECT_FALSE(shows(full));
}

// The picture stands on the foot of its button, 35 below the heap's place, and only its lower half takes taps.
TEST_F(MineScreen, AHeapIsTappedOnTheLowerHalfOfItsPictureBelowItsPlace) {
  opened({{1, MINE_SMALL}});
  const Rect picture = find("gemstone_mine/small.png")->worldBounds();
  const Point place = field().heapNode(1)->toWorld({});
  // World y grows upwards. From the point 35 below the heap's place, 0.175 of the picture's height
  // hangs further down: a picture 100 high would have its lower edge 52.5 below the place.
  EXPECT_NEAR(picture.y, place.y - 35 - 0.35 / 2 * picture.height, 1e-6);
  EXPECT_NEAR(picture.x, place.x - 0.47 * picture.width, 1e-6);
  const std::string question = text("ui_dig_mine_tips_title", text("ui_mine_type_small"));
  // Shares of the height counted from the lower edge, two on each side of the middle. A question
  // that opens is closed again, or it would catch the next tap.
  for (const auto& [share, asks] : {std::pair{0.05, true}, {0.45, true}, {0.55, false}, {0.95, false}}) {
    engine().input().tap({picture.center().x, picture.y + share * picture.height});
    frames(1);
    EXPECT_EQ(shows(question), asks) << share;
    if (asks) tap(text("iThinkAgain"));
  }
}

// A dig answered while the question is open spends power, and the next point costs more; the gems are held against
// the price that the question named.
TEST_F(MineScreen, TheGemsAreHeldAgainstThePriceThatTheQuestionNamed) {
  opened({{1, MINE_SMALL}});
  const int price = ui_mineheap_layer_t::calGemCost(MINE_SMALL);
  // Exactly the price named, so a single gem more would send the player to the shop.
  player.gem_ = price;
  tapHeap(1);
  mine::miner.leftPower -= 2;
  // Makes sure that the price did rise; otherwise the test could not tell the old price from the
  // new one.
  ASSERT_GT(ui_mineheap_layer_t::calGemCost(MINE_SMALL), price);
  tap(text("ui_okCancelLayer_ok"));
  EXPECT_FALSE(ui_sureLayer_t::g_layer) << "sent to the shop";
  EXPECT_TRUE(shows(text("ui_mine_gold_overflow")));  // The next check: the vaults are full.
}

// The yield does not fit in the vaults at any point here, so each earlier question also shows that
// its check comes before the one for gold room. Each step mends what stopped the one before it.
TEST_F(MineScreen, TheChecksRunVipGemsPowerAndGoldRoomInThatOrder) {
  opened({{1, MINE_LARGE}, {2, MINE_SMALL}});
  const auto tryToDig = [this](int slot) {
    tapHeap(slot);
    tap(text("ui_okCancelLayer_ok"));
  };
  tryToDig(1);
  EXPECT_TRUE(shows(text("ui_mine_vip_tips_title")));
  tap(text("iThinkAgain"));

  player.gem_ = 0;
  tryToDig(2);
  ASSERT_TRUE(ui_sureLayer_t::g_layer);  // To the shop.
  EXPECT_FALSE(shows(text("ui_mine_power_title")));
  ui_sureLayer_t::g_layer->close();
  frames(1);

  player.gem_ = 1000;
  mine::miner.leftPower = 0;
  tryToDig(2);
  EXPECT_TRUE(shows(text("ui_mine_power_title")));
  tap(text("iThinkAgain"));

  // One point is enough for a small heap, so the dig gets as far as the vaults and stops there,
  // still unsent.
  mine::miner.leftPower = 1;
  tryToDig(2);
  EXPECT_TRUE(shows(text("ui_mine_gold_overflow")));
  EXPECT_THAT(takeSent<DigRequest>(), IsEmpty());
}

TEST_F(MineScreen, AFriendsHeapsCannotBeDugAndTheWayBackShowsThePendingFreeDig) {
  // Set before the cave opens, so the field has the button from the start.
  mine::hasFreeDig = true;
  ui_mine_layer_t& screen = opened();
  EXPECT_TRUE(field().freeDigButton());
  // Last seen 30 hours ago, which is 30 / 24 = 1.25 days in the text checked below.
  const mineFriend bob{.playerId = 77,
                       .name = "Bob",
                       .playerLevel = 20,
                       .isOnline = 0,
                       .isSendBread = 1,
                       .lastOnlineTime = static_cast<int>(clock.wallSeconds() - 30 * kHour)};
  mine::friendList = {bob};
  screen.goToFriendMine(bob);
  EXPECT_THAT(takeSent<MineHeapsRequest>(), ElementsAre(Field(&MineHeapsRequest::playerId, 77)));
  receive(MineHeapsReply{0, 77, {{MINE_SMALL, 3}}});
  frames(1);
  EXPECT_TRUE(shows(text("ui_mine_title_content", "Bob")));
  EXPECT_TRUE(shows(text("ui_mine_last_online_time_day", 1.25)));
  // The button is hidden and not removed, which is why it can be asked for here and shown again on
  // the way back.
  EXPECT_FALSE(field().freeDigButton()->visible());
  tapHeap(3);
  EXPECT_FALSE(shows(text("ui_dig_mine_tips_title", text("ui_mine_type_small"))));
  ASSERT_TRUE(field().sendFoodButton());
  // A picture is taken just when the environment variable names a folder; the checks do not depend
  // on it.
  if (const char* folder = std::getenv("STOCKADE_SHOTS")) shot(std::filesystem::path(folder) / "mine_friend_mine.png");
  // This reply lists friend 78 alone, so the button for Bob, who is 77, must stay. It goes when
  // the next reply names him.
  receive(OneKeySendFoodReply{ONE_KEY_SEND_STORAGE_FULL, {78}, 0});
  EXPECT_TRUE(field().sendFoodButton()) << "Bob has had no bread yet";
  receive(SendFoodReply{SEND_FOOD_DONE, kPlayerId, 77, 10});
  EXPECT_FALSE(field().sendFoodButton());

  tap(text("ui_mine_back_my_mine"));
  EXPECT_TRUE(field().freeDigButton()->visible());
  EXPECT_FALSE(shows(text("ui_mine_title_content", "Bob")));

  // One who has never come to the mine was seen at no time at all.
  const mineFriend ann{.playerId = 78, .name = "Ann", .playerLevel = 20, .isOnline = 0, .isSendBread = 1};
  mine::friendList = {ann};
  screen.goToFriendMine(ann);
  receive(MineHeapsReply{0, 78, {{MINE_SMALL, 3}}});
  frames(1);
  EXPECT_TRUE(shows(text("ui_mine_title_content", "Ann")));
  EXPECT_FALSE(shows(text("ui_mine_last_online_time_today")));
  EXPECT_FALSE(shows(text("ui_mine_last_online_time_day", clock.wallSeconds() / kDay)));
}

TEST_F(MineScreen, FoodsStartTheirSweepFromTheTimeLeftAndBreadIsEatenWhole) {
  opened({}, {{FOOD_HOT_BREAD, 3600}, {FOOD_BREAD, 0}, {FOOD_DRUMSTICK, 0}, {FOOD_MEAT, 0}}, 7);
  // The whole cool-down is 4 hours and 1 hour is left, so 3 of 4 have passed and the sweep starts
  // at 75. The drumstick's reply below leaves all 4 hours, which gives 0.
  EXPECT_EQ(ui_mineheap_layer_t::cdTime(FOOD_HOT_BREAD), 4 * kHour);
  EXPECT_EQ(field().foodButton(FOOD_HOT_BREAD)->sweepPercent(), 75);
  EXPECT_FALSE(field().foodButton(FOOD_MEAT)->enabled());  // Above what VIP 0 may eat.
  tapFood(FOOD_BREAD);
  // One tap asks for all 7 loaves in a single request.
  EXPECT_THAT(takeSent<EatFoodRequest>(), ElementsAre(FieldsAre(FOOD_BREAD, 7)));
  // The tap alone, before any reply, sets the drumstick cooling too; the meat, which is shut to
  // this player, is passed over.
  EXPECT_TRUE(field().foodButton(FOOD_DRUMSTICK)->isOnCd());
  EXPECT_FALSE(field().foodButton(FOOD_MEAT)->isOnCd());

  receive(EatFoodReply{EAT_DONE, kPlayerId, 50, 1, {FOOD_DRUMSTICK, static_cast<int>(4 * kHour)}, 7});
  EXPECT_EQ(field().foodButton(FOOD_DRUMSTICK)->sweepPercent(), 0);
  EXPECT_EQ(player.gem_, 1000 - config::mine_food_config().at(FOOD_DRUMSTICK).gem_cost);
}

// The mine may close under a question of its own, as the back key does; the answer then finds nothing to do.
TEST_F(MineScreen, AQuestionThatOutlivesTheMineDoesNothing) {
  const std::function<void()> asks[] = {
      [this] { tapHeap(1); },
      [this] { tapFood(FOOD_DRUMSTICK); },
  };
  for (const auto& ask : asks) {
    // Opened anew for each question, since the pass before has closed the cave.
    ui_mine_layer_t& screen = opened({{1, MINE_SMALL}}, {{FOOD_HOT_BREAD, 0}, {FOOD_BREAD, 0}, {FOOD_DRUMSTICK, 0}});
    ask();
    screen.close();
    frames(2);
    // The field must really be gone before the answer is given, or the test would try nothing.
    ASSERT_FALSE(ui_mineheap_layer_t::g_layer);
    tap(text("ui_okCancelLayer_ok"));
    frames(1);
    EXPECT_THAT(takeSent<DigRequest>(), IsEmpty());
    EXPECT_THAT(takeSent<EatFoodRequest>(), IsEmpty());
  }
}

// Whoever owns the mine, his state is kept; only another player's tells when he was last seen.
TEST_F(MineScreen, TheOwnerStateOfAnotherPlayerTellsWhenHeWasLastSeen) {
  opened();
  const int now = static_cast<int>(clock.wallSeconds());
  receive(MineOwnerReply{0, {.id = 77, .name = "Bob", .lastOnlineTime = now - static_cast<int>(30 * kHour)}});
  frames(1);
  EXPECT_TRUE(shows(text("ui_mine_last_online_time_day", 1.25)));
  ASSERT_TRUE(mine::targetPlayer);
  EXPECT_EQ(mine::targetPlayer->name, "Bob");

  // The player's own state replaces Bob's in mine::targetPlayer, yet the label keeps Bob's 1.25
  // days: one hour ago would otherwise read as today.
  receive(MineOwnerReply{0, {.id = kPlayerId, .name = "Me", .lastOnlineTime = now - static_cast<int>(kHour)}});
  frames(1);
  EXPECT_EQ(mine::targetPlayer->id, kPlayerId);
  EXPECT_FALSE(shows(text("ui_mine_last_online_time_today")));
  EXPECT_TRUE(shows(text("ui_mine_last_online_time_day", 1.25)));

  // Someone online has no last time to tell, so the label goes away.
  receive(MineOwnerReply{0, {.id = 77, .name = "Bob", .lastOnlineTime = now, .isOnline = 1}});
  frames(1);
  EXPECT_FALSE(shows(text("ui_mine_last_online_time_day", 1.25)));
  // A reply with a code other than 0 changes nothing: the target is still the player from the
  // reply before.
  receive(MineOwnerReply{1});
  EXPECT_EQ(mine::targetPlayer->id, 77);
}

// The server says when the hot bread is ready again, but only the player's own mine shows it.
TEST_F(MineScreen, TheHotBreadPushEndsItsCoolDownOnlyAtHome) {
  ui_mine_layer_t& screen = opened({}, {{FOOD_HOT_BREAD, 3600}});
  // Used across the visit and the return, so it relies on the field keeping this button through
  // both.
  ui_cd_button_t& hotBread = *field().foodButton(FOOD_HOT_BREAD);
  const mineFriend bob{.playerId = 77, .name = "Bob", .playerLevel = 19, .isOnline = 1};
  screen.goToFriendMine(bob);
  // A push that comes during the visit is not saved up for the return: it takes a second one at
  // home to end the cool-down.
  receive(HotBreadReadyPush{0, kPlayerId});
  EXPECT_TRUE(hotBread.isOnCd());
  EXPECT_FALSE(field().sendFoodButton());  // Below level 20 a friend is given nothing.
  screen.goBackToMyMine();
  receive(HotBreadReadyPush{0, kPlayerId});
  EXPECT_FALSE(hotBread.isOnCd());
  EXPECT_TRUE(hotBread.enabled());
}

// By the level that the player had when the cave opened.
TEST_F(MineScreen, NoBreadSaysHowToGetSomeByThePlayersLevel) {
  player.playerLv_ = 19;
  opened();
  tapFood(FOOD_BREAD);
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_mine_how_to_get_bread_tips")));
  EXPECT_THAT(takeSent<EatFoodRequest>(), IsEmpty());
  EXPECT_FALSE(ui_mine_friend_layer_t::g_layer->friendListBg());  // Below level 20 there is no list.
  // Waits out the short cool-down that a tap starts for the foods, even with no bread to eat;
  // otherwise the second tap would fall into it.
  play(2.1);
  player.playerLv_ = 20;
  tapFood(FOOD_BREAD);
  // The same tip twice: reaching level 20 with the cave open does not change the advice.
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_mine_how_to_get_bread_tips"), text("ui_mine_how_to_get_bread_tips")));
}

TEST_F(MineScreen, ThirteenFriendsMakeThreePages) {
  opened();
  ui_mine_friend_layer_t& panel = *ui_mine_friend_layer_t::g_layer;
  panel.popupFriendList();
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_GET_FRIEND_LIST_MINE));
  MineFriendsReply reply;
  for (int i = 1; i <= 13; ++i) {
    reply.friends.push_back({.playerId = 100 + i,
                             .name = fmt::format("F{}", i),
                             .playerLevel = 20 + i % 2,
                             .isMutualFriend = 1,
                             .isSendBread = 1});
  }
  receive(reply);
  frames(1);
  // Three pages for 13 friends mean five or six on a page, so F7 cannot stand on the first.
  EXPECT_EQ(panel.pageCount(), 3);
  EXPECT_TRUE(shows("F1"));
  EXPECT_FALSE(shows("F7"));
}

// Until the list has come once, the gift asks for it, and then counts who may be given bread.
TEST_F(MineScreen, TheOneKeyGiftFetchesTheListFirst) {
  player.VipLevel = 3;
  opened();
  tap(text("ui_mine_one_key_send_food"));
  tap(text("ui_okCancelLayer_ok"));
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_GET_FRIEND_LIST_MINE));
  receive(MineFriendsReply{0,
                           {{.playerId = 5, .playerLevel = 19, .isMutualFriend = 1, .isSendBread = 1},
                            {.playerId = 6, .playerLevel = 25, .isMutualFriend = 1, .isSendBread = 1}}});
  // The friend at level 19 is left out and the one at level 25 counted, hence 1. The request goes
  // out on the list's arrival, with no second tap.
  EXPECT_THAT(takeSent<OneKeySendFoodRequest>(), ElementsAre(FieldsAre(FOOD_BREAD, 1)));
}

// The question takes every touch until it is answered; only the friends' tab goes before the dialogs.
TEST_F(MineScreen, AnOpenDigQuestionHoldsBackTheGiftButNotTheTab) {
  player.VipLevel = 3;
  opened();
  tapHeap(1);
  const std::string question = text("ui_dig_mine_tips_title", text("ui_mine_type_small"));
  ASSERT_TRUE(shows(question));
  // The button lies in view, but the tap must end at the dialog: the question stays and the gift's
  // own question does not come.
  tap(text("ui_mine_one_key_send_food"));
  EXPECT_TRUE(shows(question));
  EXPECT_FALSE(shows(text("ui_mine_one_key_send_title")));

  // The negative x puts the tap on the tab that sticks out to the left of the list. The request
  // for friends proves that it got through.
  engine().input().tap(ui_mine_friend_layer_t::g_layer->friendListBg()->toWorld({-22, 681.0 / 2}));
  frames(1);
  EXPECT_THAT(takeSentIds(), Contains(C2S_GET_FRIEND_LIST_MINE));
}

// A refused list leaves the list as it was, and the panel's spinner stops.
TEST_F(MineScreen, ARefusedListStopsItsSpinner) {
  opened();
  ui_mine_friend_layer_t::g_layer->popupFriendList();
  frames(1);
  // createLoadingAction gives nothing while the spinner is in use, so it serves as the probe here:
  // empty while the panel waits, filled once the refusal has let the spinner go.
  EXPECT_FALSE(loadingAction::createLoadingAction()) << "the one shared spinner turns in the panel";
  receive(MineFriendsReply{1});
  frames(1);
  EXPECT_TRUE(loadingAction::createLoadingAction());
  EXPECT_FALSE(mine::friendListLoaded);
}

TEST_F(MineScreen, ThePiecesThatPlayLeavesAloneStillWork) {
  opened({{1, MINE_SMALL}}, {{FOOD_DRUMSTICK, 600}, {FOOD_MEAT, 0}});
  ui_mineheap_layer_t& layer = field();
  EXPECT_FALSE(layer.isInGCD());
  // There is no bread here, and the tap still starts the common cool-down.
  tapFood(FOOD_BREAD);
  EXPECT_TRUE(layer.isInGCD());
  play(2.1);
  EXPECT_FALSE(layer.isInGCD());

  // The two checks go by the time left: 600 seconds keep the drumstick shut, and none opens the
  // meat.
  layer.drumstickBtnCDCheck();
  layer.meatBtnCDCheck();
  // In these setters true shuts the button and false opens it again.
  layer.setHotBreadBtnCD(true);
  layer.setBreadBtnCD(true);
  EXPECT_FALSE(layer.foodButton(FOOD_DRUMSTICK)->enabled());
  EXPECT_TRUE(layer.foodButton(FOOD_MEAT)->enabled());
  EXPECT_FALSE(layer.foodButton(FOOD_HOT_BREAD)->enabled());
  EXPECT_FALSE(layer.foodButton(FOOD_BREAD)->enabled());
  layer.setBreadBtnCD(false);
  EXPECT_TRUE(layer.foodButton(FOOD_BREAD)->enabled());

  // Kept to show that a refresh replaces the heaps around the miner but not his figure.
  const vm_move_npc_t* miner = &layer.minerFigure();
  mine::mineHeap = {{4, MINE_LARGE}, {5, MINE_FREE}, {17, MINE_SMALL}};  // Only one has a picture and a place.
  // Heap 1 from the opening goes, since the new state lacks it. MINE_FREE in slot 5 and the small
  // heap in slot 17 bring no node, so a kind and a slot are each tried as the one thing wanting.
  layer.refreshMineHeap();
  EXPECT_FALSE(layer.heapNode(1));
  EXPECT_TRUE(layer.heapNode(4));
  EXPECT_FALSE(layer.heapNode(5));
  EXPECT_FALSE(layer.heapNode(17));
  EXPECT_EQ(&layer.minerFigure(), miner);

  EXPECT_THAT(layer.createMineheapArea().children(), SizeIs(1));
  EXPECT_THAT(ui_mineheap_layer_t::createEatFoodAnimation(FOOD_MEAT).frames, SizeIs(6));
  // A food that is not known gives an animation without frames instead of failing.
  EXPECT_THAT(ui_mineheap_layer_t::createEatFoodAnimation(9).frames, IsEmpty());
  int taps = 0;
  // Both buttons are tapped directly, outside any scene, and add to one counter, so 2 means that
  // each ran its handler once.
  ui_mineheap_layer_t::createFoodButton("gemstone_mine/meat.png", [&] { ++taps; })->tap();
  ui_mineheap_layer_t::getInsideButton(
      "gemstone_mine/leg.png", "home_icon_2/smallItemGround.png", [&] { ++taps; }, "x")
      ->tap();
  EXPECT_EQ(taps, 2);

  mine::sendFoodInfo = {{.sendedTime = 1, .senderName = "Bob", .sendedNum = 1}};
  // Begun this late because the lines are compared exactly: anything logged earlier would spoil
  // the list.
  CapturedLog log;
  ui_mine_friend_layer_t& panel = *ui_mine_friend_layer_t::g_layer;
  panel.updatePlayerState();
  EXPECT_THAT(panel.createSendFoodInfoNode()->children(), SizeIs(1));
  EXPECT_THAT(log.lines,
              ElementsAre("ui_mine_friend_layer_t", HasSubstr("sendFoodsInfo data"), "1 time: 1 name: Bob num: 1"));
}

// The door is on the home map: with no HUD to open over, nothing opens.
TEST(MineDoor, WithoutTheHomeHudNothingOpens) {
  TestStage stage;
  EXPECT_FALSE(ui_mine_layer_t::onEnterMine());
  EXPECT_FALSE(ui_mine_layer_t::g_mineLayer);
}

// Gifts at 10, 12, 14 and 16 and digs at 11, 13 and so on to 25 make twelve records. The two
// oldest, 10 and 11, fall out, so the list starts at 12. It ends with the dig at 25, told by
// source 2 and index 7 in its own vector.
TEST(MineRecords, TheTenNewestOfGiftsAndDigsShowNewestLast) {
  std::vector<BreadGift> gifts;
  for (int i = 0; i < 4; ++i) gifts.push_back({.sendedTime = 10 + 2 * i});
  std::vector<DigRecord> digs;
  for (int i = 0; i < 8; ++i) digs.push_back({.time = 11 + 2 * i});
  const std::vector<MineRecordRef> shown = getTenLatestRecord(gifts, digs);
  ASSERT_THAT(shown, SizeIs(10));
  EXPECT_EQ(shown.front().time, 12);
  EXPECT_EQ(shown.back(), (MineRecordRef{25, 2, 7}));
}

TEST(MineRecords, GiftTimesAndVipBadges) {
  TestStage stage;
  constexpr int kNow = 1'000'000;
  // Each unit begins exactly at its limit: 59 is still seconds and 60 is one minute. The fraction
  // is kept, so 3599 seconds are 3599 / 60 minutes, and a time 30 seconds ahead of now counts as
  // 0.
  for (const auto& [ago, key, shown] : std::vector<std::tuple<int, std::string, double>>{
           {59, "ui_mine_send_food_time_sec", 59},
           {60, "ui_mine_send_food_time_min", 1},
           {3599, "ui_mine_send_food_time_min", 3599 / 60.0},
           {3600, "ui_mine_send_food_time_hour", 1},
           {86399, "ui_mine_send_food_time_hour", 86399 / 3600.0},
           {86400, "ui_mine_send_food_time_day", 1},
           {-30, "ui_mine_send_food_time_sec", 0},
       }) {
    EXPECT_EQ(giftTimeText(kNow - ago, kNow), text(key, shown)) << ago;
  }
  // Level 7 is held at badge 5. 102 shows as 2, without its hundred, while 100 gives 1 and not 0.
  for (const auto& [vip, badge] : std::vector<std::pair<int, int>>{{0, 0}, {7, 5}, {102, 2}, {100, 1}, {3, 3}}) {
    EXPECT_EQ(vipBadgeLevel(vip), badge) << vip;
  }
}

}  // namespace
}  // namespace stockade
