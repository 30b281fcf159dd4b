#include "tests/journeys/screen_walks.h"

#include <gmock/gmock.h>

#include <optional>
#include <typeinfo>

#include "engine/engine.h"
#include "foundation/constants/stars.h"
#include "screens/action_bar/action_bar.h"
#include "screens/arena/arena_ladder.h"
#include "screens/arena/arena_screen.h"
#include "screens/battle/battle_scene.h"
#include "screens/battle/hud/deploy_bar.h"
#include "screens/battle/replay/replay_scene.h"
#include "screens/home/home_scene.h"
#include "screens/hud/shows/info_panel.h"
#include "server/game/exchange.h"
#include "session/arena/arena.h"
#include "session/player/player.h"
#include "tests/journeys/battle_steps.h"
#include "tools/sight/sight.h"
#include "village/land/land.h"
#include "village/land/map_objects.h"
#include "village/land/obj.h"
#include "widgets/bases/modal.h"

namespace stockade::walking {
namespace {

constexpr std::string_view kCommunion = "blessing/blessing_icon_communication.png";
constexpr double kCommunionSeconds = 3;  // Long enough for the goddess's light to play out, or a hold to repeat.

}  // namespace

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
      {"arena_rewards", {{frame("home_icon_2/arena.png"), ""}, {arenaGift(), "arena_rewards"}}},
      {"clans",
       {{building("the clan castle", ALLIANCE_CASTLE_TYPE), ""},
        {frame("home_icon_2/alliance.png"), "clans_join"},
        {key("ui_join_clan_t_createClan"), "clans_found"},
        {key("ui_join_clan_t_searchClans"), "clans_search"}},
       {Preset::kLate}},
      // A veteran leads a clan of its own.
      {"my_clan",
       {{building("the clan castle", ALLIANCE_CASTLE_TYPE), ""},
        {frame("home_icon_2/alliance.png"), "my_clan"},
        {key("allianceHero"), "clan_heroes"}},
       {Preset::kVeteran}},
      {"mine", {{mineDoor(), "mine"}}},
  };
  return walks;
}

