// Lucky stars between the real session and the local server: both must keep the same stars.
#include <algorithm>

#include "config/tables/stars.h"
#include "foundation/constants/stars.h"
#include "server/player/heroes.h"
#include "server/player/purse.h"
#include "server/player/stars_rules.h"
#include "session/player/player.h"
#include "session/stars/star_requests.h"
#include "tests/server/served_game.h"

namespace stockade::server {
namespace {

using global::g_mainPlayer;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Pair;
using testing::UnorderedElementsAreArray;

// First levels of three grades, and a second star of the first one's group.
constexpr int kBlade = 1;
constexpr int kShield = 11;
constexpr int kClearBlade = 51;

// The experience follows from the id, 40 for star 1 and 160 for star 4, so that two stars of the
// same row still differ when the client's and the server's are compared.
OwnedStar star(int id, int rowId, int equipType = EQUIP_STAR_TYPE_NONE, int hole = 0) {
  return {.id = id, .rowId = rowId, .accExp = 40 * id, .equipType = equipType, .hole = hole};
}

class LuckyStars : public ServedGame {
 protected:
  // Hides the base's begin. Ann starts with stars 1 to 3 in the bag and star 4 in the first hero
  // hole. The test's own change runs last, so it can replace any of this, but a change that adds
  // stars may have to raise lastId with them.
  void begin(const std::function<void(Player&)>& change = [](Player&) {}) {
    ServedGame::begin(Preset::kLate, [&](Player& ann) {
      ann.stars.owned = {star(1, kBlade), star(2, kShield), star(3, kClearBlade),
                         star(4, kShield, EQUIP_STAR_TYPE_HERO, 1)};
      ann.stars.booth.clear();
      ann.stars.lastId = 4;
      change(ann);
    });
    // The booth and the bag are asked for after the login, so that the client's lists are filled
    // before a test compares them.
    send(gamesvr::packRequestStarBooth());
    send(gamesvr::packRequestStarBag());
  }

  // The client's stars, bag and worn, as the server writes them.
  static std::vector<OwnedStar> clientStars() {
    std::vector<OwnedStar> stars;
    for (const StarList* list : {&g_mainPlayer.star_bag_, &g_mainPlayer.star_equip_building,
                                 &g_mainPlayer.star_equip_army, &g_mainPlayer.star_equip_hero}) {
      for (const playerStar& star : *list) {
        // HopePos is taken as the hole for a worn star only. For one in the bag the hole is
        // written as 0, as star() does by default, or expectSameStars would tell equal stars
        // apart.
        stars.push_back({star.Id, star.StarLuckId, star.Exp, star.AccExp, star.IsLocked != 0, star.EquipType,
                         star.EquipType == EQUIP_STAR_TYPE_NONE ? 0 : star.HopePos});
      }
    }
    return stars;
  }

  // Looks in the bag and on the hero only, so a star worn by the army or a building counts as
  // missing. A missing star fails the test but does not stop it: the caller goes on with an empty
  // one.
  static playerStar clientStar(int id) {
    for (const StarList* list : {&g_mainPlayer.star_bag_, &g_mainPlayer.star_equip_hero}) {
      const auto found = std::ranges::find(*list, id, &playerStar::Id);
      if (found != list->end()) return *found;
    }
    ADD_FAILURE() << "the client has no star " << id;
    return {};
  }

  OwnedStar served(int id) {
    // The copy has to outlive the pointer that ownedStar returns into it. An unknown id gives a
    // default star, so a test sees wrong values and not a crash.
    const Player player = ann();
    const OwnedStar* found = ownedStar(player.stars, id);
    return found ? *found : OwnedStar{};
  }

  // Order is left out of it, since the client's stars are gathered list by list and the server
  // keeps them all in one.
  void expectSameStars() { EXPECT_THAT(clientStars(), UnorderedElementsAreArray(ann().stars.owned)); }

