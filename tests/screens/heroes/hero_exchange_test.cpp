/*
 * Drives the screen that lists clan heroes for hire on a home scene, and judges it by the nodes it
 * draws, the ids it sends and the tips it shows. Each test goes through open, which mounts the
 * screen, expects its list request and plays the server's reply; cards exist to tap only after
 * that. A call has two halves: a tap on a card closes the list and leaves a station on the map,
 * and CallHero with a tile then takes the place of confirming that station.
 */
#include "screens/heroes/hero_exchange.h"
#include "config/formulas/gem_prices.h"
#include "foundation/platform_facts.h"
#include "protocol/vip/privilege_packets.h"
#include "screens/heroes/hero_card.h"
#include "screens/heroes/hero_window.h"
#include "tests/support/screens/test_home_scene.h"
#include "village/older/touchable_views.h"
#include "village/presentation/game_state_control.h"
#include "widgets/bases/scenes.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"
#include "widgets/text/labels.h"

namespace stockade {
namespace {

using namespace ::testing;

class HeroExchange : public TestHomeScene {
 protected:
  HeroExchange() { enterHome(); }

  // Heroes of levels 30, 29, ... of the attack kind, priced at `gold`, from player 100 on.
  static std::vector<clanHeroData> heroes(int count, int gold = 1000, int rest = 0) {
    std::vector<clanHeroData> made;
    for (int index = 0; index < count; ++index) {
      // Id, name and level all follow the index, so a test can name a card and know its rank:
      // index 2 gives player 102, Mate2, level 28.
      made.push_back({.PlayerId = 100 + index,
                      .Name = "Mate" + std::to_string(index),
                      .HeroConfigId = global::getHeroConfigByTypeAndLevel(2, 30 - index)->id,
                      .HaloConfigId = 1,
                      .Gold = gold,
                      .RestCDTime = rest});
    }
    return made;
  }

  // Makes a new screen on each call and returns the layer that g_layer then names, so a test may
  // open twice. Taking the sent ids here also removes the list request from the record, which lets
  // later checks compare the ids exactly.
  CUIHeroExchange& open(std::vector<clanHeroData> offered) {
    closed = 0;
    const Ref<Node> panel = makeScreen(to::HeroExchange{{798, 602}, [this] { ++closed; }});
    nowSceneObj().add(panel, kBoard.center());
    EXPECT_THAT(takeSentIds(), Contains(C2S_REQUEST_HERO_CLAN));
    std::ranges::reverse(offered);  // The list sorts them.
    receive(ClanHeroListReply{offered});
    frames(1);
    return *CUIHeroExchange::g_layer;
  }

