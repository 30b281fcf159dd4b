#include "screens/heroes/hero_window.h"
#include "config/pictures.h"
#include "config/tables/heroes.h"
#include "engine/engine.h"
#include "screens/action_bar/action_tags.h"
#include "screens/heroes/hero_selection.h"
#include "tests/support/config/scoped_data.h"
#include "tests/support/screens/test_home_scene.h"
#include "village/presentation/hero/hero_services.h"
#include "widgets/bases/scenes.h"
#include "widgets/dialogs/questions.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/navigation/to_village.h"
#include "widgets/pictures/sprites.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using namespace ::testing;

constexpr int kAttack = 2;
constexpr int kStrongStar = 4;                             // Adds 2.5 % to damage.
constexpr std::string_view kTablesColon = "\xef\xbc\x9a";  // Between a halo's title and body.

class HeroWindow : public TestHomeScene {
 protected:
  const objData& putHero(int heroType, int level, int haloLevel) {
    player.playerLv_ = level;
    const objData& station = put(HERO_STATION, 1, {10, 10});
    const HeroRow& row = *global::getHeroConfigByTypeAndLevel(heroType, level);
    const HaloRow* halo = global::getHaloConfigByTypeAndLevel(row.halo_type, haloLevel);
    global::homeData.tHeros.push_back({.Name = "Ann",
                                       .BelongType = HERO_SELF,
                                       .HeroConfigId = row.id,
                                       .HaloConfigId = halo ? halo->id : 0,
                                       .hp = config::heroFullHp(row.id),
                                       .HeroBuildingId = station.id});
    return station;
  }

  void open(const objData& station, ActionTag button) {
    select(station);
    press(button);
    frames(1);
  }
  // Through the HUD's halo button beside the station's bar.
  void openHalo(const objData& station) {
    select(station);
    pressHalo();
    frames(1);
  }

  // The texts of the three bars.
  std::vector<std::string> barTexts() const {
    std::vector<std::string> shown;
    for (const std::string key :
         {"ui_hero_attribute_damagePerSecond", "ui_hero_attribute_lifeValue", "ui_hero_attribute_defenseValue"}) {
      const std::vector<std::string> all = texts();
      const auto found = std::ranges::find_if(all, [&](const std::string& t) { return t.starts_with(text(key)); });
      shown.push_back(found == all.end() ? "" : *found);
    }
    return shown;
  }
};

TEST_F(HeroWindow, TheOwnHeroShowsWhatStarsAndBlessingsAddInWholePercent) {
  const objData& station = putHero(kAttack, 30, 1);
  player.star_equip_hero = {{.Id = 1, .StarLuckId = kStrongStar, .EquipType = EQUIP_STAR_TYPE_HERO, .HopePos = 1}};
  global::homeData.tWish[1] = {1, global::getWishConfigByTypeAndLv(1, 10)->id, 0};  // 10 % more damage.
  enterHome();
  open(station, TAG_HERO);
  ASSERT_TRUE(shows(text("ui_hero_attribute_move_speed_title")));
  const ArmyRow& body = config::army_config().at(global::getHeroConfigByTypeAndLevel(kAttack, 30)->army_id);
  EXPECT_THAT(barTexts()[0], EndsWith(formatText("%d + 12%%", body.damage)));
  EXPECT_THAT(barTexts()[2], EndsWith(formatText(":%d", body.defense)));  // No raise: the short form.
}

// The hit-point and defence rows join the raise without blanks, the damage row with them; the window stands a fixed
// height above the bottom of the board, whatever its size.
TEST_F(HeroWindow, EachRowKeepsItsOwnFormAndTheWindowItsPlace) {
  enterHome();
  const HeroRow& row = *global::getHeroConfigByTypeAndLevel(kAttack, 30);
  const ArmyRow& body = config::army_config().at(row.army_id);
  player.star_equip_hero = {{.Id = 1, .StarLuckId = kStrongStar, .EquipType = EQUIP_STAR_TYPE_HERO, .HopePos = 1}};
  global::homeData.tWish[2] = {2, global::getWishConfigByTypeAndLv(2, 10)->id, 0};  // 10 % more of both.
  for (const Size size : {ui_hero_layer_t::kSize, Size{700, 500}}) {
    auto& screen = stockade::show<ui_hero_layer_t>(HeroCard{"Me", row.id, 1, kPlayerId}, size);
    EXPECT_EQ(barTexts(), (std::vector<std::string>{
                              text("ui_hero_attribute_damagePerSecond") + formatText("%'d + 2%%", body.damage),
                              text("ui_hero_attribute_lifeValue") + formatText("%'d+10%%", body.hp),
                              text("ui_hero_attribute_defenseValue") + formatText(":%'d+10%%", body.defense)}));
    const Rect shown = screen.worldBounds();
    EXPECT_EQ(std::tuple(shown.x + shown.width / 2, shown.y, shown.width, shown.height),
              std::tuple(kBoard.width / 2, 94.0, size.width, size.height));
    tap("home_icon_2/close.png");
  }
}