  // Unlike expectRefused, this does not compare the player before and after; a test that cares has
  // to check that itself.
  void refused(const Packet& request) {
    send(request);
    EXPECT_EQ(server->takeRefusals().size(), 1u);
  }
};

TEST_F(LuckyStars, TheBagAndTheBoothComeAfterTheHomeAndSurviveARestart) {
  begin([](Player& ann) { ann.stars.booth = {star(5, kMisfortuneStarId)}; });
  expectSameStars();
  EXPECT_EQ(g_mainPlayer.OpenRow, 2);
  EXPECT_THAT(g_mainPlayer.star_booth_, ElementsAre(testing::Field(&playerStar::Id, 5)));
  EXPECT_EQ(g_mainPlayer.free_divine_count, kFreeDivinesPerDay);

  send(gamesvr::packStarLock(2));
  // Index 1 is star 2, the second that begin puts in the list.
  EXPECT_TRUE(ann().stars.owned[1].locked);
  const Player before = ann();
  // The new server has only the home folder to go by, so equal stars afterwards mean that the lock
  // and the booth were both stored.
  restartServer();
  EXPECT_EQ(ann().stars, before.stars);
}

TEST_F(LuckyStars, DivinationIsFreeFirstThenPaidAndTheBoothHoldsSixteen) {
  begin([](Player& ann) { ann.stars.stargazers = {1, 2, 3, 4, 5}; });
  const int gold = amountOf(ann(), COST_GOLD);
  for (int time = 0; time < kFreeDivinesPerDay; ++time) send(gamesvr::packDivine(1, false));
  EXPECT_EQ(amountOf(ann(), COST_GOLD), gold);
  // The booth was empty, so these are the free divinations' stars. The 3 is written out and has to
  // follow kFreeDivinesPerDay if that changes.
  EXPECT_EQ(ann().stars.booth.size(), 3u);

  const int points = ann().starPoints;
  send(gamesvr::packDivine(5, false));
  EXPECT_EQ(amountOf(ann(), COST_GOLD), gold - *config::stargazer_config().at(5).price.gold);
  EXPECT_EQ(ann().starPoints, points + 1);
  EXPECT_EQ(std::ranges::count(ann().stars.stargazers, 5), 0);  // Used up.
  refused(gamesvr::packDivine(5, false));                       // So it is no longer open.

  // The server's booth is the client's, star by star.
  std::vector<std::pair<int, int>> client;
  std::vector<std::pair<int, int>> served;
  for (const playerStar& star : g_mainPlayer.star_booth_) client.emplace_back(star.Id, star.StarLuckId);
  for (const OwnedStar& star : ann().stars.booth) served.emplace_back(star.id, star.rowId);
  // Here the order counts too, unlike in expectSameStars, but only ids and rows are compared.
  EXPECT_EQ(client, served);

  // The stars already there stay and the free places are filled with copies of star 99. Only their
  // number matters, as it brings the booth to its limit.
  server->edit("ann", [](Player& ann) { ann.stars.booth.resize(kBoothPlaces, star(99, kBlade)); });
  refused(gamesvr::packDivine(1, false));
}

TEST_F(LuckyStars, AdvancedDivinationNeedsVipThreeAndTwentyGems) {
  begin([](Player& ann) { ann.vipLevel = 2; });
  refused(gamesvr::packDivine(4, true));
  // Only the level changes: the request below is the one that was just refused.
  server->edit("ann", [](Player& ann) { ann.vipLevel = 3; });
  const int gems = amountOf(ann(), COST_GEMS);
  send(gamesvr::packDivine(4, true));
  EXPECT_EQ(amountOf(ann(), COST_GEMS), gems - kAdvancedDivineGems);
  EXPECT_EQ(ann().today.divines, 0);  // No free divination is used.
  EXPECT_EQ(ann().stars.booth.size(), 1u);
}

TEST_F(LuckyStars, PickupFillsOnlyTheRoomAndSellsEveryMisfortune) {
  // Two misfortunes and eight other stars. The second misfortune stands behind star 13, which
  // finds no room, so the selling has to go on after the bag is full.
  begin([](Player& ann) {
    ann.stars.booth = {star(5, kBlade),  star(6, kMisfortuneStarId), star(7, kShield), star(8, kBlade),
                       star(9, kBlade),  star(10, kBlade),           star(11, kBlade), star(12, kBlade),
                       star(13, kBlade), star(14, kMisfortuneStarId)};
    ann.stars.lastId = 14;
    // With no gold to begin with, the amount at the end is what the sales brought and nothing
    // else.
    std::erase_if(ann.purse, [](const auto& entry) { return entry.first == COST_GOLD; });
  });
  send(gamesvr::packOneKeyPickup());
  // Ten places, three taken: seven stars go, one stays, and both misfortunes are sold.
  EXPECT_EQ(bagCount(ann().stars), 10);
  EXPECT_THAT(ann().stars.booth, ElementsAre(testing::Field(&OwnedStar::id, 13)));
  EXPECT_EQ(amountOf(ann(), COST_GOLD), 2 * kMisfortuneGold);
  expectSameStars();
}

TEST_F(LuckyStars, WearingChecksTheStarTheHoleAndTheGroup) {
  begin();
  struct Case {
    int starId, equipType, hole, flag;
  };
  // Star 4 is a shield in hero hole 1. That is why hole 1 is taken for star 1, and why star 2, a
  // shield as well, may not join it in hole 2.
  for (const Case& bad : {Case{99, EQUIP_STAR_TYPE_HERO, 2, FLAG_S2C_STAR_MAN_NOEXIST},
                          Case{4, EQUIP_STAR_TYPE_ARMY, 2, FLAG_S2C_STAR_MAN_NOEXIST},  // Already worn.
                          Case{1, EQUIP_STAR_TYPE_HERO, 1, FLAG_S2C_STAR_MAN_EQUIP_HOLE_LIMIT},
                          Case{1, EQUIP_STAR_TYPE_HERO, 5, FLAG_S2C_STAR_MAN_EQUIP_HOLE_LIMIT},
                          Case{2, EQUIP_STAR_TYPE_HERO, 2, FLAG_S2C_STAR_MAN_EQUIP_GROUP_LIMIT},
                          Case{1, 7, 2, FLAG_S2C_STAR_MAN_EQUIP_GROUP_LIMIT}}) {
    SCOPED_TRACE(bad.starId);
    refused(gamesvr::packStarEquip(bad.starId, bad.equipType, bad.hole));
  }
  // Holes are counted on from the bag's places, so hole 2 is kStarBagPlaces + 2. It is set before
  // the send, because the answer is handled within it.
  g_mainPlayer.EquipNewIndex = kStarBagPlaces + 2;
  send(gamesvr::packStarEquip(1, EQUIP_STAR_TYPE_HERO, 2));
  send(gamesvr::packStarUnEquip(4));
  expectSameStars();
  EXPECT_EQ(served(1).hole, 2);

  server->edit("ann", [](Player& ann) {  // Now the bag has no room.
    ann.stars.openRows = 1;
    // Stars 2, 3 and 4 are in the bag by now. With 5 and 6 it holds five, all that one row takes,
    // so star 1 cannot come off.
    ann.stars.owned.insert(ann.stars.owned.end(), {star(5, kBlade), star(6, kBlade)});
  });
  refused(gamesvr::packStarUnEquip(1));
}

// Every refusal, the server's own or the one it falls back on, names the equipment asked for: the screen sends the star
// home only on that tab.
TEST_F(LuckyStars, ARefusedWearingNamesTheEquipmentAskedFor) {
  begin();
  // Records where each refused star is sent back to. The other calls do nothing, since the test
  // looks at the slides alone.
  struct Screen : Listening<StarEquipListener> {
    void updatedBatchNode() override {}
    Move moveStar(int, int, int, int) override { return Move::kDone; }
    void slideBack(int place, int equipType) override { slides.emplace_back(place, equipType); }
    void closeStarEquipment() override {}
    std::vector<std::pair<int, int>> slides;
  } screen;
  // The place that both slides below must name.
  g_mainPlayer.EquipIndex = 1;
  refused(gamesvr::packStarEquip(1, EQUIP_STAR_TYPE_HERO, 1));
  // The first refusal came from the rules, as hero hole 1 is taken. This one is ordered, which
  // brings out the answer that the server falls back on.
  server->refuse(C2S_STAR_EQUIP);
  refused(gamesvr::packStarEquip(1, EQUIP_STAR_TYPE_ARMY, 2));
  EXPECT_THAT(screen.slides, ElementsAre(Pair(1, EQUIP_STAR_TYPE_HERO), Pair(1, EQUIP_STAR_TYPE_ARMY)));
}

// A hero of level 24 has opened the first hero hole and the first army hole, and no building hole.
TEST_F(LuckyStars, AHoleTakesAStarOnlyOnceTheHerosLevelHasOpenedIt) {
  begin([](Player& ann) {
    ann.level = 24;
    matchHeroToLevel(ann);
  });
  // The cases below rest on the hero's level and not on the player's, so the test stops if the two
  // were not brought together.
  ASSERT_EQ(rowOf(ownHero(ann())).lv, 24);
  struct Case {
    int equipType, hole;
  };
  for (const Case& locked : {Case{EQUIP_STAR_TYPE_HERO, 2}, Case{EQUIP_STAR_TYPE_HERO, 4},
                             Case{EQUIP_STAR_TYPE_ARMY, 2}, Case{EQUIP_STAR_TYPE_BUILDING, 1}}) {
    SCOPED_TRACE(testing::Message() << locked.equipType << " " << locked.hole);
    send(gamesvr::packStarEquip(1, locked.equipType, locked.hole));
    // The text matters: refused would also pass for a refusal with another reason. Taking the
    // refusals in each round keeps one case from answering for the next.
    EXPECT_THAT(server->takeRefusals(), ElementsAre(HasSubstr("not opened the hole")));
  }
  EXPECT_EQ(served(1).equipType, EQUIP_STAR_TYPE_NONE);

  g_mainPlayer.EquipNewIndex = kStarBagPlaces + 1;
  send(gamesvr::packStarEquip(1, EQUIP_STAR_TYPE_ARMY, 1));
  EXPECT_THAT(server->takeRefusals(), IsEmpty());
  EXPECT_EQ(served(1).equipType, EQUIP_STAR_TYPE_ARMY);
}

TEST_F(LuckyStars, AMergeComesOutAsTheClientWorkedItOut) {
  begin();
  // A clear blade dropped on the worn shield takes its place.
  g_mainPlayer.mergeTwoStar(clientStar(4), clientStar(3));
  // The request carries what the client's own merge left in MergeResult and MergeList, so the two
  // sides agree only if the server reaches the same star. Star 3 comes out of it in the hero hole
  // that star 4 had.
  send(gamesvr::packStarMerge(g_mainPlayer.MergeResult->Id, g_mainPlayer.MergeList, true, false));
  EXPECT_FALSE(g_mainPlayer.MergeLock);
  expectSameStars();
  EXPECT_EQ(served(3).equipType, EQUIP_STAR_TYPE_HERO);

  g_mainPlayer.mergeAllStar();
  send(gamesvr::packStarMerge(g_mainPlayer.MergeResult->Id, g_mainPlayer.MergeList));
  expectSameStars();
  // The first merge left stars 1 and 2 in the bag and star 3 worn. Merging the bag makes one star
  // of the two, and with the worn one that is 2.
  EXPECT_EQ(ann().stars.owned.size(), 2u);
}

TEST_F(LuckyStars, AMergeIsRefusedForLockedStarsAndForAClashOfGroups) {
  begin([](Player& ann) {
    ann.stars.owned.push_back(star(5, kBlade, EQUIP_STAR_TYPE_HERO, 2));
    // Index 1 is star 2, so the pair below fails for the lock on its second star.
    ann.stars.owned[1].locked = true;
  });
  StarList pair{{.Id = 1}, {.Id = 2}};
  refused(gamesvr::packStarMerge(1, pair, true));
  // A blade merged onto the worn shield would put two blades on the hero.
  send(gamesvr::packStarMerge(1, {{.Id = 1}, {.Id = 4}}, true, false));
  EXPECT_EQ(server->takeRefusals().size(), 1u);
  refused(gamesvr::packStarMerge(1, {{.Id = 1}, {.Id = 99}}));
  // None of the three refused merges may have used up a star: the four from begin and star 5 are
  // all still there.
  EXPECT_EQ(ann().stars.owned.size(), 5u);
}

TEST_F(LuckyStars, RowsCostTwoHundredThenFourHundredGems) {
  begin();
  const int gems = amountOf(ann(), COST_GEMS);
  send(gamesvr::packOpenStarRow());
  send(gamesvr::packOpenStarRow());
  // 200 for the third row and 400 for the fourth, as two are open from the start. The client's own
  // count of gems must come to the same.
  EXPECT_EQ(amountOf(ann(), COST_GEMS), gems - 600);
  EXPECT_EQ(g_mainPlayer.gem_, gems - 600);
  EXPECT_EQ(g_mainPlayer.OpenRow, 4);
  refused(gamesvr::packOpenStarRow());
}

TEST_F(LuckyStars, OnlyPricedStarsOfTheFourthGradeAndUpAreSold) {
  const StarRow* sold = nullptr;
  for (const StarRow& row : config::star_luck_config()) {
    // Keeps the first row that fits, so the test follows the table and names no star of its own.
    if (!sold && row.worth_point > 0 && row.color >= 4) sold = &row;
  }
  ASSERT_TRUE(sold);
  begin([&](Player& ann) { ann.starPoints = sold->worth_point + 5; });
  // The client offers no star that is not sold, so asking for one is a fault; it leaves the points to the server.
  send(gamesvr::packStarExchange(kBlade));
  // Refusals of the kind kTold must be none here; the call after it then takes the fault that the
  // request was.
  EXPECT_THAT(server->takeRefusals(RefusalKind::kTold), IsEmpty());
  EXPECT_THAT(server->takeRefusals(), ElementsAre(HasSubstr("not sold")));
  send(gamesvr::packStarExchange(sold->id));
  EXPECT_EQ(ann().starPoints, 5);
  EXPECT_EQ(g_mainPlayer.PlayerStarPoint, 5);
  expectSameStars();
  // Five points are left, so this is refused for the points only while the chosen row costs more
  // than five.
  send(gamesvr::packStarExchange(sold->id));
  EXPECT_THAT(server->takeRefusals(RefusalKind::kTold), ElementsAre(HasSubstr("too few star points")));
}

}  // namespace
}  // namespace stockade::server
