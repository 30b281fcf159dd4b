#include "config/tables/goods.h"
#include "config/tables/rankings.h"
#include "foundation/constants/world.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_format.h"
#include "platform/storage/key_value_store.h"
#include "protocol/arena/arena_packets.h"
#include "protocol/battle/battle_start_packets.h"
#include "screens/arena/arena_logs.h"
#include "screens/arena/arena_rankings.h"
#include "screens/arena/arena_screen.h"
#include "screens/arena/points_exchange.h"
#include "session/battle/battle_state.h"
#include "session/friends/friends.h"
#include "session/net/connection_events.h"
#include "tests/support/screens/test_home_scene.h"
#include "tools/sight/sight.h"
#include "widgets/dialogs/goods_detail.h"
#include "widgets/navigation/to_battle.h"
#include "widgets/navigation/to_social.h"
#include "widgets/resources/sheets.h"
#include "widgets/text/labels.h"

namespace stockade {
namespace {

using namespace ::testing;

constexpr int kRival = 9;
// In seconds without a doing of the player's, after which the heartbeat takes the client offline.
constexpr double kIdleLimit = 300;

// Ranks 116 to 120, the player on the last place.
std::vector<ArenaRival> ladderWithPlayerAt(int ownRank, int playerId) {
  std::vector<ArenaRival> rivals;
  for (int rank = 116; rank <= 120; ++rank) {
    rivals.push_back({.playerId = rank == ownRank ? playerId : rank, .playerLevel = 10, .heroType = 1, .rank = rank});
  }
  return rivals;
}

class ArenaScreen : public TestHomeScene {
 protected:
  ArenaScreen() {
    enterHome();
    player.playerLv_ = 30;
  }

