/*
 * Checks the rules that decide about stars before a request goes out: which holes are open, what a
 * dragged star does where it is dropped, and whether a divination may run and what it costs.
 * Refusal and execution are separate calls: a refuse function returns a text key or nothing, and
 * divining pays, sets DivineLock and sends the request. No reply arrives in these tests, so the
 * lock is cleared by hand between two divinations.
 */
#include "protocol/stars/star_packets.h"
#include "session/stars/divination.h"
#include "session/stars/star_holes.h"
#include "session/stars/star_requests.h"
#include "tests/session/features/at_home.h"

namespace stockade {
namespace {

using StarRules = AtHome;

TEST(StarHoles, OpenWithTheHerosLevel) {
  struct Case {
    int heroLevel;
    int hero, army, building;
  };
  // The levels lie at and just below the thresholds: the first hero hole opens at 15, the second
  // hero hole and the first building hole at 25, and the fourth army hole at 50. Level 99 shows
  // that buildings stop at three holes.
  for (const Case& c : {Case{14, 0, 0, 0}, Case{15, 1, 0, 0}, Case{24, 1, 1, 0}, Case{25, 2, 1, 1}, Case{45, 4, 3, 3},
                        Case{50, 4, 4, 3}, Case{99, 4, 4, 3}}) {
    EXPECT_EQ(openStarHoles(c.heroLevel, EQUIP_STAR_TYPE_HERO), c.hero) << c.heroLevel;
    EXPECT_EQ(openStarHoles(c.heroLevel, EQUIP_STAR_TYPE_ARMY), c.army) << c.heroLevel;
    EXPECT_EQ(openStarHoles(c.heroLevel, EQUIP_STAR_TYPE_BUILDING), c.building) << c.heroLevel;
  }
  // Holes are numbered on from the bag's 20 places, so 23 is the third army hole. Place 24 would
  // be a fourth building hole, which does not exist, and 20 is still a bag place; both give no
  // level.
  EXPECT_EQ(starHoleOpensAt(EQUIP_STAR_TYPE_ARMY, 23), 40);
  EXPECT_EQ(starHoleOpensAt(EQUIP_STAR_TYPE_BUILDING, 24), std::nullopt);
  EXPECT_EQ(starHoleOpensAt(EQUIP_STAR_TYPE_HERO, 20), std::nullopt);
  EXPECT_EQ(starRowPrice(2), 200);
  EXPECT_EQ(starRowPrice(3), 400);
}

TEST(StarHoles, DropRules) {
  using enum DropOutcome;
  struct Case {
    DraggedStar star;
    DropTarget target;
    bool busy, equipWaits, groupFree;
    DropOutcome outcome;
  };
  // Places 3 and 7 lie in the bag, 21 and 22 are holes. The flags after the place say whether the
  // star is locked and whether it has a group, without which it cannot be worn.
  const DraggedStar bag{3}, lockedBag{3, true}, noGroup{3, false, false}, worn{21}, lockedWorn{21, true};
  const DropTarget emptyBag{7}, starBag{7, true}, emptyHole{22}, starHole{22, true};
  for (const Case& c : {
           // Onto a worn star the merge still depends on the group, while a worn star dropped onto
           // one in the bag merges outright. A lock or a busy state stops both, but neither keeps
           // a star from moving to an empty bag place.
           Case{bag, starHole, false, false, true, kMergeIfGroupFits},
           Case{bag, starHole, true, false, true, kGlideBack},
           Case{lockedBag, starHole, false, false, true, kGlideBack},
           Case{noGroup, emptyHole, false, false, true, kGlideBack},
           Case{bag, emptyHole, true, false, true, kEquip},  // Only a waiting equip holds an equip back.
           Case{bag, emptyHole, false, true, true, kGlideBackWithTip},
           Case{bag, emptyHole, false, false, false, kGlideBackWithTip},
           Case{worn, starBag, false, false, true, kMerge},
           Case{lockedWorn, starBag, false, false, true, kGlideBack},
           Case{worn, emptyBag, false, false, true, kUnequip},
           Case{worn, emptyBag, true, false, true, kGlideBack},
           Case{bag, starBag, false, false, true, kMerge},
           Case{lockedBag, starBag, false, false, true, kGlideBack},
           Case{lockedBag, emptyBag, true, false, true, kMove},
           Case{lockedWorn, starHole, false, false, true, kMerge},  // Between worn stars the lock is not asked.
           Case{worn, starHole, true, false, true, kGlideBack},
           Case{worn, emptyHole, false, false, true, kGlideBack},
       }) {
    EXPECT_EQ(dropOutcome(c.star, c.target, c.busy, c.equipWaits, c.groupFree), c.outcome)
        << c.star.place << (c.star.locked ? " locked" : "") << " onto " << c.target.place
        << (c.target.hasStar ? " star" : " empty") << (c.busy ? " busy" : "");
  }
}

// Merge all takes the order that the screen shows, and loses none of the stars that it does not show.
TEST_F(StarRules, MergeAllKeepsTheUnshownStarsAfterTheShownOnes) {
  // Twelve stars and ten in the order given: 11 and 12 must follow behind in their old order.
  for (int id = 1; id <= 12; ++id) g_mainPlayer.star_bag_.push_back({.Id = id, .StarLuckId = 1});
  g_mainPlayer.reorderStarBag({3, 1, 2, 4, 5, 6, 7, 8, 10, 9});
  EXPECT_THAT(column(g_mainPlayer.star_bag_, &playerStar::Id), ElementsAre(3, 1, 2, 4, 5, 6, 7, 8, 10, 9, 11, 12));
  // Id 99 is not in the bag and is skipped. Star 12 comes to the front and the other eleven stay,
  // so a partial or outdated order loses no star.
  g_mainPlayer.reorderStarBag({99, 12});
  EXPECT_THAT(g_mainPlayer.star_bag_, SizeIs(12));
  EXPECT_EQ(g_mainPlayer.star_bag_.front().Id, 12);
}

TEST_F(StarRules, ADivinationIsRefusedInTheOrderOfItsChecks) {
  // The obstacles pile up from the last check to the first, and none is removed before the next is
  // added. Each new answer thus shows that its check comes before those already failing or passed
  // below it.
  g_mainPlayer.Stargazers = {true, true, false, false, false};
  g_mainPlayer.free_divine_count = 0;
  EXPECT_EQ(divination::refuseStargazer(3), "star_divine_stargazer_invalid");
  EXPECT_EQ(divination::refuseStargazer(2), "star_divine_resource_limit");  // 5,000 gold against 300.
  g_mainPlayer.free_divine_count = 1;
  EXPECT_EQ(divination::refuseStargazer(2), std::nullopt);  // Free comes before the stock.
  g_mainPlayer.MergeLock = true;
  EXPECT_EQ(divination::refuseStargazer(2), "star_divine_already");
  // The merge lock is still set here, so a full booth is reported ahead of it.
  g_mainPlayer.star_booth_.assign(divination::kBoothPlaces, {.StarLuckId = 1});
  EXPECT_EQ(divination::refuseStargazer(2), "star_divine_cell_limit");
}

TEST_F(StarRules, ADivinationPaysBeforeTheReplyFreeUsesFirst) {
  g_mainPlayer.Stargazers = {true, true, true, true, true};
  g_mainPlayer.free_divine_count = 1;
  // The free use covers the price, so the gold stays at 300 while the count falls from 1 to 0 and
  // one star point is added.
  divination::divine(5);
  EXPECT_TRUE(g_mainPlayer.DivineLock);
  EXPECT_EQ(g_mainPlayer.Divine, 5);
  EXPECT_EQ(g_mainPlayer.free_divine_count, 0);
  EXPECT_EQ(g_mainPlayer.PlayerStarPoint, 1);
  EXPECT_EQ(gold(), 300);
  EXPECT_THAT(game.takeSent<DivineRequest>(), ElementsAre(FieldsAre(5, false)));

  g_mainPlayer.DivineLock = false;
  // With no free use left, this divination takes the 9,000 gold at once, before any reply.
  village.stocks[COST_GOLD] = {9000, 10000};
  divination::divine(3);
  EXPECT_EQ(gold(), 0);
  EXPECT_EQ(g_mainPlayer.PlayerStarPoint, 1);

  // The advanced divination stands for stargazer 4, pays 20 gems and uses no free divination.
  g_mainPlayer.DivineLock = false;
  g_mainPlayer.free_divine_count = 2;
  g_mainPlayer.gem_ = 25;
  // Having exactly the limit is enough for the advanced divination.
  g_mainPlayer.VipLevel = s_nAdvanceAstrologyLimitVip;
  ASSERT_EQ(divination::refuseAdvanced(), std::nullopt);
  divination::divineAdvanced();
  EXPECT_EQ(g_mainPlayer.gem_, 5);
  EXPECT_EQ(g_mainPlayer.free_divine_count, 2);
  EXPECT_EQ(g_mainPlayer.Divine, divination::kAdvancedLevel);
  EXPECT_THAT(game.takeSent<DivineRequest>(), ElementsAre(FieldsAre(3, false), FieldsAre(4, true)));
}

TEST_F(StarRules, TheTutorialsDivinationSendsNothing) {
  global::nGuideHideStar = true;
  g_mainPlayer.free_divine_count = 1;
  // The flag ends with this one divination, so the next one would go to the server. The free use
  // is still taken, although nothing is sent.
  divination::divine(1);
  EXPECT_FALSE(global::nGuideHideStar);
  EXPECT_EQ(g_mainPlayer.free_divine_count, 0);
  EXPECT_THAT(game.takeSentIds(), IsEmpty());
}

TEST_F(StarRules, OneKeyDivinationOpensAtVipOneOrLevelFifty) {
  g_mainPlayer.free_divine_count = 5;
  g_mainPlayer.VipLevel = 0;
  // With VIP 0 the level alone decides: 49 is refused and 50 passes.
  g_mainPlayer.playerLv_ = 49;
  EXPECT_EQ(divination::refuseOneKey(), "star_divine_a_key_astrology");
  g_mainPlayer.playerLv_ = 50;
  EXPECT_EQ(divination::refuseOneKey(), std::nullopt);
}

TEST_F(StarRules, OneKeyTicksWaitForTheReplyAndStopSilently) {
  using divination::Tick;
  g_mainPlayer.free_divine_count = 2;
  // The tick that divines sets DivineLock, and the next one waits on it. Without the wait, a
  // second request could go out before the stargazers were updated by the reply.
  EXPECT_EQ(divination::oneKeyTick(), Tick::kDivined);
  EXPECT_EQ(divination::oneKeyTick(), Tick::kWait);
  g_mainPlayer.DivineLock = false;
  EXPECT_EQ(divination::oneKeyTick(), Tick::kDivined);
  g_mainPlayer.DivineLock = false;
  EXPECT_EQ(divination::oneKeyTick(), Tick::kStop);  // 3,000 gold against 300, and no free one left.
  g_mainPlayer.free_divine_count = 1;
  // An open fifth stargazer stops the run even though a free use is at hand, so it is left for the
  // player to use.
  g_mainPlayer.Stargazers = {true, false, false, false, true};
  EXPECT_EQ(divination::oneKeyTick(), Tick::kStop);
  EXPECT_THAT(game.takeSent<DivineRequest>(), SizeIs(2));
  // The stops above are the normal end of a run, so they show no refusal text, unlike a divination
  // that the player starts by hand.
  EXPECT_THAT(game.takeTips(), IsEmpty());
}

}  // namespace
}  // namespace stockade
