#include "protocol/stars/star_packets.h"
#include "session/stars/star_requests.h"
#include "tests/session/features/at_home.h"

namespace stockade {
namespace {

using StarReplies = AtHome;

struct OutOfStepScreen : Listening<StarEquipListener> {
  void updatedBatchNode() override {}
  Move moveStar(int, int) override { return Move::kNoEntry; }
  void slideBack(int, int) override {}
  void closeStarEquipment() override { closed = true; }

  bool closed = false;
};

TEST_F(StarReplies, ADivinationUsesUpItsStargazerBeforeItOpensOne) {
  const auto divine = [this](int level, const DivineReply& reply) {
    g_mainPlayer.Divine = level;
    g_mainPlayer.DivineLock = true;
    game.receive(reply);
    EXPECT_FALSE(g_mainPlayer.DivineLock);
  };
  divine(1, {FLAG_S2C_DIVINE_SUCC, 2, 10, 1});
  divine(2, {FLAG_S2C_DIVINE_SUCC, 2, 11, 1});
  EXPECT_THAT(g_mainPlayer.Stargazers, ElementsAre(true, true, false, false, false));
  divine(2, {FLAG_S2C_DIVINE_CELL_LIMIT});
  EXPECT_EQ(g_mainPlayer.getLastStargazer(), 1);
  EXPECT_THAT(column(g_mainPlayer.star_booth_, &playerStar::Id), ElementsAre(10, 11));
}

TEST_F(StarReplies, APickUpPaysForMisfortunesWithTheScreenClosed) {
  game.receive(StarBoothReply{{{1, 1}, {2, kMisfortuneStarId}, {3, 1}}, {9}});
  game.receive(StarPickupReply{1, 70, {3}});
  EXPECT_EQ(gold(), 370);
  EXPECT_THAT(column(g_mainPlayer.star_booth_, &playerStar::Id), ElementsAre(1));
  EXPECT_THAT(column(g_mainPlayer.star_bag_, &playerStar::Id), ElementsAre(3));
}

TEST_F(StarReplies, TheTutorialHoldsTheTrueBoothBack) {
  global::nGuideHideStar = true;
  game.receive(StarBoothReply{{{1, 1}}});
  EXPECT_THAT(g_mainPlayer.star_booth_, IsEmpty());
  EXPECT_THAT(global::tGuideStarBooth, SizeIs(1));
}

TEST_F(StarReplies, EquippingMovesTheStarUnlessTheScreenIsOutOfStep) {
  game.receive(StarBagReply{2, 0, {{.Id = 5, .StarLuckId = 1, .EquipType = EQUIP_STAR_TYPE_ARMY}}, {{5, 1}}});
  g_mainPlayer.EquipNewIndex = kStarBagPlaces + 3;
  const StarEquipReply reply{FLAG_S2C_STAR_MAN_SUCC, 5, EQUIP_STAR_TYPE_HERO};
  {
    OutOfStepScreen screen;
    game.receive(reply);
    EXPECT_TRUE(screen.closed);
    EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_REQUEST_STAR_BOOTH, C2S_REQUEST_STAR_BAG));
    EXPECT_EQ(g_mainPlayer.getEquipStarCount(), 0);
  }
  game.receive(reply);
  EXPECT_THAT(column(g_mainPlayer.star_equip_hero, &playerStar::HopePos), ElementsAre(3));
}

TEST_F(StarReplies, AMergeRequestListsOnlyTheStarsThatGo) {
  const Packet packet = gamesvr::packStarMerge(2, {{1}, {2}, {3}}, false, true);
  EXPECT_THAT(decode<StarMergeRequest>(packet.body).value(), FieldsAre(2, ElementsAre(1, 3), false, true));
}

}  // namespace
}  // namespace stockade
