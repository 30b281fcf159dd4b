/*
 * Sends star replies to a session and checks the player's booth, bag, worn stars, stargazers and
 * locks. Some replies carry only a star id, so the handler takes the places from the indexes that
 * g_mainPlayer kept when the request was made; the tests set these by hand. When a screen or the
 * record does not fit the reply, the handler asks the server again for the lists. Fake listeners
 * stand in for the screens and the report service and are heard as soon as they are constructed.
 */
#include "foundation/diagnostics/error_reports.h"
#include "foundation/diagnostics/log.h"
#include "protocol/stars/star_packets.h"
#include "session/stars/star_requests.h"
#include "tests/session/features/at_home.h"

namespace stockade {
namespace {

using StarReplies = AtHome;

// Shows other stars than the record at every place, or, told so, nothing of the record at all.
struct OutOfStepScreen : Listening<StarEquipListener> {
  void updatedBatchNode() override { ++redrawn; }
  // The answer is what tells the handler how far the screen agrees with the record, so setting
  // this one field selects the branch under test.
  Move moveStar(int, int, int, int) override { return answer; }
  void slideBack(int, int) override {}
  void closeStarEquipment() override { closed = true; }

  Move answer = Move::kRedraw;
  int redrawn = 0;
  bool closed = false;
};

// Keeps the label and the text from "errorInfo:" on, since what comes before it is not under test.
// A report without that word would make substr throw, because find then returns npos.
struct FakeReportService : Listening<ErrorReportHost> {
  Identity identity() const override { return {}; }
  void appendToErrorLog(const std::string&) override {}
  void uploadErrorReport(const std::string& report, const std::string& label) override {
    reports.push_back(label + ": " + report.substr(report.find("errorInfo:")));
  }
  void loseConnection() override {}