TEST_F(HeroWindow, AnotherPlayersHeroAndTheCandidatesNeverShowARaise) {
  global::homeData.tWish[1] = {1, global::getWishConfigByTypeAndLv(1, 10)->id, 0};
  enterHome();
  const HeroRow& row = *global::getHeroConfigByTypeAndLevel(kAttack, 30);
  const ArmyRow& body = config::army_config().at(row.army_id);
  for (const std::optional<int> owner : {std::optional(kPlayerId + 1), std::optional<int>()}) {
    stockade::show<ui_hero_layer_t>(HeroCard{"Bob", row.id, 1, owner});
    EXPECT_THAT(barTexts()[0], EndsWith(formatText("%d", body.damage))) << owner.value_or(0);
    tap("home_icon_2/close.png");
  }
  stockade::show<ui_hero_layer_t>(HeroCard{"Me", row.id, 1, kPlayerId});
  EXPECT_THAT(barTexts()[0], EndsWith(formatText("%d + 10%%", body.damage)));
}

// Each window asks for its own sheets, and for the unit pictures' only while their frames are missing.
TEST_F(HeroWindow, AsksForItsSheetsAndForTheUnitPicturesOnlyWhenMissing) {
  enterHome();
  const HeroRow& row = *global::getHeroConfigByTypeAndLevel(kAttack, 30);
  const auto count = [](std::string_view sheet) { return resmng::plistCount(g_res_prefix + std::string(sheet)); };
  const int pictures = count("ui/army/soldier_ui.plist");
  const bool missing = !engine().frames().has(global::hero_icon_res(kAttack));
  for (int opened = 1; opened <= 2; ++opened) {
    const int info = count("ui/hero/hero_info.plist");
    const int kit = count("ui/interface/interface.plist");
    stockade::show<ui_hero_layer_t>(HeroCard{"Bob", row.id, 1, std::nullopt});
    EXPECT_EQ(std::pair(count("ui/hero/hero_info.plist"), count("ui/interface/interface.plist")),
              std::pair(info + 1, kit + 1));
    EXPECT_EQ(count("ui/army/soldier_ui.plist"), pictures + (missing ? 1 : 0)) << opened;
    EXPECT_TRUE(engine().frames().has(global::hero_icon_res(kAttack)));
    tap("home_icon_2/close.png");
  }
}

// Another hero's information window is as large as its screen, and each bar's words stand 10 above its middle.
TEST_F(HeroWindow, AHalosEffectReadsAsWordsWithABlankBetweenEach) {
  enterHome();
  const HeroRow& row = *global::getHeroConfigByTypeAndLevel(kAttack, 30);
  const std::pair<int, std::string_view> kinds[] = {{1, "ui_hero_attribute_damageValue"},
                                                    {2, "ui_hero_attribute_defenseValue"},
                                                    {3, "ui_hero_attribute_healthPoint"}};
  for (const auto& [haloType, kind] : kinds) {
    const HaloRow& halo = *global::getHaloConfigByTypeAndLevel(haloType, 1);
    stockade::show<ui_hero_layer_t>(HeroCard{"Bob", row.id, halo.id, std::nullopt}).showHaloInfo(true);
    frames(1);
    const double share = std::abs(halo.effect.front().nValue.value_or(0));
    const std::string words = text("ui_hero_update_addProperty") + " " + text(kind) + " " + percentText(share);
    const Node* caption = find(words);
    ASSERT_TRUE(caption) << haloType;
    const Node* bar = caption->parent();
    EXPECT_EQ(caption->position().y, bar->size().height / 2 + 10);
    const Node* window = bar;
    while (window && !dynamic_cast<const Window*>(window)) window = window->parent();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->size(), ui_hero_layer_t::kSize);
    tap("home_icon_2/close.png");
  }
}

