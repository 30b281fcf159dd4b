// Every screen that a touch reaches from the village, in both editions, for a new account and for one that has played
// long: each button of the HUD, each button of the action bar of every kind of building, and the tabs and pages behind
// them. Each must open something, and nothing in sight may look unfinished (see tools/sight/flaws.h). With
// STOCKADE_SHOTS set to a folder, each leaves a picture there, named for the screen, the account and the edition.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <tuple>
#include <typeinfo>

#include "engine/engine.h"
#include "screens/action_bar/action_bar.h"
#include "screens/home/home_scene.h"
#include "screens/hud/shows/info_panel.h"
#include "tests/support/drive/journey.h"
#include "village/land/land.h"
#include "village/land/map_objects.h"
#include "village/land/obj.h"
#include "widgets/bases/modal.h"

namespace stockade {
namespace {

constexpr int kMostBacks = 6;
constexpr int kMostTried = 4;  // Buildings of a kind, of which one may stand behind another.
constexpr std::string_view kCloseButton = "home_icon_2/close.png";

// A touch on the thing in sight of this frame, or of the text of this key, or what a player does to reach a place
// that has neither.
struct Touch {
  std::string_view name;
  bool isKey = false;
  std::function<void(Journey&)> reach;
};

Touch key(std::string_view name) { return {name, true}; }
Touch frame(std::string_view name) { return {name, false}; }
Touch building(std::string_view name, int kind) {
  return {name, false, [kind](Journey& game) { game.selectBuilding(kind); }};
}
// The mine's door lies at the edge of the village, which shows once the map is zoomed out.
Touch mineDoor() {
  return {"the mine's door", false, [](Journey& game) {
            game.play(7);  // The stars of a new achievement, which greet a late account, have flown off by then.
            game.wheel({512, 384}, -30);
            game.frames(10);
            game.tap(Point{935, 200});
          }};
}

// From the village, these touches in turn, and a look at what shows after each that has a name.
struct Step {
  Touch touch;
  std::string_view look;  // Empty to look only at the end.
  bool inSomeEditions = false;
};

struct Walk {
  std::string_view name;
  std::vector<Step> steps;
};

// The screens behind the HUD's buttons, for an account that has them all.
const std::vector<Walk>& hudWalks() {
  static const std::vector<Walk> walks{
      {"profile", {{frame("home_icon_2/avatar_mount.png"), "profile"}}},
      {"vip", {{frame("vip/vip_badge_6.png"), "vip"}, {key("ui_vip_layer_next_page"), "vip_next"}}},
      {"achievements",
       {{frame("home_icon_2/achievements.png"), "achievements"}, {key("ui_achieve_t_challenges"), "challenges"}}},
      {"practice", {{frame("home_icon_2/muse.png"), "practice"}}},
      {"shop", {{frame("shop.png"), "shop"}}},
      {"chat",
       {{frame("home_icon_2/chat_icon.png"), "chat_world"},
        {key("ui_chat_t_clan_button"), "chat_clan"},
        {key("ui_chat_t_privateChat_button"), "chat_private"}}},
      {"settings", {{frame("home_icon_2/settings.png"), "settings"}}},
      {"friends",
       {{frame("home_icon_2/friends.png"), "friends"},
        {key("ui_friend_t_search"), "friends_find"},
        {key("ui_friend_t_FriendInvite"), "friends_invite", true}}},
      {"rankings",
       {{frame("home_icon_2/rankingList.png"), "rankings_power"},
        {key("ui_rankingListLayer_ccLabelTopClans"), "rankings_clans"},
        {key("ui_rankingListLayer_ccLabelTopPillage"), "rankings_plunder"},
        {key("ui_rankingListLayer_ccLabelTopPlayers"), "rankings_trophies"},
        {key("ui_rankingListLayer_ccLabelSearchClans"), "rankings_find_clan"}}},
      {"notices",
       {{frame("home_icon_2/activities_gift.png"), "notices_events"},
        {key("ui_notice_gameupdateLayer_ccLabelUpdate"), "notices_news"},
        {key("ui_notcie_friendsHelpLayer_ccLabelFreinds"), "notices_friends"}}},
      {"daily_tasks", {{frame("home_icon_2/Reward.png"), "daily_tasks"}}},
      {"battle_log",
       {{frame("home_icon_2/email.png"), "battle_log_defence"},
        {key("ui_battleLogLayer_ccLabelAttackLog"), "battle_log_attack"},
        {key("ui_battleLogLayer_ccLabelInbox"), "battle_log_inbox"}}},
      {"bag", {{frame("home_icon_2/backpack.png"), "bag"}}},
      {"blessing", {{frame("home_icon_2/goddess_icon.png"), "blessing"}}},
      {"stars",
       {{frame("home_icon_2/astrology.png"), "stars_hero"},
        {key("armOfTheServices"), "stars_troops"},
        {key("theBuilding"), "stars_buildings"},
        {key("astrology"), "stars_divination"}}},
      {"arena", {{frame("home_icon_2/arena.png"), "arena"}, {key("ui_arena_t_more_battlelog_1"), "arena_logs"}}},
      {"altar", {{frame("home_icon_2/Altar_2.png"), "altar"}}},
      {"first_top_up", {{frame("home_icon_2/first_pay.png"), "first_top_up"}}},
      {"gems", {{frame("home_icon_2/crossAdd.png"), "gems"}}},
      {"attack", {{frame("attack.png"), "attack"}}},

      // Pages a level below.
      {"shop_treasure", {{frame("shop.png"), ""}, {frame("shop/wealth_sort.png"), "shop_treasure"}}},
      {"shop_resources", {{frame("shop.png"), ""}, {frame("shop/resource_sort.png"), "shop_resources"}}},
      {"shop_decorations", {{frame("shop.png"), ""}, {frame("shop/decorate_sort.png"), "shop_decorations"}}},
      {"shop_army", {{frame("shop.png"), ""}, {frame("shop/army_sort.png"), "shop_army"}}},
      {"shop_defence", {{frame("shop.png"), ""}, {frame("shop/defense_sort.png"), "shop_defence"}}},
      {"shop_shields", {{frame("shop.png"), ""}, {frame("shop/shield_sort.png"), "shop_shields"}}},
      {"settings_account",
       {{frame("home_icon_2/settings.png"), ""}, {key("ui_firstlogin_ccLabelAccountStr"), "settings_account"}}},
      {"settings_help", {{frame("home_icon_2/settings.png"), ""}, {key("customer_service"), "settings_help"}}},
      {"vip_top_up_bonus",
       {{frame("vip/vip_badge_6.png"), ""}, {key("ui_vip_layer_charge_activity"), "vip_top_up_bonus"}}},
      {"stars_exchange", {{frame("home_icon_2/astrology.png"), ""}, {key("exchangeButton"), "stars_exchange"}}},
      {"arena_rewards", {{frame("home_icon_2/arena.png"), ""}, {key("ui_arena_t_rewards"), "arena_rewards"}}},
      {"clans",
       {{building("the clan castle", ALLIANCE_CASTLE_TYPE), ""},
        {frame("home_icon_2/alliance.png"), "clans_join"},
        {key("ui_join_clan_t_createClan"), "clans_found"},
        {key("ui_join_clan_t_searchClans"), "clans_search"}}},
      {"mine", {{mineDoor(), "mine"}}},
  };
  return walks;
}

bool atHomeScene() { return dynamic_cast<ui_home_t*>(&engine().scene()) != nullptr; }

// In an edition, the Vietnamese one or not, with an account that starts so.
class EveryScreen : public testing::TestWithParam<std::tuple<bool, Preset>> {
 protected:
  EveryScreen() : game({.preset = preset(), .regional = regional()}) {}