  std::vector<std::string> reports;
};

TEST_F(StarReplies, ADivinationUsesUpItsStargazerBeforeItOpensOne) {
  // Puts the session in the state that a sent request leaves, with level and lock set, and checks
  // that whatever the answer is, the lock is released.
  const auto divine = [this](int level, const DivineReply& reply) {
    g_mainPlayer.Divine = level;
    g_mainPlayer.DivineLock = true;
    game.receive(reply);
    EXPECT_FALSE(g_mainPlayer.DivineLock);
  };
  divine(1, {FLAG_S2C_DIVINE_SUCC, 2, 10, 1});
  // Stargazer 2 is used and opened by the same reply. Were it opened first and used up afterwards,
  // it would end closed.
  divine(2, {FLAG_S2C_DIVINE_SUCC, 2, 11, 1});
  EXPECT_THAT(g_mainPlayer.Stargazers, ElementsAre(true, true, false, false, false));
  // A full booth adds no star, yet stargazer 2 is used up all the same, which leaves 1 as the last
  // open one.
  divine(2, {FLAG_S2C_DIVINE_CELL_LIMIT});
  EXPECT_EQ(g_mainPlayer.getLastStargazer(), 1);
  EXPECT_THAT(column(g_mainPlayer.star_booth_, &playerStar::Id), ElementsAre(10, 11));
}

struct FakeDivinationScreen : Listening<DivinationListener> {
  bool showsDivination() override { return true; }
};

// The tip waits for the divination screen; the gold is paid screen or none.
TEST_F(StarReplies, APickUpPaysForMisfortunesWithTheScreenClosed) {
  // Star 2 is a misfortune and star 3 goes to the bag. The 9 in the second list is no stargazer,
  // as there are five.
  game.receive(StarBoothReply{{{1, 1}, {2, kMisfortuneStarId}, {3, 1}}, {9}});
  // The pick-up names star 3 alone. The misfortune leaves the booth without being listed, and star
  // 1, neither listed nor a misfortune, stays. The 70 gold is added to 300.
  game.receive(StarPickupReply{1, 70, {3}});
  EXPECT_EQ(gold(), 370);
  EXPECT_THAT(game.takeTips(), IsEmpty());
  EXPECT_THAT(column(g_mainPlayer.star_booth_, &playerStar::Id), ElementsAre(1));
  EXPECT_THAT(column(g_mainPlayer.star_bag_, &playerStar::Id), ElementsAre(3));
  FakeDivinationScreen screen;
  // The sum and the count in the tip come from the reply: by now the booth holds no misfortune,
  // and 30 gold is still paid.
  game.receive(StarPickupReply{2, 30, {}});
  EXPECT_EQ(gold(), 400);
  EXPECT_THAT(game.takeTips(), ElementsAre(text("onekeypickup", 2, 30)));
}

// The server has divined whatever our tables know: the lock and the stargazer follow the reply, the star is left out.
TEST_F(StarReplies, ADivinationOfAnUnknownRowStillEndsTheDivination) {
  g_mainPlayer.Divine = 2;
  g_mainPlayer.DivineLock = true;
  // Stargazer 2 is at index 1. It must close and stargazer 3 must open, although the star that
  // came with them is dropped.
  g_mainPlayer.Stargazers[1] = true;
  game.receive(DivineReply{FLAG_S2C_DIVINE_SUCC, 3, 12, 9999});
  EXPECT_THAT(game.takeErrors(), IsEmpty());
  EXPECT_THAT(takeMissing(), IsEmpty());
  EXPECT_FALSE(g_mainPlayer.DivineLock);
  EXPECT_THAT(g_mainPlayer.Stargazers, ElementsAre(true, false, true, false, false));
  EXPECT_THAT(g_mainPlayer.star_booth_, IsEmpty());
}

// A star of a row that our tables lack is left out; the rest of the reply holds and the game goes on.
TEST_F(StarReplies, AStarOfAnUnknownRowIsLeftOutOfItsReply) {
  constexpr int kNoRow = 9999;
  game.receive(StarBoothReply{{{1, 1}, {2, kNoRow}}, {3}});
  // The worn star 3 is of an unknown row and star 4 of a known one, so the worn list stays empty
  // while the open rows and star points are still taken over.
  game.receive(StarBagReply{3,
                            40,
                            {{.Id = 3, .StarLuckId = kNoRow, .EquipType = EQUIP_STAR_TYPE_HERO, .HopePos = 1}},
                            {{.Id = 4, .StarLuckId = 11}}});
  game.receive(AddStarsPush{{{.Id = 5, .StarLuckId = kNoRow}, {.Id = 6, .StarLuckId = 21}}});
  EXPECT_THAT(game.takeErrors(), IsEmpty());
  EXPECT_THAT(takeMissing(), IsEmpty());
  EXPECT_THAT(column(g_mainPlayer.star_booth_, &playerStar::Id), ElementsAre(1));
  EXPECT_TRUE(g_mainPlayer.Stargazers[2]);
  EXPECT_THAT(column(g_mainPlayer.star_bag_, &playerStar::Id), ElementsAre(4, 6));
  EXPECT_THAT(g_mainPlayer.star_equip_hero, IsEmpty());
  EXPECT_EQ(g_mainPlayer.OpenRow, 3);
  EXPECT_EQ(g_mainPlayer.PlayerStarPoint, 40);
}

// The equipment screen fails on more rows than the bag has: the server's count stops at the last.
TEST_F(StarReplies, TheOpenRowsStopAtTheBagsLast) {
  game.receive(StarBagReply{7});
  EXPECT_EQ(g_mainPlayer.OpenRow, 4);
  // Opening a row adds one, so from 3 it reaches 4, but at 4 it adds nothing.
  game.receive(OpenStarRowReply{FLAG_S2C_STAR_MAN_SUCC});
  EXPECT_EQ(g_mainPlayer.OpenRow, 4);
  game.receive(StarBagReply{3});
  game.receive(OpenStarRowReply{FLAG_S2C_STAR_MAN_SUCC});
  EXPECT_EQ(g_mainPlayer.OpenRow, 4);
}

TEST_F(StarReplies, TheTutorialHoldsTheTrueBoothBack) {
  global::nGuideHideStar = true;
  game.receive(StarBoothReply{{{1, 1}}});
  // The reply is kept aside in tGuideStarBooth and not thrown away, so the true booth is still at
  // hand while the tutorial shows its own.
  EXPECT_THAT(g_mainPlayer.star_booth_, IsEmpty());
  EXPECT_THAT(global::tGuideStarBooth, SizeIs(1));
}

TEST_F(StarReplies, EquippingFollowsTheRepliedStarAndRedrawsAScreenOutOfStep) {
  game.receive(StarBagReply{2,
                            0,
                            {{.Id = 5, .StarLuckId = 1, .EquipType = EQUIP_STAR_TYPE_ARMY, .HopePos = 1}},
                            {{.Id = 6, .StarLuckId = 11}, {.Id = 7, .StarLuckId = 21}}});
  OutOfStepScreen screen;
  // Places run on from the bag into the holes, so three past the last bag place means hole 3, and
  // this becomes the star's HopePos.
  g_mainPlayer.EquipNewIndex = kStarBagPlaces + 3;
  // Star 7 is the second in the bag. The star is found by the replied id, so star 6 stays where it
  // is.
  game.receive(StarEquipReply{FLAG_S2C_STAR_MAN_SUCC, 7, EQUIP_STAR_TYPE_HERO});
  EXPECT_THAT(g_mainPlayer.star_equip_hero, ElementsAre(FieldsAre(7, 21, 0, 0, 0, EQUIP_STAR_TYPE_HERO, 3)));
  EXPECT_THAT(column(g_mainPlayer.star_bag_, &playerStar::Id), ElementsAre(6));
  // The screen answered kRedraw: it is drawn anew from the record and stays open.
  EXPECT_EQ(screen.redrawn, 1);
  EXPECT_FALSE(screen.closed);

  // A star that is not in the bag, or a place that is no hole, moves nothing: the bag is asked for again.
  for (const auto& [starId, newIndex] : {std::pair{5, kStarBagPlaces + 2}, std::pair{6, 4}}) {
    g_mainPlayer.EquipNewIndex = newIndex;
    game.receive(StarEquipReply{FLAG_S2C_STAR_MAN_SUCC, starId, EQUIP_STAR_TYPE_HERO});
    // Taking the sent ids empties the list, so each round sees its own request alone. The match
    // also shows that the successful equip before the loop sent nothing.
    EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_REQUEST_STAR_BAG));
  }
  EXPECT_EQ(g_mainPlayer.getEquipStarCount(), 2);
  // A reply that could not be carried out must still release the lock, or no further star could be
  // equipped.
  EXPECT_FALSE(g_mainPlayer.EquipLock);