// The full-width colon of a halo's description parts its title from its body and is written as the edition writes a
// colon: the upgrade window heads the body with the title and its colon, and the information window joins the two.
TEST_F(HeroWindow, AHalosDescriptionShowsItsTitleAndBodyWithTheEditionsColon) {
  const objData& station = putHero(kAttack, 15, 2);
  enterHome();
  const HeroRow& row = *global::getHeroConfigByTypeAndLevel(kAttack, 15);
  const HaloRow& halo = *global::getHaloConfigByTypeAndLevel(row.halo_type, 2);
  const std::size_t colon = halo.description.find(kTablesColon);
  ASSERT_NE(colon, std::string::npos);
  const std::string title = halo.description.substr(0, colon);
  const std::string body = halo.description.substr(colon + kTablesColon.size());
  const auto noneShowsTheColon = [this] {
    const std::vector<std::string> all = texts();
    return std::ranges::none_of(
        all, [&](const std::string& shown) { return shown.find(kTablesColon) != std::string::npos; });
  };

  openHalo(station);
  EXPECT_TRUE(shows(text("halo_title", title)));
  EXPECT_TRUE(shows(body));
  EXPECT_TRUE(noneShowsTheColon());
  tap("home_icon_2/close.png");

  stockade::show<ui_hero_layer_t>(HeroCard{"Bob", row.id, halo.id, std::nullopt}).showHaloInfo(true);
  frames(1);
  EXPECT_TRUE(shows(text("halo_title_and_body", title, body)));
  EXPECT_TRUE(noneShowsTheColon());
}

TEST_F(HeroWindow, TheStationsHaloButtonShowsItsHerosOwnHalo) {
  constexpr int kGuard = 3;  // Whose halo is of iron.
  const objData& station = putHero(kGuard, 15, 1);
  enterHome();
  select(station);
  ASSERT_TRUE(ActionBarHost::g_layer->haloButton());
  EXPECT_TRUE(shows(global::haloIconOf(2))) << "a button of the halo of iron";
  EXPECT_FALSE(shows(global::haloIconOf(1)));
}

TEST_F(HeroWindow, AHaloRisesOnlyToAFifthOfTheHerosLevel) {
  const objData& station = putHero(kAttack, 12, 2);
  enterHome();
  openHalo(station);
  tap("home_icon_2/elixir.png");
  EXPECT_THAT(tips.shown,
              ElementsAre(text("ui_hero_halo_updateError_format", text("ui_hero_halo_updateError_updateHeroFirst"))));
  EXPECT_THAT(takeSentIds(), Not(Contains(C2S_UPGRADE_HALO)));
}

TEST_F(HeroWindow, AtLevelFifteenOneRequestGoesAndTheButtonBlinks) {
  const objData& station = putHero(kAttack, 15, 2);
  hall.elixir_stored = 900'000;
  enterHome();
  openHalo(station);
  const int before = elixir();
  tap("home_icon_2/elixir.png");
  tap(text("ui_hero_halo_updating"));  // A second tap is refused as running.
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_UPGRADE_HALO));
  EXPECT_LT(elixir(), before);
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_hero_halo_updateError_format", text("ui_hero_halo_updating_tips"))));
  const Node* upgrading = find(text("ui_hero_halo_updating"));
  ASSERT_TRUE(upgrading);
  play(0.5);
  // The plate blinks; the word on it stays.
  const PlateButton* button = nullptr;
  bool wordFades = false;
  for (const Node* node = upgrading; node; node = node->parent()) {
    wordFades = wordFades || node->opacity() < 255;
    if (!button) button = dynamic_cast<const PlateButton*>(node);
  }
  ASSERT_TRUE(button);
  EXPECT_LT(button->plateFace()->opacity(), 255);
  EXPECT_FALSE(wordFades);
}

// A window opened while the halo's upgrade runs shows the blinking word and takes its taps without a word.
TEST_F(HeroWindow, AWindowOpenedDuringTheUpgradeTakesTapsSilently) {
  const objData& station = putHero(kAttack, 15, 2);
  hall.elixir_stored = 900'000;
  enterHome();
  openHalo(station);
  tap("home_icon_2/elixir.png");
  ASSERT_THAT(takeSentIds(), ElementsAre(C2S_UPGRADE_HALO));
  tap("home_icon_2/close.png");
  frames(1);
  openHalo(station);
  ASSERT_TRUE(shows(text("ui_hero_halo_updating")));
  tap(text("ui_hero_halo_updating"));
  frames(1);
  EXPECT_THAT(tips.shown, IsEmpty());
  EXPECT_THAT(takeSentIds(), IsEmpty());
  EXPECT_TRUE(shows(text("ui_hero_halo_updating")));
}

