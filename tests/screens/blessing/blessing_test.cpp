#include "config/tables/heroes.h"
#include "foundation/platform_facts.h"
#include "protocol/village/wish_packets.h"
#include "screens/blessing/blessing_screen.h"
#include "screens/blessing/communion_dialog.h"
#include "tests/support/screens/test_home_scene.h"
#include "widgets/bases/scenes.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using namespace ::testing;

constexpr int kCrystal = 22;  // The one wish goods.

class Blessing : public TestHomeScene {
 protected:
  Blessing() {
    player.playerLv_ = 12;
    player.gem_ = 100;
    enterHome();
  }

  ui_goddess_bless_t& open() {
    showScreen(to::Blessing{});
    frames(1);
    return *ui_goddess_bless_t::g_layer;
  }
  std::vector<int> sentKinds() {
    std::vector<int> kinds;
    for (const LadyCommRequest& sent : takeSent<LadyCommRequest>()) kinds.push_back(sent.kind);
    return kinds;
  }
  void commune() { tap("blessing/blessing_icon_communication.png"); }
  static int wishId(int type, int level) { return global::getWishConfigByTypeAndLv(type, level)->id; }
};

TEST_F(Blessing, AsksForItsSheetsWhileItIsOpen) {
  const auto count = [](std::string_view sheet) { return resmng::plistCount(g_res_prefix + std::string(sheet)); };
  const std::vector<std::string_view> sheets{"ui/blessing/blessing.plist", "ui/blessing_h/blessing_h.plist",
                                             "effects/star_effects.plist", "ui/non_compressed/non_compressed.plist"};
  std::vector<int> expected;
  for (const std::string_view sheet : sheets) expected.push_back(count(sheet) + 1);
  open();
  std::vector<int> asked;
  for (const std::string_view sheet : sheets) asked.push_back(count(sheet));
  EXPECT_EQ(asked, expected);
}

TEST_F(Blessing, LevelTwelveOpensTheFirstTwoTabs) {
  global::homeData.tWish.clear();
  ui_goddess_bless_t& screen = open();
  EXPECT_EQ(global::homeData.tWish.at(1), (tWish{1, wishId(1, 1), 0}));  // Made when it was first needed.
  EXPECT_TRUE(shows(text("ui_bless_tab1")));                             // On the banner above the level.
  tap("blessing/blessing_icon_2.png");
  EXPECT_EQ(screen.selectedTab(), 2);
  EXPECT_TRUE(shows(text("ui_bless_tab2")));
  EXPECT_FALSE(shows(text("ui_bless_tab1")));
  tap("blessing/blessing_icon_3.png");
  EXPECT_EQ(screen.selectedTab(), 2);
  EXPECT_THAT(tips.shown, ElementsAre(text("requires_level_before_opening", 15, text("ui_bless_tab3"))));
}

TEST_F(Blessing, BelowLevelFiveTheFirstTabStaysShutYetItsBarTellsHowFarItsWishHasCome) {
  player.playerLv_ = 4;
  global::homeData.tWish = {{1, {1, wishId(1, 1), 20}}};
  open();
  EXPECT_THAT(tips.shown, ElementsAre(text("requires_level_before_opening", 5, text("ui_bless_tab1"))));
  EXPECT_TRUE(shows(formatText("20/%d", config::wish_config().at(wishId(1, 1)).up_exp)));
  EXPECT_FALSE(shows(text("ui_bless_cur_attr_title")));
}

TEST_F(Blessing, TapsSpendFreeCommunionsThenCrystalsThenGems) {
  global::nFreeWishCnt = 4;
  player.setBagItems({{kCrystal, 4}});
  ui_goddess_bless_t& screen = open();
  EXPECT_TRUE(shows(text("ui_bless_free_tips", 1)));
  commune();
  EXPECT_THAT(sentKinds(), ElementsAre(LADY_COMM_TYPE_1));

  receive(LadyCommReply{0, {LADY_COMM_TYPE_1, {1, wishId(1, 1), 10}, 10}});
  EXPECT_TRUE(shows(text("ui_bless_bag_left_count", 4)));
  commune();
  EXPECT_THAT(sentKinds(), ElementsAre(LADY_COMM_TYPE_4));

  player.setBagItems({});
  receive(LadyCommReply{0, {LADY_COMM_TYPE_4, {1, wishId(1, 1), 20}, 10}});
  EXPECT_FALSE(shows(text("ui_bless_bag_left_count", 0)));
  commune();
  EXPECT_THAT(sentKinds(), ElementsAre(LADY_COMM_TYPE_3));
  player.gem_ = 9;
  commune();
  EXPECT_THAT(sentKinds(), IsEmpty());
  EXPECT_THAT(tips.shown, Contains(text("ui_bless_lack_jewel")));
  EXPECT_DOUBLE_EQ(screen.GetExpPercent(), 20.0 / config::wish_config().at(wishId(1, 1)).up_exp);
}