  ui_arena_t& open() {
    openScreen(to::Arena{});
    frames(1);
    return *ui_arena_t::g_layer;
  }
  void arrive(const std::vector<ArenaRival>& rivals) {
    receive(ArenaInfoReply{.freeTimes = 3, .rivals = rivals});
    play(1.5);
  }
  ArenaLadder& ladder() { return ui_arena_t::g_layer->ladder(); }
};

// The arena's own refresh goes out, but only the player's doings keep the line: left alone, the player goes offline.
TEST_F(ArenaScreen, ItsRefreshByItselfLeavesAnIdlePlayerToGoOffline) {
  open();
  arrive(ladderWithPlayerAt(120, player.playerId_));
  takeSentIds();
  play(ui_arena_t::kAutoUpdateSeconds + 1);
  EXPECT_THAT(takeSentIds(), Contains(C2S_GET_ARENA_BATTLE_INFO));
  EXPECT_FALSE(global::isOffline);
  play(kIdleLimit - ui_arena_t::kAutoUpdateSeconds + 2 * GS_HEART_INTER);
  EXPECT_TRUE(global::isOffline);
}

TEST_F(ArenaScreen, TheLadderDropsInThenPagesOverAndAnEmptyTopFiveStillLetsThePlayerBack) {
  open();
  EXPECT_TRUE(ladder().isLocked());  // Until the first list comes.
  arrive(ladderWithPlayerAt(120, player.playerId_));
  EXPECT_FALSE(ladder().isLocked());
  EXPECT_EQ(ladder().myRank(), 120);

  tap("arena/arena_page_arrow.png");
  receive(ArenaTopFiveReply{});
  play(1.5);
  EXPECT_EQ(ladder().shownPage(), kTopFivePage);
  EXPECT_FALSE(ladder().isLocked());
}

// The day's challenges begin at a third of the window; points that come after the arena has opened push nothing over
// their caption.
TEST_F(ArenaScreen, ThePointsStandAfterTheirCaptionHoweverLongTheyGrow) {
  open();
  arrive(ladderWithPlayerAt(120, player.playerId_));
  const std::optional<Sighting> today = lookFor(text("number_challenging_today"));
  ASSERT_TRUE(today);
  EXPECT_NEAR(today->area.x, kBoard.width / 3, 1);
  receive(ArenaInfoReply{.freeTimes = 3, .score = 26'000, .rivals = ladderWithPlayerAt(120, player.playerId_)});
  play(1.5);
  const std::optional<Sighting> caption = lookFor(text("theCurrentIntegral") + ":");
  const std::optional<Sighting> points = lookFor(groupedDigits(26'000));
  ASSERT_TRUE(caption && points);
  EXPECT_GE(points->area.x, caption->area.right());
}

// The reward ribbon grows with its word, which keeps the size of its type and stays between the ribbon's notches.
TEST_F(ArenaScreen, TheRewardWordKeepsItsTypeOnItsRibbon) {
  open();
  const std::optional<Sighting> ribbon = lookFor("arena/arena_reward_word.png");
  const std::optional<Sighting> word = lookFor(text("ui_arena_t_rewards"));
  ASSERT_TRUE(ribbon && word);
  EXPECT_NEAR(word->area.height, label(text("ui_arena_t_rewards"), 16)->height(), 1);
  EXPECT_GE(word->area.x, ribbon->area.x + 14);
  EXPECT_LE(word->area.right(), ribbon->area.right() - 14);
  EXPECT_GE(word->area.y, ribbon->area.y);
  EXPECT_LE(word->area.top(), ribbon->area.top());
}

// The village is not drawn while the arena covers it. A curtain that closes over the arena zooms out of it all the
// same, as only the raid-entry screen keeps it from doing.
TEST_F(ArenaScreen, TheVillageHidesWhileTheArenaIsOpen) {
  open();
  EXPECT_FALSE(map().visible());
  tap("home_icon_2/close.png");
  frames(1);
  EXPECT_FALSE(ui_arena_t::g_layer);
  EXPECT_TRUE(map().visible());

  open();
  const double zoom = home().getScale();
  scenes::landClose();
  frames(6);
  EXPECT_LT(home().getScale(), zoom);
}

// The arena asks for its sheets as it opens and gives each back as it closes: all but the blessing under the fixed
// root, in both editions.
TEST_F(ArenaScreen, TheArenaHoldsItsSheetsWhileItIsOpen) {
  for (const int channel : {1, 7}) {
    SCOPED_TRACE(channel);
    const ScopedPlatformFacts edition{{.channel = channel}};
    const std::vector<std::string> sheets{"res/ui/top/top.plist",       "res/ui/arena/arena.plist",
                                          "res/ui/vip/vip.plist",       "res/ui/homeLayer/popup_menu.plist",
                                          "res/ui/reward/reward.plist", g_res_prefix + "ui/blessing/blessing.plist",
                                          "res/blue_array.plist",       "res/green_array.plist",
                                          "res/white_array.plist",      "res/yellow_array.plist"};
    std::vector<std::pair<int, int>> before;
    for (const std::string& sheet : sheets) before.emplace_back(resmng::plistCount(sheet), resmng::plistReturns(sheet));
    open();
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      EXPECT_EQ(resmng::plistCount(sheets[i]), before[i].first + 1) << sheets[i];
      EXPECT_TRUE(resmng::isPlistLoaded(sheets[i])) << sheets[i];
    }
    tap("home_icon_2/close.png");
    frames(1);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      EXPECT_EQ(resmng::plistReturns(sheets[i]), before[i].second + 1) << sheets[i];
    }
  }
}

// Each new list replaces the figures that a running movement still holds.
TEST_F(ArenaScreen, RepliesDuringAMovementTakeOverFromIt) {
  open();
  arrive(ladderWithPlayerAt(120, player.playerId_));
  for (int reply = 0; reply < 3; ++reply) {
    receive(ArenaInfoReply{.rivals = ladderWithPlayerAt(119 - reply, player.playerId_)});
    play(0.3);
  }
  receive(ArenaInfoReply{});
  play(0.2);
  receive(ArenaInfoReply{.rivals = ladderWithPlayerAt(118, player.playerId_)});
  play(3);
  EXPECT_FALSE(ladder().isLocked());
  EXPECT_EQ(ladder().myRank(), 118);
}

// After a won challenge the old ladder shows the exchange of places before the new one pops in.
TEST_F(ArenaScreen, AReopenedArenaShowsTheExchangeOfPlacesAndForgetsTheOldLadder) {
  receive(ArenaInfoReply{.rivals = ladderWithPlayerAt(120, player.playerId_)});
  arena::preChallengeList = arena::canChallengeList;
  openScreen(to::Arena{.afterBattle = true});
  frames(1);
  receive(ArenaInfoReply{.rivals = ladderWithPlayerAt(118, player.playerId_)});
  ASSERT_TRUE(arena::exchangeData);
  EXPECT_THAT(*arena::exchangeData, FieldsAre(5, 3));
  EXPECT_TRUE(ladder().isLocked());
  play(5);
  EXPECT_FALSE(ladder().isLocked());
  EXPECT_THAT(arena::preChallengeList, IsEmpty());
  EXPECT_FALSE(arena::exchangeData);
  EXPECT_EQ(ladder().myRank(), 118);
}

TEST_F(ArenaScreen, AChallengeTakesTheSnapshotAndIsRefusedWhilePendingOrDuringTheSettlement) {
  ui_arena_t& arena = open();
  arrive(ladderWithPlayerAt(120, player.playerId_));
  takeSent();
  input().tap(ArenaLadder::placePoint(kChallengePage, 1) + Point{0, 20});
  play(0.2);
  tap("arena/arena_challenge_button.png");
  EXPECT_THAT(takeSent<ArenaBattleRequest>(), ElementsAre(FieldsAre(116, 116)));
  EXPECT_THAT(arena::preChallengeList, SizeIs(5));
  EXPECT_EQ(arena::freeTimes, 3);

  takeTips();
  tap("arena/arena_challenge_button.png");
  EXPECT_THAT(takeTips(), ElementsAre(text("has_been_requested_please_wait")));
  receive(ArenaBattleReply{FLAG_NO_TIMES});
  EXPECT_FALSE(arena.requestLock().isSet());
  EXPECT_THAT(arena::preChallengeList, IsEmpty());
}

// Only a rival chosen on the lowest place of the challenge page keeps the rankings shut; once the options hide, by a
// refresh or by the player's own figure, they open again.
TEST_F(ArenaScreen, TheRankingsOpenAgainOnceNoRivalOnTheLowestPlaceIsChosen) {
  ui_arena_t& arena = open();
  const auto choose = [this](int place) {
    input().tap(ArenaLadder::placePoint(kChallengePage, place) + Point{0, 20});
    play(0.2);
  };
  arrive(ladderWithPlayerAt(116, player.playerId_));
  choose(5);
  EXPECT_FALSE(arena.rankItem()->enabled());
  arrive(ladderWithPlayerAt(116, player.playerId_));
  EXPECT_TRUE(arena.rankItem()->enabled());

  arrive(ladderWithPlayerAt(120, player.playerId_));
  play(3);  // The old ladder runs off before the new one drops in.
  choose(5);
  EXPECT_EQ(ladder().touchedTag(), 5);
  EXPECT_TRUE(arena.rankItem()->enabled());
}

// Without a free challenge and with a cool-down running, a challenge is bought, the wait is ended, and then it goes
// out.
TEST_F(ArenaScreen, AChallengeWaitsForItsPurchaseAndItsClearedCoolDown) {
  player.gem_ = 100;
  open();
  receive(
      ArenaInfoReply{.freeTimes = 0, .challengeCoolingTime = 61, .rivals = ladderWithPlayerAt(120, player.playerId_)});
  play(1.5);
  takeSent();
  takeTips();
  input().tap(ArenaLadder::placePoint(kChallengePage, 1) + Point{0, 20});
  play(0.2);
  tap("arena/arena_challenge_button.png");
  EXPECT_THAT(takeTips(), Contains(text("ui_arena_t_short_challenge_num")));
  EXPECT_TRUE(shows(text("ui_arena_t_buy_challenge_content", 5)));
  tap(text("ui_okCancelLayer_ok"));
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_BUY_CHALLENGE_TIMES));
  receive(BuyChallengeReply{0, 1});
  EXPECT_EQ(player.gem_, 95);
  EXPECT_TRUE(shows(text("clear_cooldown_do_battle")));
  tap(text("ui_okCancelLayer_ok"));
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_CLEAR_CHALLENGE_CD));
  receive(ClearChallengeCdReply{0, 2});
  EXPECT_EQ(player.gem_, 93);
  EXPECT_THAT(takeSent<ArenaBattleRequest>(), ElementsAre(FieldsAre(116, 116)));
}