  static bool regional() { return std::get<0>(GetParam()); }
  static Preset preset() { return std::get<1>(GetParam()); }

  static std::string nameOf(const Touch& touch) { return touch.isKey ? text(touch.name) : std::string(touch.name); }
  void touch(const Touch& touch) {
    if (touch.reach) return touch.reach(game);
    game.tap(nameOf(touch));
  }

  // What shows now is a screen that looks finished.
  void look(std::string_view name) {
    game.play(1);
    if (const char* folder = std::getenv("STOCKADE_SHOTS")) {
      game.shot(std::filesystem::path(folder) / formatText("%s_%s_%s.png", name,
                                                           preset() == Preset::kLate ? "late" : "starter",
                                                           regional() ? "vi" : "en"));
    }
    EXPECT_NO_THROW(game.inspect()) << "on " << name;
  }

  // The screens and windows that show over the village, or the scene when it is another.
  static std::vector<std::string> openScreens() {
    if (!atHomeScene()) return {sceneName()};
    std::vector<std::string> found;
    const std::function<void(const Node&)> search = [&](const Node& node) {
      const bool isScreen = dynamic_cast<const ui_layer_base_t*>(&node) || dynamic_cast<const ui_info_panel_t*>(&node);
      if (isScreen && node.shown()) found.push_back(typeid(node).name());
      for (const Ref<Node>& child : node.children()) search(*child);
    };
    search(engine().scene());
    return found;
  }
  static bool opensSomething() { return !openScreens().empty(); }