const std::vector<Walk>& innerWalks() {
  const Step account[] = {{frame("home_icon_2/settings.png"), ""}, {key("ui_firstlogin_ccLabelAccountStr"), ""}};
  // The week's most powerful player, at the head of the rankings' first list.
  const Step leader[] = {{frame("home_icon_2/rankingList.png"), ""},
                         {{"the first row", false,
                           [](Journey& game) {
                             game.tap(Point{500, 300});
                           }},
                          "player_actions"}};
  static const std::vector<Walk> walks{
      {"arena_rankings",
       {{frame("home_icon_2/arena.png"), ""}, {frame("home_icon_2/rankingList.png"), "arena_rankings"}}},
      {"rank_rewards", {{frame("home_icon_2/rankingList.png"), ""}, {key("rank_reward_word"), "rank_rewards"}}},
      {"player_actions", {leader[0], leader[1]}},
      {"player_profile", {leader[0], leader[1], {key("ui_visit_check"), "player_profile"}}},
      {"other_clan", {leader[0], leader[1], {key("ui_battleLogLayer_ccLabelVisitClan"), "other_clan", true}}},
      // The late account's bag holds ten of its first goods; a new one's may hold none.
      {"bag_use", {{frame("home_icon_2/backpack.png"), ""}, {frame("x10"), "bag_use", true}}},
      // The regional edition's account button opens its channel's sign-in in place of the game's own account.
      {"registration", {account[0], account[1], {key("ui_userlogin_ccLabelRegisterStr"), "registration", true}}},
      {"account_details", {account[0], account[1], {link("ui_accinfo_ccLabelTitleStr"), "account_details", true}}},
      {"change_password",
       {account[0], account[1], {link("ui_userlogin_ccLabelModifyPasswordStr"), "change_password", true}}},
      {"chat_expressions", {{frame("home_icon_2/chat_icon.png"), ""}, {frame("chat/express.png"), "chat_expressions"}}},
      {"targets", {{targetPanel(), "targets"}}, {Preset::kLate, Preset::kVeteran}},
      // The veteran's reward for reaching level ten holds a VIP trial card, which the guide then offers.
      {"vip_trial",
       {{targetPanel(), ""}, {key("ui_target_button_get"), "vip_trial"}, {frame("vip/vip_button_experience.png"), ""}},
       {Preset::kVeteran}},
      // What one of the goods that the points buy is.
      {"goods_detail", {{frame("home_icon_2/arena.png"), ""}, {arenaGift(), ""}, {frame("X1"), "goods_detail"}}},
      // The veteran stands on the arena's ladder with points to spend.
      {"arena_receipt",
       {{frame("home_icon_2/arena.png"), ""},
        {arenaGift(), ""},
        {key("ui_arena_point_exchange"), "arena_receipt"},
        {key("ui_arena_point_sure"), ""}},
       {Preset::kVeteran}},
      // The question of a veteran's account lets it set a new password; the regional edition signs in elsewhere.
      {"lost_password",
       {account[0], account[1], {link("ui_userlogin_ccLabelAccInfoStr"), "lost_password", true}},
       {Preset::kVeteran}},
      // Another chief who has joined the world is offered among those to befriend.
      {"friends_offered",
       {{{"another chief", false,
          [](Journey& game) {
            // Once: a walk may be taken again from its start.
            bool joined = false;
            game.server().editWorld(
                [&joined](server::Exchange& world) { joined = world.store().account("friend01").has_value(); });
            if (!joined) game.server().addAccount("friend01", Journey::kPassword, Preset::kLate, "Ally");
            game.tap("home_icon_2/friends.png");
          }},
         ""},
        {key("ui_friend_t_search"), "friends_offered"}},
       {Preset::kLate, Preset::kVeteran}},
      // Once the day's free communions are spent, a VIP holds the goddess's button to commune many times at once.
      {"communion",
       {{frame("home_icon_2/goddess_icon.png"), ""},
        {{"the communion button, held", false,
          [](Journey& game) {
            for (int i = 0; i < DAILY_FREE_WISH_COUNT; ++i) {
              game.tap(kCommunion);
              game.play(kCommunionSeconds);
            }
            const std::optional<Sighting> button = lookFor(kCommunion);
            ASSERT_TRUE(button);
            game.hold(flipped(button->area.center()), kCommunionSeconds);
          }},
         "communion"}},
       {Preset::kLate, Preset::kVeteran}},
      // A clan's leader may put a member out.
      {"kick_out",
       {{building("the clan castle", ALLIANCE_CASTLE_TYPE), ""},
        {frame("home_icon_2/alliance.png"), ""},
        {{"a member's row", false,
          [](Journey& game) {
            game.tap(Point{400, 395});
          }},
         "member_actions"},
        {key("ui_top_clans_players_t_clanKickOut"), "kick_out"}},
       {Preset::kVeteran}},
      // The first payment makes a new account a VIP.
      {"became_vip", {{payment(500), "became_vip"}, {key("ui_arena_point_sure"), ""}}, {Preset::kStarter}},
      {"donation",
       {{frame("home_icon_2/chat_icon.png"), ""}, {key("chat_msg_node_t_donateButton"), "donation"}},
       {Preset::kVeteran}},
      // A building keeps its bar up, which hides the HUD's buttons: these come last.
      {"unit_info",
       {{building("the barracks", BARRACKS_TYPE), ""},
        {frame("home_icon_2/trainTroops.png"), ""},
        {frame("info_button.png"), "unit_info"}}},
      {"spell_info",
       {{building("the spell factory", SPELLFACTORY_TYPE), ""},
        {frame("home_icon_2/magicka.png"), ""},
        {frame("info_button.png"), "spell_info"}}},
  };
  return walks;
}