// The wait is ended without a question once the player has said so; the tick of the box is stored at once.
TEST_F(ArenaScreen, TheQuestionThatEndsTheWaitIsAskedUntilThePlayerTicksItsBox) {
  constexpr const char* kKey = "arenaChallengeCleanCoolintTimeDoNotPromptTheNext";
  player.gem_ = 100;
  LocalStorage::localStorageRemoveItem(kKey);
  open();
  receive(
      ArenaInfoReply{.freeTimes = 3, .challengeCoolingTime = 61, .rivals = ladderWithPlayerAt(120, player.playerId_)});
  play(1.5);
  takeSent();
  tap(text("clearCooling"));
  ASSERT_TRUE(shows(text("clear_cooldown_do_battle")));
  EXPECT_FALSE(shows("interface/tick.png"));
  tap("backpack_cell_bg.png");
  EXPECT_TRUE(shows("interface/tick.png"));
  EXPECT_EQ(LocalStorage::localStorageGetNumber(kKey), 1);
  tap(text("ui_okCancelLayer_cancel"));
  EXPECT_FALSE(shows(text("clear_cooldown_do_battle")));
  EXPECT_THAT(takeSentIds(), IsEmpty());

  tap(text("clearCooling"));
  EXPECT_FALSE(shows(text("clear_cooldown_do_battle")));
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_CLEAR_CHALLENGE_CD));
  LocalStorage::localStorageRemoveItem(kKey);
}