// From VIP level 1 a held button repeats its tap each second, and opens the dialog of many only with no free
// communion left and none or ten and more crystals; below it a press is one tap, and no hint says otherwise.
TEST_F(Blessing, AHeldButtonRepeatsItsTapAndOpensTheDialogOfManyFromTheFirstVipLevel) {
  const struct {
    int vip;
    int free;
    int crystals;
    bool dialog;
    int leastSent;  // Over a hold of 2.5 s.
    int mostSent;
  } cases[] = {{0, 2, 0, false, 0, 1},
               {1, 3, 0, false, 3, 4},
               {1, 0, 5, false, 3, 4},
               {1, 0, 12, true, 0, 0},
               {1, 0, 0, true, 0, 0}};
  for (const auto& [vip, free, crystals, dialog, leastSent, mostSent] : cases) {
    player.VipLevel = vip;
    player.gem_ = 1000;
    global::nFreeWishCnt = DAILY_FREE_WISH_COUNT - free;
    player.setBagItems(crystals > 0 ? GoodsList{{kCrystal, crystals}} : GoodsList{});
    ui_goddess_bless_t& screen = open();
    EXPECT_EQ(shows(text("ui_bless_try")), vip >= 1) << vip;
    const Point at = find("blessing/blessing_icon_communication.png")->worldBounds().center();
    input().press(at);
    play(2.5);
    input().release(at);
    frames(1);
    const auto sent = static_cast<int>(takeSent<LadyCommRequest>().size());
    EXPECT_TRUE(sent >= leastSent && sent <= mostSent) << vip << " " << free << " " << crystals << ": " << sent;
    EXPECT_EQ(ui_mutil_communicate_t::g_layer != nullptr, dialog) << vip << " " << free << " " << crystals;
    if (dialog) {
      EXPECT_EQ(ui_mutil_communicate_t::g_layer->times(), crystals > 0 ? crystals : 10);
      ui_mutil_communicate_t::g_layer->close();
    }
    screen.close();
    frames(2);
  }
}

// At VIP level 1 with nothing free and no crystals, a held press on a full wish says so as it starts repeating and
// again as it ends, and opens no dialog.
TEST_F(Blessing, AHeldPressOnAFullWishSaysSoAlsoWhenItEnds) {
  const WishRow& top = *std::ranges::max_element(config::wish_config(), {},
                                                 [](const WishRow& row) { return row.type == 1 ? row.lv : 0; });
  global::homeData.tWish[1] = {1, top.id, top.up_exp};
  player.playerLv_ = 90;
  player.VipLevel = 1;
  player.gem_ = 1000;
  global::nFreeWishCnt = DAILY_FREE_WISH_COUNT;
  player.setBagItems({});
  open();
  const Point at = find("blessing/blessing_icon_communication.png")->worldBounds().center();
  input().press(at);
  play(0.5);
  EXPECT_THAT(tips.shown, Contains(text("ui_bless_reach_max_level")));
  tips.shown.clear();
  input().release(at);
  frames(1);
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_bless_reach_max_level")));
  EXPECT_EQ(ui_mutil_communicate_t::g_layer, nullptr);
  EXPECT_THAT(takeSent<LadyCommRequest>(), IsEmpty());
}