namespace {

// Where a rival stands on the arena's ladder, in the pixels of a shot.
Point rivalOnTheLadder(int place) {
  constexpr double kBodyAbovePlace = 30;
  const Point board = ArenaLadder::placePoint(kChallengePage, place);
  return {board.x, kBoard.height - board.y - kBodyAbovePlace};
}

void waitForBattle(Journey& game) {
  game.waitUntil("the battle", [] { return ui_battle_t::g_layer != nullptr; });
  game.play(1);
}

bool isReplaying() { return dynamic_cast<ui_replay_battle_t*>(&engine().scene()) != nullptr; }

Touch drop() {
  return act("a drop of troops", [](Journey& game) {
    for (int i = 0; i < 3; ++i) game.tapTile(battle_steps::kOpenGround);
    game.play(2);
  });
}

// The battle has ended, and its result is on its way: a bare backdrop takes the touches until then.
bool battleIsOver() {
  const std::vector<std::string> screens = screensInSight();
  return std::ranges::find(screens, "ui_layer_base_t") != screens.end();
}

bool hasTroopsOrSpells(const ui_choiceSoldierLayer_t& bar) {
  for (int slot = 1; slot < HERO_START; ++slot) {
    if (bar.isCanSendSoldier(slot)) return true;
  }
  return false;
}

// The troops and spells on the bar, or everything on it, and the fight to its end. The heroes stay home but in the
// arena's battles, which they fight whole.
Touch fightToTheEnd(bool withHeroes = false) {
  return act("the fight to its end", [withHeroes](Journey& game) {
    if (withHeroes) battle_steps::deployEverything(game);
    for (int taps = 0; !withHeroes && taps < battle_steps::kMostTaps; ++taps) {
      const ui_battle_t* battle = ui_battle_t::g_layer.get();
      if (!battle || !battle->deployBar() || !hasTroopsOrSpells(*battle->deployBar())) break;
      game.tapTile(battle_steps::kOpenGround);
    }
    // A hero left on the bar keeps a campaign's battle, which has no time limit, going: it is called off.
    constexpr double kStep = 0.25;
    constexpr double kFightSeconds = 90;
    for (double waited = 0; !battleIsOver() && waited < kFightSeconds; waited += kStep) game.play(kStep);
    if (!battleIsOver()) {
      game.tap(text("endOfTheFight"));
      game.tap(text("ui_okCancelLayer_ok"));
    }
    for (double waited = 0; !battleIsOver() && waited < kFightSeconds; waited += kStep) game.play(kStep);
    EXPECT_TRUE(battleIsOver()) << "the battle goes on";
  });
}

// Until the result has counted up.
Touch result() {
  return act("the result", [](Journey& game) {
    battle_steps::playUntilShown(game, text("ui_userlogin_ccLabelBackStr"));
    game.play(3);
  });
}

Touch leaveResult() {
  return act("the result's way back", [](Journey& game) {
    game.tap(text("ui_userlogin_ccLabelBackStr"));
    game.play(1);
  });
}

Touch replay() {
  return act("a replay", [](Journey& game) {
    game.tap(text("ui_battleLogLayer_ccLabelReplay"));
    game.waitUntil("the replay", [] { return isReplaying(); });
    game.play(3);
  });
}

Touch replayToTheEnd() {
  return act("the replay to its end", [](Journey& game) {
    battle_steps::playUntilShown(game, text("ui_home_return_home"));
    game.play(1);
  });
}

Touch homeFromTheReplay() {
  return act("home from the replay", [](Journey& game) {
    game.tap(text("ui_home_return_home"));
    game.waitForVillage();
  });
}

}  // namespace