// The arena under the exchange shows the points that an exchange has left.
TEST_F(ArenaScreen, AnExchangeLowersThePointsThatTheArenaShows) {
  const ArenaExchangeRow& item = config::arena_exch_config().at(1);
  open();
  receive(
      ArenaInfoReply{.freeTimes = 3, .score = item.cost + 2'500, .rivals = ladderWithPlayerAt(120, player.playerId_)});
  play(1.5);
  EXPECT_TRUE(shows(groupedDigits(item.cost + 2'500)));
  receive(ArenaExchangeReply{0, item.id});
  EXPECT_TRUE(shows(groupedDigits(2'500)));
  EXPECT_FALSE(shows(groupedDigits(item.cost + 2'500)));
}

// The exchange list holds its own sheet and shows its own title bar and close button. An exchange books its goods at
// once, but their tips wait for the receipt's button, so that nothing plays over the receipt as it opens.
TEST_F(ArenaScreen, TheReceiptOpensClearAndItsButtonTellsWhatCame) {
  const auto& rows = config::arena_exch_config();
  const auto withGoods =
      std::ranges::find_if(rows, [](const ArenaExchangeRow& row) { return !row.goods_list.empty(); });
  ASSERT_NE(withGoods, rows.end());
  const tGoods goods = withGoods->goods_list.front();
  const std::string sheet = g_res_prefix + "ui/arena/arena_points_exchange.plist";
  open();
  arrive(ladderWithPlayerAt(120, player.playerId_));
  const int asked = resmng::plistCount(sheet);
  tap("arena/gift_box.png");
  frames(2);
  EXPECT_EQ(resmng::plistCount(sheet), asked + 1);
  EXPECT_TRUE(shows("arena_points_exchange/title.png"));
  EXPECT_TRUE(shows("arena_points_exchange/close.png"));

  takeTips();
  receive(ArenaExchangeReply{0, withGoods->id});
  frames(2);
  EXPECT_THAT(takeTips(), IsEmpty());
  EXPECT_THAT(player.bag_, Contains(Field(&tGoods::GoodsId, goods.GoodsId)));
  tap(text("ui_arena_point_sure"));
  frames(1);
  EXPECT_THAT(takeTips(),
              Contains(text("get_reward_tips_format", goods.GoodsNum, config::goods_config().at(goods.GoodsId).name)));
}

// The receipt's goods icon opens the detail as the list's does, with the count that came.
TEST_F(ArenaScreen, TheReceiptsGoodsIconTellsTheCountThatCame) {
  const auto& rows = config::arena_exch_config();
  const auto withGoods =
      std::ranges::find_if(rows, [](const ArenaExchangeRow& row) { return !row.goods_list.empty(); });
  ASSERT_NE(withGoods, rows.end());
  const tGoods goods = withGoods->goods_list.front();
  open();
  arrive(ladderWithPlayerAt(120, player.playerId_));
  tap("arena/gift_box.png");
  frames(2);
  receive(ArenaExchangeReply{0, withGoods->id});
  frames(2);
  ASSERT_TRUE(ui_arena_point_comfirm_t::g_layer);
  tap(config::goods_config().at(goods.GoodsId).icon_id + ".png");
  frames(1);
  ASSERT_TRUE(ui_goods_detail_t::g_layer);
  EXPECT_TRUE(shows(formatText("x%d", goods.GoodsNum)));
  EXPECT_FALSE(shows("x0"));
}

// While a popup is open, a tap outside it only closes it, also on one of the screen's buttons.
TEST_F(ArenaScreen, ATapOutsideAPopupOnlyClosesIt) {
  open();
  arrive(ladderWithPlayerAt(120, player.playerId_));
  takeSent();
  tap(text("ui_arena_t_more_battlelog_1"));
  ASSERT_TRUE(shows(text("ui_arena_t_more_battlelog_2")));
  tap("home_icon_2/rankingList.png");
  frames(1);
  EXPECT_FALSE(shows(text("ui_arena_t_more_battlelog_2")));
  EXPECT_FALSE(ui_arena_rank_t::g_layer);
  EXPECT_THAT(takeSentIds(), IsEmpty());
}

// A touch taken from the popup outside its box, as when the system takes the screen, closes it as an ended one does,
// and the challenge that waited on it is dropped.
TEST_F(ArenaScreen, ATouchCancelledOutsideAPopupClosesItAndDropsTheWaitingChallenge) {
  player.gem_ = 100;
  open();
  receive(
      ArenaInfoReply{.freeTimes = 3, .challengeCoolingTime = 61, .rivals = ladderWithPlayerAt(120, player.playerId_)});
  play(1.5);
  input().tap(ArenaLadder::placePoint(kChallengePage, 1) + Point{0, 20});
  play(0.2);
  tap("arena/arena_challenge_button.png");
  ASSERT_TRUE(shows(text("clear_cooldown_do_battle")));
  input().press(Point{8, 8});
  input().cancelTouches();
  frames(1);
  EXPECT_FALSE(shows(text("clear_cooldown_do_battle")));
  takeSent();
  receive(ClearChallengeCdReply{0, 2});
  EXPECT_THAT(takeSent<ArenaBattleRequest>(), IsEmpty());
}

// The points that a rank brings a day are an amount, grouped as the others are.
TEST_F(ArenaScreen, TheDailyPointsUnderAPlaceAreGrouped) {
  open();
  std::vector<ArenaRival> rivals = ladderWithPlayerAt(120, player.playerId_);
  rivals.front().rank = 1;
  arrive(rivals);
  EXPECT_TRUE(shows("+" + groupedDigits(config::arenaPointsOfRank(1))));
  EXPECT_GE(config::arenaPointsOfRank(1), 1000);
}

TEST_F(ArenaScreen, FromTheSettlementToMidnightChallengesAreRefused) {
  constexpr int kToTenSecondsToMidnight = (11 * 60 + 59) * 60 + 50;  // From noon.
  global::timeError = kToTenSecondsToMidnight;
  ui_arena_t& arena = open();
  arrive(ladderWithPlayerAt(120, player.playerId_));
  EXPECT_TRUE(arena.isInStatistical());
  takeSent();
  takeTips();
  input().tap(ArenaLadder::placePoint(kChallengePage, 1) + Point{0, 20});
  play(0.2);
  tap("arena/arena_challenge_button.png");
  EXPECT_THAT(takeTips(), ElementsAre(text("in_statistical") + "," + text("please_try_again_later_zero")));
  EXPECT_THAT(takeSent<ArenaBattleRequest>(), IsEmpty());
  play(12);  // Past midnight.
  EXPECT_FALSE(arena.isInStatistical());
  EXPECT_GT(arena.countdownSec(), 86'000);
  global::timeError = 0;
}

// The log stands oldest first; the strip shows the newest at the top, as many as fit.
TEST_F(ArenaScreen, TheStripShowsTheThreeNewestLines) {
  open();
  std::vector<ArenaLogLine> log;
  for (int line = 1; line <= 5; ++line) {
    log.push_back({.time = line,
                   .sourceId = player.playerId_,
                   .battleType = ARENA_SOURCE_CHALLENGED,
                   .otherId = kRival,
                   .otherName = formatText("Rival%d", line),
                   .challengeIndex = line});
  }
  receive(ArenaInfoReply{.rivals = ladderWithPlayerAt(120, player.playerId_), .log = log});
  play(1.5);
  for (const char* shown : {"Rival5", "Rival4", "Rival3"}) EXPECT_TRUE(shows(shown)) << shown;
  EXPECT_FALSE(shows("Rival2"));
}

TEST_F(ArenaScreen, RankingsOpenedAgainWithinFiveMinutesAskForNothing) {
  const std::string sheet = g_res_prefix + "ui/chat/new_chat_2.plist";
  const int asked = resmng::plistCount(sheet);
  const int returned = resmng::plistReturns(sheet);
  open();
  takeSent();
  tap("home_icon_2/rankingList.png");
  EXPECT_EQ(resmng::plistCount(sheet), asked + 1);
  EXPECT_THAT(takeSent<ArenaRankPageRequest>(), ElementsAre(FieldsAre(1)));
  receive(ArenaRankPageReply{1, 1, {{.playerId = kRival, .rank = 1, .playerName = "Bob"}}});
  EXPECT_TRUE(shows("Bob"));
  EXPECT_THAT(takeSentIds(), IsEmpty());
  ui_arena_rank_t::g_layer->close();
  frames(1);
  EXPECT_EQ(resmng::plistReturns(sheet), returned + 1);
  advance(200);
  takeSent();
  tap("home_icon_2/rankingList.png");
  EXPECT_THAT(takeSentIds(), IsEmpty());
  EXPECT_TRUE(shows("Bob"));
}

// The ranking by rank is the only one shown, under its one tab: a page of the ranking by points is kept, shows
// nothing and asks for no more, and nothing on the screen asks for that ranking.
TEST_F(ArenaScreen, TheRankingsShowTheRankingByRankAloneAndKeepThePointsPagesUnseen) {
  open();
  takeSent();
  tap("home_icon_2/rankingList.png");
  EXPECT_THAT(takeSent<ScoreRankPageRequest>(), IsEmpty());
  EXPECT_TRUE(shows(text("ui_arena_rank_t_Athletics_rank")));
  // The window's wood carries the tab and the close button and no title.
  EXPECT_FALSE(shows(text("ui_arena_rank_t_title")));
  receive(ArenaRankPageReply{1, 1, {{.playerId = kRival, .rank = 1, .playerName = "Bob"}}});
  receive(ScoreRankPageReply{1, 2, {{.playerId = kRival + 1, .rank = 1, .playerName = "Cid"}}});
  EXPECT_TRUE(shows("Bob"));
  EXPECT_FALSE(shows("Cid"));
  EXPECT_THAT(takeSentIds(), IsEmpty());
  EXPECT_THAT(global::arenaCredits.pages.at(1).data, ElementsAre(Field(&ArenaRankedPlayer::playerName, "Cid")));

  // Asked for, the ranking by points is fetched as the one by rank is: its first missing page.
  arena::requestArenaCreditsData();
  EXPECT_THAT(takeSent<ScoreRankPageRequest>(), ElementsAre(FieldsAre(2)));
}

// The player's actions open at the end of another player's name; his own row opens nothing.
TEST_F(ArenaScreen, ARankingRowOpensThePlayersActionsAtTheEndOfHisName) {
  std::optional<to::PlayerActions> asked;
  const Route<to::PlayerActions> popup([&](const to::PlayerActions& to) {
    asked = to;
    return Ref<Node>();
  });
  open();
  tap("home_icon_2/rankingList.png");
  receive(ArenaRankPageReply{1,
                             1,
                             {{.playerId = kRival, .playerLevel = 20, .rank = 2, .playerName = "Bob"},
                              {.playerId = player.playerId_, .playerLevel = 30, .rank = 1, .playerName = "Ann"}}});
  frames(1);
  tap("Ann");
  EXPECT_FALSE(asked);
  const Rect name = find("Bob")->worldBounds();
  tap("Bob");
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->playerId, kRival);
  EXPECT_NEAR(asked->at.x, name.right(), 0.5);
  EXPECT_NEAR(asked->at.y, name.center().y, 2);
}

TEST_F(ArenaScreen, TheRankingsButtonIsLargerWhereTheHudDrawsLargerButtons) {
  const auto widthOfButton = [this] {
    open();
    const double width = find("home_icon_2/rankingList.png")->worldBounds().width;
    ui_arena_t::g_layer->close();
    frames(1);
    return width;
  };
  double onTablet = 0;
  {
    const ScopedPlatformFacts tablet({.tablet = true});
    onTablet = widthOfButton();
  }
  EXPECT_NEAR(widthOfButton(), 1.2 * onTablet, 0.01);
}

// Only a visit that went ahead brings the player back to the arena afterwards.
TEST_F(ArenaScreen, AVisitRefusedOnTheSpotLeavesNoWayBackToTheArena) {
  open();
  arrive(ladderWithPlayerAt(120, player.playerId_));
  tap("arena/arena_page_arrow.png");
  receive(ArenaTopFiveReply{.rivals = {{.playerId = kRival, .playerLevel = 40, .heroType = 2, .rank = 1}}});
  play(3);
  global::g_canHelpFriendID = kRival;  // The village on show.
  input().tap(ArenaLadder::placePoint(kTopFivePage, 1) + Point{0, 20});
  play(0.2);
  tap("arena/arena_visit_button.png");
  EXPECT_FALSE(global::isReopenArenaLayer);
  global::g_canHelpFriendID = 0;
  tap("arena/arena_visit_button.png");
  EXPECT_TRUE(global::isReopenArenaLayer);
}

// The count runs only while a request is pending and is not set back by the next one.
TEST(RequestLock, ARequestRefusedAfterThreeSecondsLeavesFiveForTheNext) {
  RequestLock lock;
  lock.set();
  for (int second = 0; second < 3; ++second) lock.tick();
  lock.clear();  // Refused after three seconds.
  lock.tick();   // Nothing pending: the count stands.
  lock.set();
  for (int second = 0; second < 4; ++second) lock.tick();
  EXPECT_TRUE(lock.isSet());
  lock.tick();
  EXPECT_FALSE(lock.isSet());
  // Run out, it starts again from the full count.
  lock.set();
  for (int second = 0; second < RequestLock::kSeconds - 1; ++second) lock.tick();
  EXPECT_TRUE(lock.isSet());
  lock.tick();
  EXPECT_FALSE(lock.isSet());
}

class ArenaLogLines : public TestHomeScene {};

std::string joined(const std::vector<LogPiece>& pieces) {
  std::string line;
  for (const LogPiece& piece : pieces) line += piece.text + "|";
  return line;
}

TEST_F(ArenaLogLines, EachCaseHasItsWords) {
  const int own = player.playerId_;
  struct Case {
    arenaLogData line;
    ArenaPage page;
    std::vector<std::string> keys;  // The texts that the line holds, in order.
  };
  const std::vector<Case> cases{
      {{.challengerId = own, .againstName = "Bob", .isChallengeWin = 1, .challengerRank = 998},
       kChallengePage,
       {"ui_arena_t_self_challenge_time", "ui_arena_t_you_victory_challenge"}},
      {{.challengerId = own, .againstName = "Bob"}, kChallengePage, {"ui_arena_t_you_challenge_fails"}},
      {{.challengerId = kRival, .againstId = own, .isChallengeWin = 1, .againstRank = -997},
       kChallengePage,
       {"ui_arena_t_you_challenge_defend_fail"}},
      {{.challengerId = kRival, .againstId = own}, kChallengePage, {"ui_arena_t_you_challenge_defend_victory"}},
      {{.challengerId = own, .isChallengeWin = 1, .challengerRank = 1},
       kTopFivePage,
       {"ui_achieve_t_challenge", "ui_arena_t_challenge_get_rank_throne1"}},
      {{.challengerId = kRival, .isChallengeWin = 1}, kTopFivePage, {"ui_arena_t_challenge_get_rank_throne3"}},
      {{.challengerId = kRival, .rankChange = ARENA_RANK_FELL}, kTopFivePage, {"ui_arena_t_need_continue_efforts"}},
  };
  for (const Case& entry : cases) {
    const std::string line = joined(getLabelCfg(entry.line, entry.page));
    for (const std::string& key : entry.keys) EXPECT_THAT(line, HasSubstr(formatText(text(key), ""))) << key;
  }
  EXPECT_THAT(joined(getLabelCfg(cases[2].line, kChallengePage)), HasSubstr("|997|"));
}

TEST_F(ArenaLogLines, ARewardTextSpansItsTierFromItsLastRow) {
  const auto [ranks, rewards] = getArenaRewardStr(3);  // Ranks 4 and 5.
  EXPECT_EQ(ranks, text("the_sword_rank_ext", 4, 5) + ":");
  const ArenaRankRow& first = config::arena_rank_config().at(4);
  const ArenaRankRow& last = config::arena_rank_config().at(5);
  EXPECT_THAT(rewards, StartsWith(formatText("%'d~%'d", *last.resources.gold, *first.resources.gold) +
                                  text("ui_buy_tips_gold")));
  EXPECT_EQ(getArenaRewardStr(1).first, text("the_sword_rank", 1) + ":");
}

// In the whole log the line between two lines lies as far below the middle line as the words are high.
TEST_F(ArenaLogLines, TheLineUnderALogLineLiesTheWordsHeightBelowItsMiddle) {
  constexpr Size kCell{700, 65};
  const Ref<Node> node = newBattlelogCellNode({.challengerId = kRival, .challengerName = "Bob", .againstName = "Cid"},
                                              kChallengePage, {.cell = kCell, .separator = true}, [](int) {});
  const auto& parts = node->children();
  ASSERT_EQ(parts.size(), 3u);  // The link, the words and the line.
  const Node& words = *parts[1];
  EXPECT_NEAR(parts[2]->y(), kCell.height / 2 - words.scaledSize().height, 0.01);
  EXPECT_NEAR(words.x(), 20, 0.01);
}

// A tier's row is at least a base row high, taller for more lines, and measured once.
TEST_F(ArenaLogLines, ARewardRowIsAtLeastSeventyHighAndKeepsItsHeight) {
  arenaRankNodeHeight.clear();
  // The best tier brings gold, elixir and three goods: six lines of words.
  const double first = getCellHeight(1);
  EXPECT_GT(first, 70);
  EXPECT_NEAR(first, measureText(getArenaRewardStr(1).second, {.size = 20}).height + 20, 0.01);
  arenaRankNodeHeight[1] = 123;
  EXPECT_EQ(getCellHeight(1), 123);
  arenaRankNodeHeight.clear();
}

TEST(PointsExchange, RowsNeedTheirRankTheirLevelOrTheirPoints) {
  const ArenaExchangeRow priced{.id = 1, .cost = 100};
  const ArenaExchangeRow forRank{.id = 3, .need_rank = 500};
  EXPECT_TRUE(canExchange(priced, std::nullopt, 1, 100));
  EXPECT_FALSE(canExchange(priced, std::nullopt, 1, 99));
  EXPECT_FALSE(canExchange(forRank, std::nullopt, 30, 0));  // An unknown rank counts as none.
  EXPECT_FALSE(canExchange(forRank, 1, 29, 0));
  EXPECT_TRUE(canExchange(forRank, 500, 30, 0));
  EXPECT_FALSE(canExchange(forRank, 501, 30, 0));
}

TEST(ArenaRankings, OnlyTheUnbrokenPagesFromTheFirstShowBestLast) {
  PagedCache<ArenaRankedPlayer> cache;
  cache.update({{.rank = 2}, {.rank = 1}}, 1, 3);
  cache.update({{.rank = 6}, {.rank = 5}}, 3, 3);
  std::vector<int> ranks;
  for (const ArenaRankedPlayer& row : gnerateArenaRankData(cache)) ranks.push_back(row.rank);
  EXPECT_THAT(ranks, ElementsAre(2, 1));
  cache.update({{.rank = 4}, {.rank = 3}}, 2, 3);
  ranks.clear();
  for (const ArenaRankedPlayer& row : gnerateArenaRankData(cache)) ranks.push_back(row.rank);
  EXPECT_THAT(ranks, ElementsAre(6, 5, 4, 3, 2, 1));
}

}  // namespace
}  // namespace stockade
