#include "tools/drive/screen_walks.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <optional>
#include <typeinfo>

#include "config/tables/activities.h"
#include "engine/engine.h"
#include "foundation/constants/stars.h"
#include "screens/action_bar/action_bar.h"
#include "screens/action_bar/action_bar_host.h"
#include "screens/arena/arena_ladder.h"
#include "screens/arena/arena_screen.h"
#include "screens/battle/battle_scene.h"
#include "screens/battle/hud/deploy_bar.h"
#include "screens/battle/replay/replay_scene.h"
#include "screens/home/home_scene.h"
#include "screens/hud/shows/info_panel.h"
#include "server/game/exchange.h"
#include "session/account/profile.h"
#include "session/arena/arena.h"
#include "session/bag/offers.h"
#include "session/player/player.h"
#include "tools/drive/battle_steps.h"
#include "tools/sight/sight.h"
#include "village/land/land.h"
#include "village/land/map_objects.h"
#include "village/land/obj.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/game_hero.h"
#include "widgets/bases/modal.h"
#include "widgets/controls/tabs.h"

namespace stockade::walking {
namespace {

constexpr std::string_view kCommunion = "blessing/blessing_icon_communication.png";
constexpr double kCommunionSeconds = 3;  // Long enough for the goddess's light to play out, or a hold to repeat.
constexpr std::string_view kEventsButton = "home_icon_2/activities_gift.png";
// The list of the board's events, in the pixels of a shot.
constexpr Point kEventListBottom{222, 580};
constexpr Point kEventListTop{222, 180};

// The add button beside the counter of the HUD that shows this picture: the builders', the shield's or the gems'.
Touch plusBeside(std::string_view counter) {
  return act(counter, [counter](GameDriver& game) {
    const std::optional<Sighting> plate = lookFor(counter);
    require(plate, "the HUD shows no {}", counter);
    std::optional<Sighting> nearest;
    const auto distance = [&](const Sighting& each) { return (each.area.center() - plate->area.center()).length(); };
    for (const Sighting& each : lookAround()) {
      if (each.name == "home_icon_2/crossAdd.png" && each.tappable &&
          (!nearest || distance(each) < distance(*nearest))) {
        nearest = each;
      }
    }
    require(nearest, "the HUD has no add button");
    game.tap(flipped(nearest->area.center()));
  });
}

// Puts away the windows that greet a login, such as the raids on a veteran's village.
void putGreetingsAway(GameDriver& game) {
  for (int i = 0; i < kMostBacks && game.shows(kCloseButton); ++i) {
    game.tap(kCloseButton);
    game.play(1);
  }
}

// The first top-up paid through the store, unless it has been, and its gift taken on its screen, which then closes.
// A pack bought today is offered again the next day, to a new login. A walk may be taken again from its start.
Touch dailyPackOffered() {
  return act("the daily pack on offer", [](GameDriver& game) {
    constexpr double kDay = 24 * 3600;
    if (daily_buy::todayBuyTimes > 0) {
      game.skip(kDay);
      game.restartClient();
      game.login();
      game.play(1);
      putGreetingsAway(game);
    }
    if (!global::displayActivityInHome) return;
    if (!global::activitesFinished.contains(ACTIVITY_FIRST_TOP_UP)) {
      game.server().topUp(game.account(), 100);
      game.play(2);
      // A payment that reaches a VIP level says so first.
      if (game.shows(text("ui_arena_point_sure"))) game.tap(text("ui_arena_point_sure"));
    }
    // Its button plays the frames of a gift waiting once the top-up is paid.
    const std::vector<Sighting> sights = lookAround();
    const auto found = std::ranges::find_if(sights, [](const Sighting& each) {
      return each.kind == Sighting::Kind::Button &&
             (each.name == "home_icon_2/first_pay.png" || each.name.starts_with("activity_icon_"));
    });
    require(found != sights.end(), "the HUD has no button for the first top-up");
    game.tap(flipped(found->area.center()));
    game.tap(text("ui_claim"));
    game.play(6);  // The tips of the goods that the gift gave have faded by then.
  });
}

}  // namespace

const std::vector<Walk>& hudWalks() {
  static const std::vector<Walk> walks{
      {"profile", {{frame("home_icon_2/avatar_mount.png"), "profile", "ui_photo_layer_t"}}},
      {"vip",
       {{frame("vip/vip_badge_6.png"), "vip", "ui_vip_layer_t"},
        {key("ui_vip_layer_next_page"), "vip_next", "ui_vip_layer_t"}}},
      // Below the first VIP level the button stands among the others, with a face of its own.
      {"vip_none", {{frame("home_icon_2/vip_open.png"), "vip_none", "ui_vip_layer_t"}}, {Preset::kStarter}},
      {"achievements",
       {{frame("home_icon_2/achievements.png"), "achievements", "ui_achieve_t"},
        {key("ui_achieve_t_challenges"), "challenges", "ui_achieve_t"}}},
      {"practice", {{frame("home_icon_2/muse.png"), "practice", "ui_vip_understand_t"}}},
      {"shop", {{frame("shop.png"), "shop", "ui_shop_layer_t"}}},
      {"chat",
       {{frame("home_icon_2/chat_icon.png"), "chat_world", "ui_chat_t"},
        {key("ui_chat_t_clan_button"), "chat_clan", "ui_chat_t"},
        {key("ui_chat_t_privateChat_button"), "chat_private", "ui_chat_t"}}},
      {"settings", {{frame("home_icon_2/settings.png"), "settings", "ui_settingLayer_t"}}},
      {"friends",
       {{frame("home_icon_2/friends.png"), "friends", "ui_friend_t"},
        {key("ui_friend_t_search"), "friends_find", "ui_search_friend_t"},
        {key("ui_friend_t_FriendInvite"), "friends_invite", "ui_recommended_t", true}}},
      {"rankings",
       {{frame("home_icon_2/rankingList.png"), "rankings_power", "ui_top_t"},
        {key("ui_rankingListLayer_ccLabelTopClans"), "rankings_clans", "ui_top_t"},
        {key("ui_rankingListLayer_ccLabelTopPillage"), "rankings_plunder", "ui_top_t"},
        {key("ui_rankingListLayer_ccLabelTopPlayers"), "rankings_trophies", "ui_top_t"},
        {key("ui_rankingListLayer_ccLabelSearchClans"), "rankings_find_clan", "ui_search_clans_t"}}},
      {"notices",
       {{frame("home_icon_2/activities_gift.png"), "notices_events", "ui_notice_enemy_raid_t"},
        {key("ui_notice_gameupdateLayer_ccLabelUpdate"), "notices_news", "ui_notice_enemy_raid_t"},
        {key("ui_notcie_friendsHelpLayer_ccLabelFreinds"), "notices_friends", "ui_notice_enemy_raid_t"}}},
      {"daily_tasks", {{frame("home_icon_2/Reward.png"), "daily_tasks", "ui_reward_t"}}},
      {"battle_log",
       {{frame("home_icon_2/email.png"), "battle_log_defence", "ui_battlelog_t"},
        {key("ui_battleLogLayer_ccLabelAttackLog"), "battle_log_attack", "ui_battlelog_t"},
        {key("ui_battleLogLayer_ccLabelInbox"), "battle_log_inbox", "ui_battlelog_t"}}},
      {"bag", {{frame("home_icon_2/backpack.png"), "bag", "ui_pack_t"}}},
      {"blessing", {{frame("home_icon_2/goddess_icon.png"), "blessing", "ui_goddess_bless_t"}}},
      {"stars",
       {{frame("home_icon_2/astrology.png"), "stars_hero", "ui_star_equipment_t"},
        {key("armOfTheServices"), "stars_troops", "ui_star_equipment_t"},
        {key("theBuilding"), "stars_buildings", "ui_star_equipment_t"},
        {key("astrology"), "stars_divination", "ui_astrology_t"}}},
      {"arena",
       {{frame("home_icon_2/arena.png"), "arena", "ui_arena_t"},
        {key("ui_arena_t_more_battlelog_1"), "arena_logs", "ui_arena_t"}}},
      {"altar", {{frame("home_icon_2/Altar_2.png"), "altar", "ui_redemption_t"}}},
      {"first_top_up", {{frame("home_icon_2/first_pay.png"), "first_top_up", "ui_first_reward_t"}}},
      // The add buttons of the counters open the shop on the page of what they count: the treasure, the shields and,
      // while builders can be hired, the resources.
      {"gems",
       {{plusBeside("home_icon_2/jewel.png"), "gems", "ui_shop_sub_layer_t"}},
       {Preset::kStarter, Preset::kLate, Preset::kVeteran}},
      {"shields",
       {{plusBeside("home_icon_2/shield.png"), "shields", "ui_shop_sub_layer_t"}},
       {Preset::kStarter, Preset::kLate, Preset::kVeteran}},
      {"builders", {{plusBeside("home_icon_2/builder.png"), "builders", "ui_shop_sub_layer_t"}}, {Preset::kStarter}},
      {"attack", {{frame("attack.png"), "attack", "ui_attack_home_layer_t"}}},

      // Pages a level below.
      {"shop_treasure",
       {{frame("shop.png"), ""}, {frame("shop/wealth_sort.png"), "shop_treasure", "ui_shop_sub_layer_t"}}},
      {"shop_resources",
       {{frame("shop.png"), ""}, {frame("shop/resource_sort.png"), "shop_resources", "ui_shop_sub_layer_t"}}},
      {"shop_decorations",
       {{frame("shop.png"), ""}, {frame("shop/decorate_sort.png"), "shop_decorations", "ui_shop_sub_layer_t"}}},
      {"shop_army", {{frame("shop.png"), ""}, {frame("shop/army_sort.png"), "shop_army", "ui_shop_sub_layer_t"}}},
      {"shop_defence",
       {{frame("shop.png"), ""}, {frame("shop/defense_sort.png"), "shop_defence", "ui_shop_sub_layer_t"}}},
      {"shop_shields",
       {{frame("shop.png"), ""}, {frame("shop/shield_sort.png"), "shop_shields", "ui_shop_sub_layer_t"}}},
      // The regional edition's channel signs in by a form of its own, which stands on a desktop for its app's.
      {"settings_account",
       {{frame("home_icon_2/settings.png"), ""},
        {key("ui_firstlogin_ccLabelAccountStr"), "settings_account", "ui_user_login_t", false, "ChannelSignInScreen"}}},
      {"settings_help",
       {{frame("home_icon_2/settings.png"), ""}, {key("customer_service"), "settings_help", "ui_customer_service_t"}}},
      // The top-up activity is an event of the notice board, which opens on it in place of the VIP screen.
      {"vip_top_up_bonus",
       {{frame("vip/vip_badge_6.png"), ""},
        {key("ui_vip_layer_charge_activity"), "vip_top_up_bonus", "ui_notice_enemy_raid_t"}}},
      {"stars_exchange",
       {{frame("home_icon_2/astrology.png"), ""}, {key("exchangeButton"), "stars_exchange", "ui_credits_exchange_t"}}},
      {"arena_rewards", {{frame("home_icon_2/arena.png"), ""}, {arenaGift(), "arena_rewards", "ui_arena_point_t"}}},
      {"clans",
       {{building("the clan castle", ALLIANCE_CASTLE_TYPE), ""},
        {frame("home_icon_2/alliance.png"), "clans_join", "ui_join_clan_t"},
        {key("ui_join_clan_t_createClan"), "clans_found", "ui_new_clan_t"},
        {key("ui_join_clan_t_searchClans"), "clans_search", "ui_search_clans_t"}},
       {Preset::kLate}},
      // A veteran leads a clan of its own.
      {"my_clan",
       {{building("the clan castle", ALLIANCE_CASTLE_TYPE), ""},
        {frame("home_icon_2/alliance.png"), "my_clan", "ui_my_clan_t"},
        {key("allianceHero"), "clan_heroes", "ui_my_clan_t"}},
       {Preset::kVeteran}},
      {"mine", {{mineDoor(), "mine", "ui_mine_layer_t"}}},
  };
  return walks;
}

const std::vector<Walk>& innerWalks() {
  const Step account[] = {{frame("home_icon_2/settings.png"), ""}, {key("ui_firstlogin_ccLabelAccountStr"), ""}};
  // The week's most powerful player, at the head of the rankings' first list.
  const Step leader[] = {{frame("home_icon_2/rankingList.png"), ""},
                         {{"the first row", false,
                           [](GameDriver& game) {
                             game.tap(Point{500, 300});
                           }},
                          "player_actions",
                          "ui_visit_t"}};
  static const std::vector<Walk> walks{
      {"arena_rankings",
       {{frame("home_icon_2/arena.png"), ""},
        {frame("home_icon_2/rankingList.png"), "arena_rankings", "ui_arena_rank_t"}}},
      {"rank_rewards",
       {{frame("home_icon_2/rankingList.png"), ""}, {key("rank_reward_word"), "rank_rewards", "ui_top_reward_t"}}},
      {"player_actions", {leader[0], leader[1]}},
      {"player_profile", {leader[0], leader[1], {key("ui_visit_check"), "player_profile", "ui_moreInfo_layer"}}},
      {"other_clan",
       {leader[0],
        leader[1],
        {key("ui_battleLogLayer_ccLabelVisitClan"), "other_clan", "ui_top_clans_players_t", true}}},
      // The late account's bag holds ten of its first goods; a new one's may hold none.
      {"bag_use", {{frame("home_icon_2/backpack.png"), ""}, {frame("x10"), "bag_use", "ui_use_bag_t", true}}},
      // The regional edition's account button opens its channel's sign-in in place of the game's own account.
      {"registration",
       {account[0], account[1], {key("ui_userlogin_ccLabelRegisterStr"), "registration", "ui_user_reg_t", true}}},
      {"account_details",
       {account[0], account[1], {link("ui_accinfo_ccLabelTitleStr"), "account_details", "ui_user_accinfo_t", true}}},
      {"change_password",
       {account[0],
        account[1],
        {link("ui_userlogin_ccLabelModifyPasswordStr"), "change_password", "ui_modify_pwd_t", true}}},
      {"chat_expressions",
       {{frame("home_icon_2/chat_icon.png"), ""}, {frame("chat/express.png"), "chat_expressions", "ui_expression_t"}}},
      {"targets", {{targetPanel(), "targets", "ui_target_t"}}, {Preset::kLate, Preset::kVeteran}},
      // The veteran's reward for reaching level ten holds a VIP trial card, which the guide then offers, and its use
      // shows the VIP screen.
      {"vip_trial",
       {{targetPanel(), ""},
        {key("ui_target_button_get"), "vip_trial", "ui_apply_layer_t"},
        {frame("vip/vip_button_experience.png"), "vip_trial_used", "ui_vip_layer_t"}},
       {Preset::kVeteran}},
      // What one of the goods that the points buy is.
      {"goods_detail",
       {{frame("home_icon_2/arena.png"), ""}, {arenaGift(), ""}, {frame("X1"), "goods_detail", "ui_goods_detail_t"}}},
      // The veteran stands on the arena's ladder with points to spend.
      {"arena_receipt",
       {{frame("home_icon_2/arena.png"), ""},
        {arenaGift(), ""},
        {key("ui_arena_point_exchange"), "arena_receipt", "ui_arena_point_comfirm_t"},
        {key("ui_arena_point_sure"), ""}},
       {Preset::kVeteran}},
      // The question of a veteran's account lets it set a new password; the regional edition signs in elsewhere.
      {"lost_password",
       {account[0], account[1], {link("ui_userlogin_ccLabelAccInfoStr"), "lost_password", "ui_reset_pwd_t", true}},
       {Preset::kVeteran}},
      // Another chief who has joined the world is offered among those to befriend.
      {"friends_offered",
       {{{"another chief", false,
          [](GameDriver& game) {
            // Once: a walk may be taken again from its start.
            bool joined = false;
            game.server().editWorld(
                [&joined](server::Exchange& world) { joined = world.store().account("friend01").has_value(); });
            if (!joined) game.server().addAccount("friend01", GameDriver::kPassword, Preset::kLate, "Ally");
            game.tap("home_icon_2/friends.png");
          }},
         ""},
        {key("ui_friend_t_search"), "friends_offered", "ui_search_friend_t"}},
       {Preset::kLate, Preset::kVeteran}},
      // Once the day's free communions are spent, a VIP holds the goddess's button to commune many times at once.
      {"communion",
       {{frame("home_icon_2/goddess_icon.png"), ""},
        {{"the communion button, held", false,
          [](GameDriver& game) {
            for (int i = 0; i < DAILY_FREE_WISH_COUNT; ++i) {
              game.tap(kCommunion);
              game.play(kCommunionSeconds);
            }
            const std::optional<Sighting> button = lookFor(kCommunion);
            require(button, "the communion button is gone");
            game.hold(flipped(button->area.center()), kCommunionSeconds);
          }},
         "communion",
         "ui_mutil_communicate_t"}},
       {Preset::kLate, Preset::kVeteran}},
      // A clan's leader may put a member out.
      {"kick_out",
       {{building("the clan castle", ALLIANCE_CASTLE_TYPE), ""},
        {frame("home_icon_2/alliance.png"), ""},
        {{"a member's row", false,
          [](GameDriver& game) {
            game.tap(Point{400, 395});
          }},
         "member_actions",
         "ui_visit_t"},
        {key("ui_top_clans_players_t_clanKickOut"), "kick_out", "ui_kick_out_commit_t"}},
       {Preset::kVeteran}},
      // The first payment makes a new account a VIP.
      {"became_vip",
       {{payment(500), "became_vip", "ui_become_vip_t"}, {key("ui_arena_point_sure"), ""}},
       {Preset::kStarter}},
      // The daily pack takes the place of the first top-up's button once that top-up is paid and its gift taken.
      {"daily_pack",
       {{dailyPackOffered(), ""}, {frame("home_icon_2/Preferential.png"), "daily_pack", "daily_buy_t"}},
       {Preset::kStarter, Preset::kLate, Preset::kVeteran}},
      {"donation",
       {{frame("home_icon_2/chat_icon.png"), ""},
        {key("chat_msg_node_t_donateButton"), "donation", "ui_donate_layer_t"}},
       {Preset::kVeteran}},
      // A building keeps its bar up, which hides the HUD's buttons: these come last.
      {"unit_info",
       {{building("the barracks", BARRACKS_TYPE), ""},
        {frame("home_icon_2/trainTroops.png"), ""},
        {frame("info_button.png"), "unit_info", "ui_army_info_layer_t"}}},
      {"spell_info",
       {{building("the spell factory", SPELLFACTORY_TYPE), ""},
        {frame("home_icon_2/magicka.png"), ""},
        {frame("info_button.png"), "spell_info", "ui_magic_info_layer_t"}}},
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

void waitForBattle(GameDriver& game) {
  game.waitUntil("the battle", [] { return ui_battle_t::g_layer != nullptr; });
  game.play(1);
}

bool isReplaying() { return dynamic_cast<ui_replay_battle_t*>(&engine().scene()) != nullptr; }

Touch drop() {
  return act("a drop of troops", [](GameDriver& game) {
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
  return act("the fight to its end", [withHeroes](GameDriver& game) {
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
    require(battleIsOver(), "the battle goes on");
  });
}

// Until the result has counted up.
Touch result() {
  return act("the result", [](GameDriver& game) {
    battle_steps::playUntilShown(game, text("ui_userlogin_ccLabelBackStr"));
    game.play(3);
  });
}

Touch leaveResult() {
  return act("the result's way back", [](GameDriver& game) {
    game.tap(text("ui_userlogin_ccLabelBackStr"));
    game.play(1);
  });
}

Touch replay() {
  return act("a replay", [](GameDriver& game) {
    game.tap(text("ui_battleLogLayer_ccLabelReplay"));
    game.waitUntil("the replay", [] { return isReplaying(); });
    game.play(3);
  });
}

Touch replayToTheEnd() {
  return act("the replay to its end", [](GameDriver& game) {
    battle_steps::playUntilShown(game, text("ui_home_return_home"));
    game.play(1);
  });
}

Touch homeFromTheReplay() {
  return act("home from the replay", [](GameDriver& game) {
    game.tap(text("ui_home_return_home"));
    game.waitForVillage();
  });
}

// Another chief, a newcomer of the same kind who stands just below on the ladder, logs in on this device while the
// player is away, challenges the player from the arena and fights to the end; then the player logs in again.
Touch challengeWhileAway() {
  return act("a challenge while away", [](GameDriver& game) {
    const int away = global::g_mainPlayer.playerId_;
    game.restartClient();
    game.login("challenger");
    game.play(1);
    putGreetingsAway(game);
    game.tap("home_icon_2/arena.png");
    game.waitUntil("the arena", [] { return ui_arena_t::g_layer != nullptr; });
    game.play(2);
    game.waitUntil("the ladder to come to rest", [] { return !ui_arena_t::g_layer->ladder().isLocked(); });
    const auto place = std::ranges::find(arena::canChallengeList, away, &arenaPlayerData::playerId);
    require(place != arena::canChallengeList.end(), "the player who is away is not among those to challenge");
    game.tap(rivalOnTheLadder(static_cast<int>(place - arena::canChallengeList.begin()) + 1));
    game.tap("arena/arena_challenge_button.png");
    waitForBattle(game);
    battle_steps::deployEverything(game);
    battle_steps::playUntilShown(game, text("ui_userlogin_ccLabelBackStr"));
    game.tap(text("ui_userlogin_ccLabelBackStr"));
    game.waitUntil("the arena", [] { return ui_arena_t::g_layer != nullptr; });
    game.restartClient();
    game.login();
    game.play(1);
    putGreetingsAway(game);
  });
}

}  // namespace

const std::vector<Walk>& battleWalks() {
  static const std::vector<Walk> walks{
      // The raids on a veteran's village, one of them avenged.
      {"revenge",
       {{frame("home_icon_2/email.png"), ""},
        {act("a revenge",
             [](GameDriver& game) {
               game.tap(text("ui_battleLogLayer_ccLabelRevenge"));
               waitForBattle(game);
             }),
         "revenge", "ui_battle_t"},
        // Called off before any drop, it goes home without a result.
        {key("endOfTheFight"), ""},
        {act("the way home",
             [](GameDriver& game) {
               game.tap(text("ui_okCancelLayer_ok"));
               game.waitForVillage();
             }),
         ""}},
       {Preset::kVeteran}},
      {"raid",
       {{frame("attack.png"), ""},
        {act("a search",
             [](GameDriver& game) {
               game.tap(text("searchRival"));
               game.waitFor(text("changeScene"));
             }),
         "raid_scouting", "ui_battle_t"},
        {drop(), "raid", "ui_battle_t"},
        {key("endOfTheFight"), "raid_surrender", "ui_okCancelLayer_t"},
        {key("ui_okCancelLayer_cancel"), ""},
        {fightToTheEnd(), "raid_over", "ui_battle_t"},
        {result(), "raid_result", "ui_settleCountLayer_t"},
        // A raid that took loot offers to multiply it for gems.
        {act("the loot multiplied",
             [](GameDriver& game) {
               game.tap(text("vip_resource_double_gem", global::g_mainPlayer.LastDoubleCostGem));
               game.play(2);
             }),
         "raid_loot_multiplied", "ui_settleCountLayer_t"},
        {leaveResult(), ""}},
       {Preset::kLate, Preset::kVeteran}},
      {"raid_replay",
       {{frame("home_icon_2/email.png"), ""},
        {key("ui_battleLogLayer_ccLabelAttackLog"), ""},
        {replay(), "raid_replay", "ui_replay_battle_t"},
        {replayToTheEnd(), "raid_replay_over", "ui_replay_battle_t"},
        {homeFromTheReplay(), ""}},
       {Preset::kLate, Preset::kVeteran}},
      // The raid spent the army: a few troops for the stage. A new account fights its first stage so.
      {"training",
       {{building("the barracks", BARRACKS_TYPE), ""},
        {frame("home_icon_2/trainTroops.png"), ""},
        {act("ten troops",
             [](GameDriver& game) {
               for (int i = 0; i < 10; ++i) game.tap("unit_icon/troop_1.png");
             }),
         ""},
        {frame(kCloseButton), ""},
        {act("the training's time", [](GameDriver& game) { game.skip(3600); }), ""}},
       {Preset::kStarter, Preset::kLate, Preset::kVeteran}},
      {"stage",
       {{frame("attack.png"), ""},
        {act("a stage",
             [](GameDriver& game) {
               game.tap(text("ui_attack_homePage_pveAttackButtonTitle"));
               waitForBattle(game);
             }),
         "stage", "ui_battle_t"},
        {fightToTheEnd(), "stage_over", "ui_battle_t"},
        {result(), "stage_result", "ui_settleCountLayer_t"},
        {leaveResult(), ""}},
       {Preset::kStarter, Preset::kLate, Preset::kVeteran}},
      // The levies spend the stamina that the stage left, and the next stage asks to be paid for.
      {"stage_payment",
       {{frame("attack.png"), ""},
        {key("pve_levy"), "levy", "ui_attack_home_layer_t"},
        {act("the levies",
             [](GameDriver& game) {
               for (int i = 0; i < 10 && global::g_mainPlayer.restCount_ > 0; ++i) {
                 game.tap(text("pve_levy"));
                 game.play(1);
               }
             }),
         ""},
        {key("ui_attack_homePage_pveAttackButtonTitle"), "stage_payment", "ui_okCancelLayer_t"}},
       {Preset::kLate, Preset::kVeteran}},
      // A player challenged in the arena while away finds a reminder in the village, which opens the arena. It comes
      // before the player's own challenges, which would take it higher up the ladder than a newcomer can reach.
      {"arena_reminder",
       {{challengeWhileAway(), ""}, {frame("home_icon_2/Remind.png"), "arena_reminder", "ui_arena_t"}},
       {Preset::kVeteran}},
      // The arena's battles are the hero's, with what the others left of the army. A newcomer to the arena meets its
      // examiner first, in the middle of the ladder; one who stands on it, the rival above.
      {"arena_battle",
       {{frame("home_icon_2/arena.png"), ""},
        {act("a rival",
             [](GameDriver& game) {
               game.waitUntil("the arena", [] { return ui_arena_t::g_layer != nullptr; });
               game.play(2);
               game.tap(rivalOnTheLadder(arena::canChallengeList.empty() ? 3 : 1));
             }),
         "arena_rival", "ui_arena_t"},
        {act("a challenge",
             [](GameDriver& game) {
               game.tap("arena/arena_challenge_button.png");
               waitForBattle(game);
             }),
         "arena_battle", "ui_battle_t"},
        {fightToTheEnd(true), ""},
        {result(), "arena_result", "ui_settleCountLayer_t"},
        {leaveResult(), ""},
        // The examiner's battle leaves nothing to replay; a challenge from the ladder does.
        {act("a challenge to replay",
             [](GameDriver& game) {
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
        {replay(), "arena_replay", "ui_replay_battle_t"},
        {replayToTheEnd(), ""},
        {homeFromTheReplay(), ""}},
       {Preset::kLate, Preset::kVeteran}},
  };
  return walks;
}

const std::vector<Walk>& vipDoorWalks() {
  const Step vip{frame("vip/vip_badge_6.png"), ""};
  static const std::vector<Walk> walks{
      {"vip_privileges", {vip, {key("ui_vip_door_privileges"), "vip_privileges", "ui_state_layer_t"}}},
      {"vip_join_gift", {vip, {key("ui_vip_door_join_gift"), "vip_join_gift", "ui_vip_join_layer_t"}}},
      {"vip_charge_reward", {vip, {key("ui_vip_door_charge_reward"), "vip_charge_reward", "ui_charge_reward_t"}}},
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

std::vector<std::string> frontScreens() {
  if (!atHomeScene()) return screensInSight();
  const Node* top = topWindow();
  if (!top) return {};
  // A pop-up that a screen holds, as a page or a question of its own, stands in front with the screen around it.
  for (const Node* node = top->parent(); node; node = node->parent()) {
    if (isScreen(*node) && node->shown()) top = node;
  }
  return screensWithin(*top);
}

namespace {

// The bar of tabs that holds the thing of this name, and the thing.
std::optional<std::pair<const TabBar*, const Node*>> tabNamed(std::string_view name) {
  for (const Sighting& each : lookAround()) {
    if (each.name != name) continue;
    for (const Node* node = each.node; node; node = node->parent()) {
      if (const auto* bar = dynamic_cast<const TabBar*>(node)) return std::pair{bar, each.node};
    }
  }
  return std::nullopt;
}

std::string screensNamed(const std::vector<std::string>& screens) {
  return screens.empty() ? "nothing" : fmt::format("{}", fmt::join(screens, " with "));
}

}  // namespace

bool isTab(std::string_view name) { return tabNamed(name).has_value(); }

bool isChosenTab(std::string_view name) {
  const auto tab = tabNamed(name);
  return tab && tab->second->isInside(tab->first->tab(tab->first->selected()));
}

void Walker::enter() {
  game_.login();
  game_.play(1);
  if (preset_ != Preset::kStarter) {
    // The raids made on the village while its chief was away greet the chief on the notice board, in front of
    // whatever the first touch would open.
    if (opensSomething()) {
      look("greeting");
      goHome();
    }
    return;
  }
  look("skipped_tutorial");
  game_.fill(1, "Rowena");
  game_.tap(text("ui_network_ccLabelConfirmStr"));
  game_.waitFor("Rowena");
  game_.play(1);
}

void Walker::walkEach(const std::vector<Walk>& walks) {
  for (const Walk& each : walks) {
    if (!each.isFor(preset_)) continue;
    // A new account has only some of the buttons, and neither a clan castle nor a mine; one that has played long
    // has them all. A walk that names new accounts among its own reaches what they have.
    const Touch& first = each.steps.front().touch;
    if (first.reach ? !each.findsItsWayOn(preset_) : !game_.shows(nameOf(first))) {
      if (preset_ != Preset::kStarter) missed(fmt::format("the HUD has no button for {}", each.name));
      continue;
    }
    within(std::string(each.name), [&] { walk(each); });
  }
}

void Walker::walkEvents() {
  if (!game_.shows(kEventsButton)) {
    if (preset_ != Preset::kStarter) missed("the HUD has no button for the events");
    return;
  }
  // Those that the server runs have a button each on the board's first tab.
  for (const ActivityRow& event : config::activities_config()) {
    within(std::string(event.title), [&] {
      game_.tap(kEventsButton);
      game_.play(0.5);
      if (!game_.shows(event.title)) {
        game_.drag(kEventListBottom, kEventListTop);  // Those below the first seven.
        game_.play(0.5);
      }
      if (game_.shows(event.title)) {
        game_.tap(event.title);
        game_.play(0.5);
        look(fmt::format("event_{}", event.id));
      }
      goHome();
    });
  }
}

namespace {

// What each button of an action bar, and the HUD's halo button beside a station's, opens in front: a screen by class,
// or nothing, as a collect or a tip does.
struct BarDoor {
  ActionTag tag;
  std::string_view opens;
};
constexpr BarDoor kBarDoors[] = {
    {TAG_INFO, "ui_buildingInfoLayer_t"},
    {TAG_UPGRADE, "ui_buildingInfoLayer_t"},
    {TAG_BOOST, "ui_sureLayer_t"},
    {TAG_TRAIN, "ui_trainSoldierLayer_t"},
    {TAG_COLLECT, ""},
    {TAG_CANCEL, "ui_okCancelLayer_t"},
    {TAG_FINISHNOW, "ui_sureLayer_t"},
    {TAG_CLAN, "ui_my_clan_t"},  // Or, outside a clan, the window to join one.
    {TAG_REQUEST, ""},
    {TAG_RESEARCH, "ui_laboratory_t"},
    {TAG_SPELLS, "ui_spell_product_layer_t"},
    {TAG_SELL, "ui_okCancelLayer_t"},
    {TAG_REMOVE, "ui_okCancelLayer_t"},
    {TAG_HERO, "ui_hero_layer_t"},
    {TAG_HALO, "ui_hero_layer_t"},  // With the window of the halo's upgrade open in it, for a hero that has a halo.
    {TAG_RESET_NOW, ""},            // Paid at once, with gems enough.
    {TAG_ROW_SELECT, ""},
    {TAG_TRANSFORM, ""},
    {TAG_RECOVER, ""},
    {TAG_RECOVER_CANCEL, ""},
    {TAG_HEROREVIVE, ""},
    {TAG_HEROREVIVECANCEL, ""},
};

// The tag of the bar's button of this caption; the HUD's halo button beside a station's bar answers as the halo's.
std::optional<ActionTag> tagOf(std::string_view caption) {
  const ui_obj_attr_layer_t* bar = ui_obj_attr_layer_t::g_layer.get();
  if (!bar) return std::nullopt;
  const Button* halo = ActionBarHost::g_layer ? ActionBarHost::g_layer->haloButton() : nullptr;
  for (const Sighting& each : lookAround()) {
    if (each.name != caption) continue;
    if (halo && each.node->isInside(*halo)) return TAG_HALO;
    for (const ActionTag tag : bar->tags()) {
      if (const ActionButton* button = bar->button(tag); button && each.node->isInside(*button)) return tag;
    }
  }
  return std::nullopt;
}

// The screen that the button of this tag on the bar in sight opens in front, or empty for none.
std::string_view doorOf(ActionTag tag) {
  if (tag == TAG_CLAN && global::g_mainPlayer.clanId_ == 0) return "ui_join_clan_t";
  if (tag == TAG_HALO) {
    const obj_t* station = ui_obj_attr_layer_t::g_layer ? ui_obj_attr_layer_t::g_layer->obj() : nullptr;
    const CGameHero* hero = station ? station->building().GetLinkHero() : nullptr;
    if (!hero || hero->GetServerData().configData->halo_type == 0) return "";  // Only a tip says that it has none.
  }
  const auto door = std::ranges::find(kBarDoors, tag, &BarDoor::tag);
  return door == std::end(kBarDoors) ? "" : door->opens;
}

}  // namespace

void Walker::walkActionBars() {
  for (const int kind : kindsWithBars()) {
    within(fmt::format("the buildings of sub type {}", kind), [&] {
      if (!select(kind)) {
        look(fmt::format("tap_{}", kind));
        return;
      }
      const std::vector<std::string> captions = barCaptions();
      look(fmt::format("bar_{}", kind));
      for (std::size_t i = 0; i < captions.size(); ++i) {
        if (!select(kind) || !game_.shows(captions[i])) continue;  // An earlier touch changed the building.
        const std::optional<ActionTag> tag = tagOf(captions[i]);
        if (!tag) {
          missed(fmt::format("{} is no button of the bar", captions[i]));
          continue;
        }
        const std::string_view door = doorOf(*tag);
        game_.tap(captions[i]);
        game_.play(0.5);
        look(fmt::format("bar_{}_{}", kind, i));
        if (!checksDoors()) continue;
        const std::vector<std::string> front = frontScreens();
        if (door.empty()) {
          if (!front.empty()) {
            missed(fmt::format("{} opens {}, where it should open nothing", captions[i], screensNamed(front)));
          }
        } else if (std::ranges::find(front, door) == front.end()) {
          missed(fmt::format("{} opens {} in place of {}", captions[i], screensNamed(front), door));
        }
      }
    });
  }
  goHome();
}

void Walker::look(std::string_view) { game_.play(1); }

void Walker::within(std::string where, const std::function<void()>& walk) {
  where_.push_back(std::move(where));
  try {
    walk();
  } catch (const ScriptError& error) {
    const std::string said = fmt::format("{}: {}", where_.back(), error.what());
    where_.pop_back();
    fail("{}", said);
  }
  where_.pop_back();
}

void Walker::missed(std::string_view what) {
  miss(where_.empty() ? std::string(what) : fmt::format("{}: {}", fmt::join(where_, ": "), what));
}

void Walker::goHome() {
  for (int i = 0; i < kMostBacks && opensSomething(); ++i) {
    // A panel that closes by itself, such as the one that greets a new town hall level, takes no back key: it may
    // come up at any step of a walk once an upgrade started earlier ends, and a player waits for it.
    for (int wait = 0; wait < kLongestPanel && dynamic_cast<const ui_info_panel_t*>(topWindow()); ++wait) {
      game_.play(1);
    }
    if (!opensSomething()) break;
    if (game_.shows(text("ui_okCancelLayer_cancel"))) {
      game_.tap(text("ui_okCancelLayer_cancel"));
    } else if (game_.shows(kExchangeCloseButton)) {
      game_.tap(kExchangeCloseButton);
    } else if (game_.shows(kCloseButton)) {
      game_.tap(kCloseButton);
    } else if (game_.shows(text("ui_accinfo_ccLabelBackStr"))) {
      game_.tap(text("ui_accinfo_ccLabelBackStr"));  // To the account's page, a scene of its own.
      game_.play(0.5);
      continue;
    } else {
      game_.press(Key::Back);
    }
    game_.play(0.5);
    if (!atHomeScene()) game_.waitForVillage();
  }
  if (opensSomething()) missed(fmt::format("nothing leads home from {}", fmt::join(openScreens(), ", ")));
}

bool Walker::select(int kind) {
  goHome();
  const int count = std::min(kMostTried, land_t::homeLand()->objects().countOfBuildingByType(kind));
  for (int i = 0; i < count; ++i) {
    try {
      game_.selectBuilding(kind, i);
      return true;
    } catch (const ScriptError& error) {
      if (opensSomething()) return false;
      if (i == count - 1) missed(error.what());
    }
  }
  return false;
}

void Walker::reach(const Walk& walk) {
  for (const Step& step : walk.steps) {
    game_.play(0.5);
    if (step.inSomeEditions && !game_.shows(nameOf(step.touch))) continue;
    const bool toTab = checksDoors() && !step.touch.reach && isTab(nameOf(step.touch));
    touch(step.touch);
    if (!step.look.empty()) {
      game_.play(0.5);
      if (!opensSomething()) missed(fmt::format("{} opens nothing", step.touch.name));
      look(step.look);
      if (checksDoors()) checkOpened(step, toTab);
    }
  }
}

void Walker::checkOpened(const Step& step, bool wasTab) {
  const std::string_view door = game_.regional() && !step.opensInRegional.empty() ? step.opensInRegional : step.opens;
  if (door.empty()) return missed(fmt::format("the step to {} names no screen", step.look));
  const std::vector<std::string> front = frontScreens();
  if (std::ranges::find(front, door) == front.end()) {
    missed(fmt::format("{} opens {} in place of {}", step.touch.name, screensNamed(front), door));
  }
  if (wasTab && !isChosenTab(nameOf(step.touch))) missed(fmt::format("the tab {} is not chosen", step.touch.name));
}

std::vector<std::string> Walker::openScreens() {
  if (!atHomeScene()) return {sceneName()};
  std::vector<std::string> found;
  const std::function<void(const Node&)> search = [&](const Node& node) {
    if (isScreen(node) && node.shown()) found.push_back(typeid(node).name());
    for (const Ref<Node>& child : node.children()) search(*child);
  };
  search(engine().scene());
  return found;
}

std::set<int> Walker::kindsWithBars() {
  std::set<int> kinds;
  std::set<int> obstacles;
  for (const auto& [id, building] : land_t::homeLand()->objects().buildings()) {
    if (!building->isBuilding()) continue;
    (building->is(BUILDING_TYPE_OBSTACLES) ? obstacles : kinds).insert(building->configData->sub_type);
  }
  if (!obstacles.empty()) kinds.insert(*obstacles.begin());
  return kinds;
}

std::vector<std::string> Walker::barCaptions() {
  std::vector<std::string> captions;
  for (const Sighting& each : lookAround()) {
    if (each.kind == Sighting::Kind::Button && each.node->isInside(*ui_obj_attr_layer_t::g_layer)) {
      captions.push_back(each.name);
    }
  }
  return captions;
}

}  // namespace stockade::walking