const std::vector<Walk>& battleWalks() {
  static const std::vector<Walk> walks{
      // The raids on a veteran's village, summed up, and one of them avenged.
      {"raid_summary",
       {{frame("home_icon_2/email.png"), ""},
        {frame("info_button.png"), "raid_summary"},
        {key("ui_okCancelLayer_ok"), ""}},
       {Preset::kVeteran}},
      {"revenge",
       {{frame("home_icon_2/email.png"), ""},
        {act("a revenge",
             [](Journey& game) {
               game.tap(text("ui_battleLogLayer_ccLabelRevenge"));
               waitForBattle(game);
             }),
         "revenge"},
        // Called off before any drop, it goes home without a result.
        {key("endOfTheFight"), ""},
        {act("the way home",
             [](Journey& game) {
               game.tap(text("ui_okCancelLayer_ok"));
               game.waitForVillage();
             }),
         ""}},
       {Preset::kVeteran}},
      {"raid",
       {{frame("attack.png"), ""},
        {act("a search",
             [](Journey& game) {
               game.tap(text("searchRival"));
               game.waitFor(text("changeScene"));
             }),
         "raid_scouting"},
        {drop(), "raid"},
        {key("endOfTheFight"), "raid_surrender"},
        {key("ui_okCancelLayer_cancel"), ""},
        {fightToTheEnd(), "raid_over"},
        {result(), "raid_result"},
        // A raid that took loot offers to multiply it for gems.
        {act("the loot multiplied",
             [](Journey& game) {
               game.tap(text("vip_resource_double_gem", global::g_mainPlayer.LastDoubleCostGem));
               game.play(2);
             }),
         "raid_loot_multiplied"},
        {leaveResult(), ""}},
       {Preset::kLate, Preset::kVeteran}},
      {"raid_replay",
       {{frame("home_icon_2/email.png"), ""},
        {key("ui_battleLogLayer_ccLabelAttackLog"), ""},
        {replay(), "raid_replay"},
        {replayToTheEnd(), "raid_replay_over"},
        {homeFromTheReplay(), ""}},
       {Preset::kLate, Preset::kVeteran}},
      // The raid spent the army: a few troops for the stage. A new account fights its first stage so.
      {"training",
       {{building("the barracks", BARRACKS_TYPE), ""},
        {frame("home_icon_2/trainTroops.png"), ""},
        {act("ten troops",
             [](Journey& game) {
               for (int i = 0; i < 10; ++i) game.tap("unit_icon/troop_1.png");
             }),
         ""},
        {frame(kCloseButton), ""},
        {act("the training's time", [](Journey& game) { game.skip(3600); }), ""}},
       {Preset::kStarter, Preset::kLate, Preset::kVeteran}},
      {"stage",
       {{frame("attack.png"), ""},
        {act("a stage",
             [](Journey& game) {
               game.tap(text("ui_attack_homePage_pveAttackButtonTitle"));
               waitForBattle(game);
             }),
         "stage"},
        {fightToTheEnd(), "stage_over"},
        {result(), "stage_result"},
        {leaveResult(), ""}},
       {Preset::kStarter, Preset::kLate, Preset::kVeteran}},
      // The levies spend the stamina that the stage left, and the next stage asks to be paid for.
      {"stage_payment",
       {{frame("attack.png"), ""},
        {key("pve_levy"), "levy"},
        {act("the levies",
             [](Journey& game) {
               for (int i = 0; i < 10 && global::g_mainPlayer.restCount_ > 0; ++i) {
                 game.tap(text("pve_levy"));
                 game.play(1);
               }
             }),
         ""},
        {key("ui_attack_homePage_pveAttackButtonTitle"), "stage_payment"}},
       {Preset::kLate, Preset::kVeteran}},
      // The arena's battles are the hero's, with what the others left of the army. A newcomer to the arena meets its
      // examiner first, in the middle of the ladder; one who stands on it, the rival above.
      {"arena_battle",
       {{frame("home_icon_2/arena.png"), ""},
        {act("a rival",
             [](Journey& game) {
               game.waitUntil("the arena", [] { return ui_arena_t::g_layer != nullptr; });
               game.play(2);
               game.tap(rivalOnTheLadder(arena::canChallengeList.empty() ? 3 : 1));
             }),
         "arena_rival"},
        {act("a challenge",
             [](Journey& game) {
               game.tap("arena/arena_challenge_button.png");
               waitForBattle(game);
             }),
         "arena_battle"},
        {fightToTheEnd(true), ""},
        {result(), "arena_result"},
        {leaveResult(), ""},
        // The examiner's battle leaves nothing to replay; a challenge from the ladder does.
        {act("a challenge to replay",
             [](Journey& game) {
               game.waitUntil("the arena", [] { return ui_arena_t::g_layer != nullptr; });
               game.play(3);
               if (game.shows(text("ui_battleLogLayer_ccLabelReplay"))) return;
               game.waitUntil("the ladder to come to rest", [] { return !ui_arena_t::g_layer->ladder().isLocked(); });
               game.tap(rivalOnTheLadder(1));
               game.tap("arena/arena_challenge_button.png");
               waitForBattle(game);
               battle_steps::deployEverything(game);
               battle_steps::playUntilShown(game, text("ui_userlogin_ccLabelBackStr"));
               game.tap(text("ui_userlogin_ccLabelBackStr"));
               game.waitUntil("the arena", [] { return ui_arena_t::g_layer != nullptr; });
               game.play(3);
             }),
         ""},
        {replay(), "arena_replay"},
        {replayToTheEnd(), ""},
        {homeFromTheReplay(), ""}},
       {Preset::kLate, Preset::kVeteran}},
  };
  return walks;
}