// With a way back, either halo window has the back button, which shows the details again; an upgrade that starts
// returns there at once.
TEST_F(HeroWindow, AHaloWindowWithAWayBackReturnsToTheDetails) {
  putHero(kAttack, 15, 2);
  hall.elixir_stored = 900'000;
  enterHome();
  auto& hero = stockade::show<ui_hero_layer_t>(false);
  const std::string details = player.playerName_ + " " + text("ui_hero_attribute_heroLevel");
  const auto showsDetails = [&] {
    const std::vector<std::string> all = texts();
    return std::ranges::any_of(all, [&](const std::string& shown) { return shown.starts_with(details); });
  };
  hero.showHaloInfo(false);
  frames(1);
  EXPECT_FALSE(showsDetails());
  const Node* back = find("home_icon_2/comeback.png");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->parent()->size(), Size(109, 48));
  tap("home_icon_2/comeback.png");
  frames(1);
  EXPECT_TRUE(showsDetails());
  EXPECT_FALSE(find("home_icon_2/comeback.png"));

  hero.createHaloUpdateWindow(false);
  frames(1);
  EXPECT_FALSE(showsDetails());
  takeSentIds();
  tap("home_icon_2/elixir.png");
  frames(1);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_UPGRADE_HALO));
  EXPECT_TRUE(showsDetails());
  EXPECT_FALSE(shows(text("ui_hero_halo_updating")));
}

// The bars of a halo are measured against the row whose first effect is the greatest with its sign.
TEST(HaloBars, TheStrongestRowIsTheGreatestFirstEffectWithItsSign) {
  const ScopedData data("tables/halo_config.json", R"({"defaults": {"upgrade_time": 1}, "rows": [
    {"id": 1, "type": 1, "lv": 1, "description": "", "upgrade_cost": {}, "effect": "[{1,2,-0.5}]"},
    {"id": 2, "type": 1, "lv": 2, "description": "", "upgrade_cost": {}, "effect": "[{1,2,-0.1}]"},
    {"id": 3, "type": 2, "lv": 1, "description": "", "upgrade_cost": {}, "effect": "[{1,2,-0.5}]"},
    {"id": 4, "type": 2, "lv": 2, "description": "", "upgrade_cost": {}, "effect": "[{1,1,0.05},{2,1,0.3}]"}]})");
  // No first effect of the first type passes the start's 0.
  EXPECT_THAT(_GetHaloMaxEffectWithType(1), ElementsAre(SideEffect{1, 1, 0}));
  EXPECT_THAT(_GetHaloMaxEffectWithType(2), ElementsAre(SideEffect{1, 1, 0.05}, SideEffect{2, 1, 0.3}));
}

TEST_F(HeroWindow, TheNewChiefChoosesTheHeroInFront) {
  const objData& station = putHero(1, 10, 0);
  enterHome();
  const int halls = resmng::plistCount(g_res_prefix + "ui/hero/hero_select.plist");
  play(2.5);  // The map offers the choice two seconds after the hero is made.
  ASSERT_TRUE(CUIHeroSelect::g_layer);
  EXPECT_EQ(resmng::plistCount(g_res_prefix + "ui/hero/hero_select.plist"), halls + 1);
  CUIHeroSelect& screen = *CUIHeroSelect::g_layer;
  EXPECT_EQ(screen.selectedType(), 1);
  EXPECT_TRUE(shows(text("heroDefense")) && shows(text("heroDefenseType")));
  // Each hero's picture keeps its own size and takes its place's scale: 1.5 in front, 0.85 at the back.
  for (const auto& [name, icon, scale] : {std::tuple("heroDefense", "hero_defense_big.png", 1.5),
                                          std::tuple("heroAttack", "hero_attack_big.png", 0.85)}) {
    const Node& hero = *screen.exposed(name);
    EXPECT_EQ(hero.size(), sprite(icon)->size()) << name;
    EXPECT_DOUBLE_EQ(hero.scaleX(), scale) << name;
  }

  // A short drag to the right snaps on until the hero from the left back stands in front.
  input().press({200, 200});
  input().move({206, 200});
  input().release({206, 200});
  EXPECT_TRUE(screen.isSnapping());
  tap(text("ui_okCancelLayer_ok"));
  EXPECT_FALSE(ui_confirm_t::g_layer);
  frames(30);
  EXPECT_FALSE(screen.isSnapping());
  EXPECT_EQ(screen.selectedType(), 0);
  EXPECT_EQ(std::tuple(screen.placeOf(0), screen.placeOf(1), screen.placeOf(2)), std::tuple(68, 8, 38));

  tap(text("ui_okCancelLayer_ok"));
  ASSERT_TRUE(ui_confirm_t::g_layer);
  EXPECT_TRUE(shows(text("heroAttack")));
  tap(text("ui_okCancelLayer_ok"));
  EXPECT_FALSE(CUIHeroSelect::g_layer);
  EXPECT_THAT(takeSentIds(), Contains(C2S_SELECT_HERO));
  (void)station;
}