TEST_F(Blessing, TheGainTellsHowLuckyTheCommunionWas) {
  open();
  const std::string name = text("ui_bless_tab1");
  const std::vector<std::pair<int, std::string>> cases{
      {49, text("gs_building_onGetLadyComm_nomal", name, 49)},
      {50, text("gs_building_onGetLadyComm_little_crit", name, 50)},
      {299, text("gs_building_onGetLadyComm_little_crit", name, 299)},
      {300, text("gs_building_onGetLadyComm_large_crit", name, 300)},
  };
  for (const auto& [gained, tip] : cases) {
    tips.shown.clear();
    receive(LadyCommReply{0, {LADY_COMM_TYPE_1, {1, wishId(1, 2), 0}, gained}});
    EXPECT_THAT(tips.shown, ElementsAre(tip)) << gained;
  }

  tips.shown.clear();
  receive(MultiLadyCommReply{0, {LADY_COMM_TYPE_3, {1, wishId(1, 3), 0}, 290}, {.smallCriticals = 3, .times = 20}});
  play(2.1);
  EXPECT_THAT(tips.shown, ElementsAre(text("gs_building_onGetLadyComm_mutil_small_crit", 3)));
  play(2);
  EXPECT_THAT(tips.shown, ElementsAre(_, text("ui_bless_mutil_seccess_tips", 20, 290)));
}

TEST_F(Blessing, OnlyALuckySingleCommunionFlashesSmallOrBigByItsGain) {
  open();
  struct Case {
    int gained;
    bool small;
    bool big;
  };
  for (const Case& each :
       {Case{49, false, false}, Case{50, true, false}, Case{299, true, false}, Case{300, false, true}}) {
    receive(LadyCommReply{0, {LADY_COMM_TYPE_1, {1, wishId(1, 2), 0}, each.gained}});
    EXPECT_EQ(shows("Small_crit_0000.png"), each.small) << each.gained;
    EXPECT_EQ(shows("Big_crit_0000.png"), each.big) << each.gained;
    play(1);  // The flash is over.
  }

  receive(MultiLadyCommReply{
      0, {LADY_COMM_TYPE_3, {1, wishId(1, 3), 0}, 900}, {.bigCriticals = 2, .smallCriticals = 3, .times = 20}});
  EXPECT_FALSE(shows("Small_crit_0000.png"));
  EXPECT_FALSE(shows("Big_crit_0000.png"));
}

// The first star to land makes the impact, 13 above the bar's lower edge at the new share of the wish's experience,
// which may run past the bar's end. A later communion leaves an impact still playing to end.
TEST_F(Blessing, TheStarsLandOnTheBarAtTheShareOfTheExperienceAndLeaveEarlierImpactsToEnd) {
  open();
  const int needed = config::wish_config().at(wishId(1, 2)).up_exp;
  const auto impact = [this]() -> Node* {
    for (int frame = 0; frame <= 4; ++frame) {
      if (Node* found = find(fmt::format("impact_effects_{:04}.png", frame))) return found;
    }
    return nullptr;
  };
  const auto landing = [&] {
    for (int frame = 0; frame < 120 && !impact(); ++frame) frames(1);
    const Node* bar = find("blessing/loading_03.png")->parent();
    return impact() ? bar->toLocal(impact()->worldBounds().center()) : Point{-1, -1};
  };
  const Size bar = find("blessing/loading_03.png")->parent()->size();
  for (const double share : {0.5, 1.25}) {
    receive(LadyCommReply{0, {LADY_COMM_TYPE_1, {1, wishId(1, 2), static_cast<int>(needed * share)}, 10}});
    const Point landed = landing();
    EXPECT_NEAR(landed.x, bar.width * static_cast<int>(needed * share) / needed, 0.5) << share;
    EXPECT_NEAR(landed.y, 13, 0.5) << share;

    receive(LadyCommReply{0, {LADY_COMM_TYPE_1, {1, wishId(1, 2), 0}, 10}});
    frames(1);
    EXPECT_TRUE(impact()) << share;
    play(4);
  }
}

TEST(BlessingLight, AWishOtherThanTheThreeFlashesWhereTheFirstDoes) {
  EXPECT_EQ(wishLightAt(0), wishLightAt(1));
  EXPECT_EQ(wishLightAt(4), wishLightAt(1));
  EXPECT_NE(wishLightAt(2), wishLightAt(1));
  EXPECT_NE(wishLightAt(3), wishLightAt(1));
}