  // Times the screen has run its close callback since the last open.
  int closed = 0;
};

TEST_F(HeroExchange, NineHeroesMakeFiveColumnsAndTwoPagesHighestLevelFirst) {
  const auto asked = [] {
    std::vector<int> counts;
    for (const std::string_view sheet : {"ui/hero/hero_exchange.plist", "ui/hero/hero_model.plist"}) {
      counts.push_back(resmng::plistCount(g_res_prefix + std::string(sheet)));
    }
    return counts;
  };
  // Only the growth by one is compared, because these sheets may have been asked for before this
  // test.
  const std::vector<int> before = asked();
  CUIHeroExchange& list = open(heroes(9));
  EXPECT_EQ(asked(), (std::vector<int>{before[0] + 1, before[1] + 1}));
  // Nine heroes in five columns fits two cards to a column, the last holding one.
  EXPECT_EQ(list.columnCount(), 5);
  EXPECT_EQ(list.pageCount(), 2);
  EXPECT_TRUE(shows("page_dot/page_current.png") && shows("page_dot/page_other.png"));
  // The reply was sent in reverse, so Mate0 (level 30) in front and Mate8 (level 22) at the end
  // prove the sorting.
  EXPECT_EQ(list.offers().front()->data.Name, "Mate0");
  EXPECT_EQ(list.offers().back()->data.Name, "Mate8");

  CUIHeroExchange& few = open(heroes(8));
  EXPECT_EQ(few.pageCount(), 1);
  EXPECT_FALSE(shows("page_dot/page_current.png"));
}

TEST_F(HeroExchange, TheListDoesNotStretchPastItsStart) {
  open(heroes(9));
  Node* card = find("hero_exchange_heroItem_bg.png");
  ASSERT_TRUE(card);
  ScrollView* list = nullptr;
  // Climbs from the card and stops at the nearest ScrollView above it.
  for (Node* up = card; up && !list; up = up->parent()) list = dynamic_cast<ScrollView*>(up);
  ASSERT_TRUE(list);
  const Point start = list->offset();
  const Point from = card->worldBounds().center();
  // A drag to the right would pull the content away from its left edge; the offset must not
  // follow.
  drag(from, from + Point{120, 0});
  EXPECT_EQ(list->offset().x, start.x);
}

TEST_F(HeroExchange, LongPricesAreWrittenInTenThousands) {
  // Below a million the digits are grouped; from there on whole ten thousands are counted, so
  // 1,000,000 gives 100.0 and 2,508,000 gives 250.0.
  for (const auto& [gold, shown] :
       std::vector<std::pair<int, std::string>>{{999'999, "999,999"}, {1'000'000, "100.0"}, {2'508'000, "250.0"}}) {
    EXPECT_EQ(callPriceText(gold), shown);
  }
  // The word stands between the price and the gold at the plate's right end, clear of both.
  open(heroes(1, 1'000'000));
  const Node* price = find("100.0");
  const Node* word = find(text("ten_thousand"));
  const Node* gold = find("home_icon_2/gold.png");
  ASSERT_TRUE(price && word && gold);
  EXPECT_LE(price->worldBounds().right(), word->worldBounds().x + 0.5);
  EXPECT_LE(word->worldBounds().right(), gold->worldBounds().x + 0.5);
  const Rect plate = find("hero_exchange_callBtn_bg.png")->worldBounds();
  EXPECT_NEAR(gold->worldBounds().right(), plate.right(), 0.5);
}

TEST_F(HeroExchange, ARestingHeroIsOfferedForGemsFromVipFour) {
  player.gem_ = 1000;
  player.VipLevel = 3;
  open(heroes(1, 1000, 61));
  tap("Mate0");
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_hero_exchange_callHeroTips_heroInCD")));

  // The level rises while the same list stays open, so the second tap must read it afresh and not
  // from when the card was built.
  player.VipLevel = 4;
  tap("Mate0");
  ASSERT_TRUE(ui_sureLayer_t::g_layer);
  EXPECT_TRUE(shows(text("ui_hero_call_tip_content", "Mate0", "Mate0", "1,000")));
  // The list goes before the dialog is answered: its OK still ends the rest.
  CUIHeroExchange::g_layer->remove();
  frames(1);
  ui_sureLayer_t::g_layer->onHandleOk();
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_CLEAR_CALL_HERO_CD));
}

// The card turns coloured as the rest is cleared; its time gives way to the price at the next tick.
TEST_F(HeroExchange, AClearedRestShowsThePriceAtTheNextTick) {
  player.gem_ = 1000;
  player.VipLevel = 4;
  open(heroes(1, 1000, 61));
  tap("Mate0");
  ASSERT_TRUE(ui_sureLayer_t::g_layer);
  ui_sureLayer_t::g_layer->onHandleOk();
  // No reply has come and no frame has run since the OK: the card changes on the answer itself.
  EXPECT_FALSE(shows("hero_exchange_heroItem_bg2.png"));
  EXPECT_FALSE(shows("1,000"));
  play(1);
  EXPECT_TRUE(shows("1,000"));
}

TEST_F(HeroExchange, TheRestIsCountedFromWhenTheListCameAlsoOnANewCard) {
  CUIHeroExchange& list = open(heroes(1, 1000, 61));
  EXPECT_TRUE(shows(convertSecondToHumanReadableText(61)));
  play(10);
  EXPECT_EQ(list.offers().front()->restLeft(), 51);
  EXPECT_TRUE(shows(convertSecondToHumanReadableText(51)));
  // 10 + 52 = 62 seconds have passed, one more than the rest of 61.
  play(52);
  EXPECT_TRUE(shows("1,000"));
  EXPECT_FALSE(shows("hero_exchange_heroItem_bg2.png"));
}

TEST_F(HeroExchange, ACallPlacesAStationAndARefusalIsToldByItsCode) {
  put(HERO_STATION, 1, {4, 30});
  CUIHeroExchange& list = open(heroes(2));
  // Stands on the land before the call; the tap has to take it off, or two unplaced views would be
  // there at once.
  const auto waiting = make<CGameHeroView>(make<Sprite>("hero_station_1/wait/layer1_0_0001.png"));
  addChildToCurrentVisibleRegion(*land_t::homeLand(), waiting, 2, 2);
  tap("Mate1");
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(getPreUncertainOjsNode(*land_t::homeLand()), nullptr);
  EXPECT_EQ(waiting->parent(), nullptr);
  (void)list;
  // The station waits on the map for its confirmation, which calls the hero.
  CGameStateControl::Instance().GetClanHeroListMgr().CallHero(101, {4, 4});
  EXPECT_THAT(takeSentIds(), Contains(C2S_CALL_HERO));
  // The refusal is told with the bare code inside the general text, and the worded cooldown
  // message must stay out.
  receive(CallHeroReply{CALL_HERO_COOLING_DOWN, 101});
  EXPECT_THAT(tips.shown, Contains(text("ui_hero_exchange_callFailed", CALL_HERO_COOLING_DOWN)));
  EXPECT_THAT(tips.shown, Not(Contains(HasSubstr(text("ui_hero_callError_cd")))));
}

TEST_F(HeroExchange, CallingOverACalledHeroAsksNamingBothHeroesAndTheGold) {
  open(heroes(2, 1'500));
  tap("Mate0");  // No hero has been called yet: the station goes straight onto the map.
  CGameStateControl::Instance().GetClanHeroListMgr().CallHero(100, {4, 4});
  receive(CallHeroReply{CALL_HERO_DONE, 100});
  frames(2);
  ASSERT_TRUE(land_t::homeLand()->village().GetClanHero());
  // Opening again sets closed back to 0, so the counts below belong to this second list alone.
  open(heroes(2, 1'500));

  tap("Mate1");
  const std::string question = text("ui_hero_exchange_callHeroTips_willReplaceOriginal", "Mate0", "Mate1", "1,500");
  EXPECT_TRUE(shows(question));
  EXPECT_TRUE(shows(text("ui_hero_choose_confirmTitle")));
  tap("Mate1");  // The question already asked is not asked twice.
  EXPECT_EQ(std::ranges::count(texts(), question), 1);
  EXPECT_EQ(closed, 0);  // Nothing is called before the answer.

  tap(text("ui_okCancelLayer_ok"));
  EXPECT_EQ(closed, 1);  // The list goes, and the new hero's station waits on the map for its spot.
}

TEST_F(HeroExchange, TheInfoButtonOpensOneWindowAtATime) {
  CUIHeroExchange& list = open(heroes(2));
  tap("hero_exchange_heroItem_infoBtn.png");
  // Asks for the second hero while the first window is up; the title occurs once in a window, so a
  // count of 1 means no second one opened.
  list.showHeroInfo(list.offers()[1]->data);
  frames(1);
  EXPECT_EQ(std::ranges::count(texts(), text("ui_hero_attribute_move_speed_title")), 1);
  tap("home_icon_2/comeback.png");
  frames(1);
  EXPECT_FALSE(shows(text("ui_hero_attribute_move_speed_title")));
}

}  // namespace
}  // namespace stockade