// The choice fills the window: a question or a price still open would stand hidden under it and keep its touches, so it
// goes unanswered.
TEST_F(HeroWindow, TheChoiceOfAHeroPutsAwayAQuestionLeftOpen) {
  putHero(1, 10, 0);
  enterHome();
  bool answered = false;
  ui_confirm_t& question = stockade::show<ui_confirm_t>();
  question.setOkCallback([&answered] { answered = true; });
  question.setCancelCallback([&answered] { answered = true; });
  const Weak<ui_confirm_t> left(&question);
  const Weak<ui_sureLayer_t> price(
      &tell({.title = "Price", .content = "Pay", .onClose = [&answered] { answered = true; }}));
  const Weak<ui_okCancelLayer_t> asked(&ask({.title = "Leave",
                                             .content = "Go",
                                             .onOk = [&answered] { answered = true; },
                                             .onCancel = [&answered] { answered = true; }}));
  play(2.5);
  ASSERT_TRUE(CUIHeroSelect::g_layer);
  EXPECT_FALSE(left);
  EXPECT_FALSE(price);
  EXPECT_FALSE(asked);
  EXPECT_FALSE(answered);
  tap(text("ui_okCancelLayer_ok"));
  EXPECT_TRUE(ui_confirm_t::g_layer) << "the choice takes its touches and asks its own question";
  EXPECT_TRUE(shows(text("yourHeroWllBeAdvanced")));
}

// Drags over the carousel, each from the start (the attack hero left, the defender in front, the assistant right),
// and the hero that stands in front once it has snapped.
struct CarouselDrag {
  std::string_view what;
  Point from;
  std::vector<Point> moves;
  int front;  // 0 attack, 1 defence, 2 assistance
};

TEST_F(HeroWindow, TheCarouselSnapsOnToTheNextHeroInTheDragsDirection) {
  const double oneHero = kBoard.width * 0.7;  // The drag that turns the heroes by one.
  const CarouselDrag drags[] = {
      {"a short drag to the left", {300, 200}, {{294, 200}}, 2},
      {"a drag straight down turns to the right", {300, 200}, {{300, 260}}, 0},
      {"a drag begun where the OK button is", {oneHero + 10, 200}, {{oneHero - 200, 200}}, 1},
      {"a whole hero's drag to the right, and one more on release", {100, 200}, {{100 + oneHero, 200}}, 2},
      {"left, then back to the right: that move only counts afresh", {300, 200}, {{260, 200}, {330, 200}}, 1},
  };
  putHero(1, 10, 0);
  enterHome();
  play(2.5);
  for (const CarouselDrag& drag : drags) {
    if (CUIHeroSelect::g_layer) CUIHeroSelect::g_layer->remove();
    frames(1);
    showScreen(to::HeroSelection{});
    frames(1);
    ASSERT_TRUE(CUIHeroSelect::g_layer) << drag.what;
    CUIHeroSelect& screen = *CUIHeroSelect::g_layer;
    input().press(drag.from);
    for (const Point at : drag.moves) {
      frames(1);
      input().move(at);
    }
    input().release(drag.moves.back());
    frames(50);
    EXPECT_FALSE(screen.isSnapping()) << drag.what;
    EXPECT_EQ(screen.selectedType(), drag.front) << drag.what;
    const int front = screen.placeOf(drag.front);
    EXPECT_EQ(front, CUIHeroSelect::kFront) << drag.what;
  }
}

}  // namespace
}  // namespace stockade