  // Back to the village as a player would: by the close button, or by turning a question down, or else by the back
  // key.
  void goHome() {
    for (int i = 0; i < kMostBacks && opensSomething(); ++i) {
      if (game.shows(kCloseButton)) {
        game.tap(kCloseButton);
      } else if (game.shows(text("ui_okCancelLayer_cancel"))) {
        game.tap(text("ui_okCancelLayer_cancel"));
      } else {
        game.press(Key::Back);
      }
      game.play(0.5);
      if (!atHomeScene()) game.waitForVillage();
    }
    ASSERT_THAT(openScreens(), testing::IsEmpty()) << "nothing leads home";
  }

  // Taps the first building of this kind until its action bar is up, or something else opens, as the question
  // whether to clear an obstacle does.
  bool select(int kind) {
    goHome();
    const int count = std::min(kMostTried, land_t::homeLand()->objects().countOfBuildingByType(kind));
    for (int i = 0; i < count; ++i) {
      try {
        game.selectBuilding(kind, i);
        return true;
      } catch (const ScriptError& error) {
        if (opensSomething()) return false;
        if (i == count - 1) ADD_FAILURE() << error.what();
      }
    }
    return false;
  }

  // Into the village. A new account skips the tutorial from its story, as a player can, and then names its chief
  // on the screen that asks for it; what the skip leaves in sight is looked at first.
  void enter() {
    game.login();
    game.play(1);
    if (preset() != Preset::kStarter) return;
    look("skipped_tutorial");
    game.fill(1, "Rowena");
    game.tap(text("ui_network_ccLabelConfirmStr"));
    game.waitFor("Rowena");
    game.play(1);
  }

  void walk(const Walk& walk) {
    for (const Step& step : walk.steps) {
      game.play(0.5);
      if (step.inSomeEditions && !game.shows(nameOf(step.touch))) continue;
      touch(step.touch);
      if (!step.look.empty()) {
        game.play(0.5);
        EXPECT_TRUE(opensSomething()) << walk.name << ": " << step.touch.name << " opens nothing";
        look(step.look);
      }
    }
    goHome();
  }

  Journey game;
};

TEST_P(EveryScreen, EveryButtonOfTheHudOpensAFinishedScreen) {
  enter();
  look("home");
  for (const Walk& each : hudWalks()) {
    SCOPED_TRACE(each.name);
    // A new account has only some of the buttons, and neither a clan castle nor a mine; one that has played long has
    // them all.
    const Touch& first = each.steps.front().touch;
    if (first.reach ? preset() == Preset::kStarter : !game.shows(nameOf(first))) {
      EXPECT_EQ(preset(), Preset::kStarter) << "the HUD has no button for " << each.name;
      continue;
    }
    walk(each);
  }
}

TEST_P(EveryScreen, EveryButtonOfEveryActionBarOpensAFinishedScreen) {
  enter();
  std::set<int> kinds;
  std::set<int> obstacles;  // Of many kinds, with one bar: the first stands for them all.
  for (const auto& [id, building] : land_t::homeLand()->objects().buildings()) {
    if (!building->isBuilding()) continue;
    (building->is(BUILDING_TYPE_OBSTACLES) ? obstacles : kinds).insert(building->configData->sub_type);
  }
  if (!obstacles.empty()) kinds.insert(*obstacles.begin());
  for (const int kind : kinds) {
    SCOPED_TRACE(kind);
    if (!select(kind)) {
      look(formatText("tap_%d", kind));
      continue;
    }
    std::vector<std::string> captions;
    for (const Sighting& each : lookAround()) {
      if (each.kind == Sighting::Kind::Button && each.node->isInside(*ui_obj_attr_layer_t::g_layer)) {
        captions.push_back(each.name);
      }
    }
    look(formatText("bar_%d", kind));
    for (std::size_t i = 0; i < captions.size(); ++i) {
      if (!select(kind) || !game.shows(captions[i])) continue;  // An earlier touch changed the building.
      game.tap(captions[i]);
      game.play(0.5);
      look(formatText("bar_%d_%d", kind, static_cast<int>(i)));
    }
  }
  goHome();
}

std::string caseName(const testing::TestParamInfo<EveryScreen::ParamType>& info) {
  const bool regional = std::get<0>(info.param);
  return std::string(std::get<1>(info.param) == Preset::kLate ? "late_" : "starter_") + (regional ? "vi" : "en");
}

INSTANTIATE_TEST_SUITE_P(EditionsAndPresets, EveryScreen,
                         testing::Combine(testing::Bool(), testing::Values(Preset::kStarter, Preset::kLate)), caseName);

}  // namespace
}  // namespace stockade