const std::vector<Walk>& vipDoorWalks() {
  const Step vip{frame("vip/vip_badge_6.png"), ""};
  static const std::vector<Walk> walks{
      {"vip_privileges", {vip, {key("ui_vip_door_privileges"), "vip_privileges"}}},
      {"vip_join_gift", {vip, {key("ui_vip_door_join_gift"), "vip_join_gift"}}},
      {"vip_charge_reward", {vip, {key("ui_vip_door_charge_reward"), "vip_charge_reward"}}},
  };
  return walks;
}

bool atHomeScene() { return dynamic_cast<ui_home_t*>(&engine().scene()) != nullptr; }

namespace {
bool isScreen(const Node& node) {
  return dynamic_cast<const ui_layer_base_t*>(&node) || dynamic_cast<const ui_info_panel_t*>(&node);
}
}  // namespace

Node* topWindow() {
  if (!atHomeScene()) return &engine().scene();
  Node* top = nullptr;
  const std::function<void(Node&)> search = [&](Node& node) {
    if (isScreen(node) && node.shown()) top = &node;
    for (const Ref<Node>& child : node.children()) search(*child);
  };
  search(engine().scene());
  return top;
}

void ScreenWalker::look(std::string_view) { game.play(1); }

std::vector<std::string> ScreenWalker::openScreens() {
  if (!atHomeScene()) return {sceneName()};
  std::vector<std::string> found;
  const std::function<void(const Node&)> search = [&](const Node& node) {
    if (isScreen(node) && node.shown()) found.push_back(typeid(node).name());
    for (const Ref<Node>& child : node.children()) search(*child);
  };
  search(engine().scene());
  return found;
}

std::set<int> ScreenWalker::kindsWithBars() {
  std::set<int> kinds;
  std::set<int> obstacles;
  for (const auto& [id, building] : land_t::homeLand()->objects().buildings()) {
    if (!building->isBuilding()) continue;
    (building->is(BUILDING_TYPE_OBSTACLES) ? obstacles : kinds).insert(building->configData->sub_type);
  }
  if (!obstacles.empty()) kinds.insert(*obstacles.begin());
  return kinds;
}

std::vector<std::string> ScreenWalker::barCaptions() {
  std::vector<std::string> captions;
  for (const Sighting& each : lookAround()) {
    if (each.kind == Sighting::Kind::Button && each.node->isInside(*ui_obj_attr_layer_t::g_layer)) {
      captions.push_back(each.name);
    }
  }
  return captions;
}

}  // namespace stockade::walking