  // The star is found among the worn ones by its id and goes to the end of the bag, behind star 6.
  game.receive(StarUnEquipReply{FLAG_S2C_STAR_MAN_SUCC, 5});
  EXPECT_THAT(column(g_mainPlayer.star_bag_, &playerStar::Id), ElementsAre(6, 5));
  EXPECT_THAT(g_mainPlayer.star_equip_army, IsEmpty());
}

// The record is left for the booth and the bag that are asked for again, and the screen closes.
TEST_F(StarReplies, AScreenWithNothingWhereTheStarLeftIsReportedAndClosed) {
  using Move = StarEquipListener::Move;
  const struct {
    Move answer;
    bool equips;
    std::string report;
  } cases[] = {
      {Move::kNoEntry, true, "gs_star_handler function onStarEquip: errorInfo:starObj is nil, EquipIndex:3\n"},
      {Move::kNoStar, true, "gs_star_handler function onStarEquip: errorInfo:starObj.data is nil, EquipIndex:3\n"},
      {Move::kNoEntry, false, "gs_star_handler function onStarUnEquip: errorInfo:starObj is nil, UnEquipIndex:21\n"},
      {Move::kNoStar, false,
       "gs_star_handler function onStarUnEquip: errorInfo:starObj.data is nil, UnEquipIndex:21\n"},
  };
  FakeReportService service;
  for (const auto& [answer, equips, report] : cases) {
    // A bag reply replaces the lists and does not add to them, so each round starts with star 5
    // worn and star 6 in the bag.
    game.receive(StarBagReply{2,
                              0,
                              {{.Id = 5, .StarLuckId = 1, .EquipType = EQUIP_STAR_TYPE_ARMY, .HopePos = 1}},
                              {{.Id = 6, .StarLuckId = 11}}});
    OutOfStepScreen screen;
    screen.answer = answer;
    // The reports name the place that the star was to leave: 3 for equipping, and for taking off
    // the first hole, 21, which follows the 20 places of the bag.
    g_mainPlayer.EquipIndex = 3;
    g_mainPlayer.EquipNewIndex = kStarBagPlaces + 2;
    g_mainPlayer.UnEquipIndex = kStarBagPlaces + 1;
    g_mainPlayer.UnEquipNewIndex = 2;
    if (equips) {
      game.receive(StarEquipReply{FLAG_S2C_STAR_MAN_SUCC, 6, EQUIP_STAR_TYPE_HERO});
    } else {
      game.receive(StarUnEquipReply{FLAG_S2C_STAR_MAN_SUCC, 5});
    }
    EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_REQUEST_STAR_BOOTH, C2S_REQUEST_STAR_BAG)) << report;
    // The exchange empties the list as it is read, so a report left over from one round cannot
    // satisfy the next.
    EXPECT_THAT(std::exchange(service.reports, {}), ElementsAre(report));
    EXPECT_TRUE(screen.closed) << report;
    EXPECT_THAT(column(g_mainPlayer.star_bag_, &playerStar::Id), ElementsAre(6)) << report;
    EXPECT_THAT(column(g_mainPlayer.star_equip_army, &playerStar::Id), ElementsAre(5)) << report;
  }
}

TEST_F(StarReplies, ARefusedLockSwitchesTheReplyStarBack) {
  game.receive(StarBagReply{2,
                            0,
                            {{.Id = 5, .StarLuckId = 1, .IsLocked = 1, .EquipType = EQUIP_STAR_TYPE_ARMY}},
                            {{.Id = 6, .StarLuckId = 11, .IsLocked = 1}}});
  // The record already holds the new state when the answer comes. A refusal therefore turns 1 back
  // into 0, for a worn star as well as one in the bag, and a success changes nothing.
  game.receive(StarLockReply{FLAG_S2C_STAR_MAN_FAIL, 5});
  game.receive(StarLockReply{FLAG_S2C_STAR_MAN_SUCC, 6});
  EXPECT_EQ(g_mainPlayer.star_equip_army.front().IsLocked, 0);
  EXPECT_EQ(g_mainPlayer.star_bag_.front().IsLocked, 1);
}

TEST_F(StarReplies, AMergeRequestListsOnlyTheStarsThatGo) {
  // The list passed in includes star 2, the one merged into. Sending it along would name it as one
  // of the stars to be used up, so packing filters it out.
  const Packet packet = gamesvr::packStarMerge(2, {{1}, {2}, {3}}, false, true);
  EXPECT_THAT(decode<StarMergeRequest>(packet.body).value(), FieldsAre(2, ElementsAre(1, 3), false, true));
}

}  // namespace
}  // namespace stockade