// The second attribute's name stays only while nothing of the panel is missing or nothing: a wish at its top level,
// with no next level to show, loses it, as does one whose first value is nothing. Only "0%" and "-0%" are nothing; a
// padded "-0%" of a slowing wish is shown.
TEST_F(Blessing, TheSecondAttributesNameGoesWithAnythingMissingOrNothing) {
  const WishRow& top = *std::ranges::max_element(config::wish_config(), {},
                                                 [](const WishRow& row) { return row.type == 2 ? row.lv : 0; });
  global::homeData.tWish[2] = {2, top.id, 0};
  player.playerLv_ = 90;
  ui_goddess_bless_t& screen = open();
  EXPECT_TRUE(shows(text("ui_bless_attr_self_atk_speed")));
  tap("blessing/blessing_icon_2.png");
  EXPECT_TRUE(shows(text("ui_bless_attr_self_defense")));
  EXPECT_FALSE(shows(text("ui_bless_attr_self_life")));
  // The next level's title stays from the first tab, but it has no values.
  EXPECT_TRUE(shows(text("ui_bress_next_attr_title")));
  EXPECT_EQ(std::ranges::count_if(texts(), [](const std::string& shown) { return shown.ends_with("%"); }), 2);

  tap("blessing/blessing_icon_1.png");
  // The first wish speeds its own attacks, a name that its next level shows too.
  const auto speedNames = [this] { return std::ranges::count(texts(), text("ui_bless_attr_self_atk_speed")); };
  EXPECT_EQ(speedNames(), 2);
  BlessData data = screen.MakeData(1);
  data[NextAttrValue2] = "     -0%";
  screen.RefreshBlessInfo(data);
  EXPECT_TRUE(shows("     -0%"));
  EXPECT_EQ(speedNames(), 2);
  data[CurAttrValue1] = "0%";
  screen.RefreshBlessInfo(data);
  EXPECT_EQ(speedNames(), 1);
}

TEST_F(Blessing, ManyCommunionsGoInTensAndNeverPastWhatTheRequestCarries) {
  struct Case {
    CommunionOffer offer;
    int pluses;
    int minuses;
    int times;
  };
  const std::vector<Case> cases{
      {{.leftTimes = 23, .id = 1}, 0, 0, 13},
      {{.leftTimes = 23, .id = 1}, 2, 0, 23},
      {{.leftTimes = 23, .id = 1}, 2, 2, 13},
      {{.leftTimes = 10, .id = 1}, 1, 0, 10},
      {{.CommType = LADY_COMM_TYPE_3, .id = 1, .resCount = 100, .cost = 10}, 1, 0, 20},
      {{.CommType = LADY_COMM_TYPE_3, .id = 1, .resCount = 100, .cost = 10}, 20'000, 0, 32'760},
  };
  for (const Case& given : cases) {
    auto& dialog = stockade::show<ui_mutil_communicate_t>(given.offer);
    for (int plus = 0; plus < given.pluses; ++plus) dialog.plus();
    for (int minus = 0; minus < given.minuses; ++minus) dialog.minus();
    EXPECT_EQ(dialog.times(), given.times) << given.offer.leftTimes << " " << given.pluses;
    dialog.confirm();
  }
  const std::vector<MultiLadyCommRequest> sent = takeSent<MultiLadyCommRequest>();
  ASSERT_EQ(sent.size(), 4u);  // The last two cost more gems than there are.
  EXPECT_EQ(sent.front().kind, LADY_COMM_TYPE_4);
}

// From a million on the cost is written in ten thousands; it is red once it passes what is held.
TEST_F(Blessing, TheCostOfManyCommunionsIsWrittenShortFromAMillionAndRedPastWhatIsHeld) {
  const struct {
    int cost;
    int pluses;
    std::string shown;
    bool suffix;
    bool red;
  } cases[] = {{10, 0, "100", false, false},
               {10, 1, "200", false, true},
               {40, 2499, "100", true, true},
               {40, 2498, "999600", false, true}};
  for (const auto& [price, pluses, shown, suffix, red] : cases) {
    auto& dialog = stockade::show<ui_mutil_communicate_t>(
        CommunionOffer{.CommType = LADY_COMM_TYPE_3, .id = 1, .resCount = 100, .cost = price});
    for (int plus = 0; plus < pluses; ++plus) dialog.plus();
    frames(1);
    const auto* cost = dynamic_cast<const Label*>(find(shown));
    ASSERT_TRUE(cost) << price << " " << pluses;
    EXPECT_EQ(shows(text("ten_thousand")), suffix) << pluses;
    EXPECT_EQ(cost->style().color == COLOR_RED, red) << pluses;
    dialog.close();
    frames(1);
  }
}

}  // namespace
}  // namespace stockade
