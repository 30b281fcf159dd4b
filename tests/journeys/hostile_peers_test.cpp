// Other players whose names, signatures, clans and messages carry what a hostile client, or a server that checks
// nothing, may send: every screen that shows them keeps them in their boxes, and none of them leads to a file.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "engine/engine.h"
#include "engine/text/label.h"
#include "engine/text/text_layout.h"
#include "foundation/text/text_tools.h"
#include "foundation/text/typed_texts.h"
#include "foundation/time/clock.h"
#include "protocol/account/login_packets.h"
#include "protocol/account/profile_packets.h"
#include "protocol/battle/battle_log_packets.h"
#include "protocol/chat/chat_packets.h"
#include "protocol/clan/clan_packets.h"
#include "protocol/clan/donation_packets.h"
#include "protocol/friends/friend_packets.h"
#include "protocol/mail/mail_packets.h"
#include "screens/action_bar/action_bar.h"
#include "screens/arena/arena_ladder.h"
#include "screens/arena/arena_screen.h"
#include "screens/battle/battle_scene.h"
#include "screens/battle/replay/replay_scene.h"
#include "screens/battle_log/battle_log_screen.h"
#include "screens/chat/chat_screen.h"
#include "screens/clan/clan_screens.h"
#include "screens/clan/player_actions.h"
#include "screens/heroes/hero_exchange.h"
#include "screens/mine/mine_friend_layer.h"
#include "screens/profile/profile_screen.h"
#include "server/features/line_up.h"
#include "server/game/exchange.h"
#include "server/player/heroes.h"
#include "server/store/arena_store.h"
#include "server/store/clan_store.h"
#include "server/store/friend_store.h"
#include "session/account/profile.h"
#include "session/arena/arena.h"
#include "session/battle/battle_logs.h"
#include "session/clan/clan.h"
#include "session/mine/mine.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "tests/journeys/mine_visits.h"
#include "tests/support/drive/journey.h"
#include "tests/support/foundation/hostile_texts.h"
#include "tools/sight/flaws.h"
#include "widgets/clan/clan_lists.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr const char* kChatButton = "home_icon_2/chat_icon.png";
constexpr Point kListMiddle{512, 400};
constexpr double kSmallestReadable = 6;   // In points: a text set smaller than this is as good as gone.
constexpr int kLeadingCups = 9'000;       // More than any made-up player has, so that they lead the trophies.
constexpr int kLeadingClanCups = 30'000;  // More than any made-up clan has, so that a leader's alone heads the lists.
// The first row of the cave's list of friends, in the pixels of a shot, and the rows' pitch.
constexpr Point kFirstFriendRow{872, 188};
constexpr double kFriendRowHeight = 89;
constexpr GridCell kOutside{22, 2};     // Open ground at the edge of a battle.
constexpr int kDropsPerChallenge = 12;  // Of the first troops, enough for a lone town hall; the army lasts for all.
constexpr double kLongestBattleSeconds = 240;
constexpr double kBodyAbovePlace = 30;  // Where a figure of the arena's ladder stands above its place, in points.
constexpr int kReplayFrames = 20 * ONE_SECOND_FRAMES;
constexpr int kReplayLooked = 20;  // Frames into a replay, before it has found that nobody came.

class HostilePeers : public testing::TestWithParam<bool> {
 protected:
  HostilePeers() : game({.preset = Preset::kLate, .regional = GetParam()}) {}

  void shot(std::string_view name) { game.keepShot(fmt::format("hostile_{}", name)); }

  // No text in sight is wider or higher than the board, and none has more lines than its box holds: each is wrapped,
  // set smaller or cut short in its box.
  static void expectTextsFit(std::string_view where) {
    for (const Sighting& seen : lookAround()) {
      if (seen.kind != Sighting::Kind::Text) continue;
      const Rect bounds = seen.node->worldBounds();
      EXPECT_LE(bounds.width, kBoard.width) << where << ": " << tools::utf8cut(seen.name, 40);
      EXPECT_LE(bounds.height, kBoard.height) << where << ": " << tools::utf8cut(seen.name, 40);
      EXPECT_GE(bounds.height, kSmallestReadable) << where << ": " << tools::utf8cut(seen.name, 40);
      if (const auto* label = dynamic_cast<const Label*>(seen.node)) {
        const TextLayout& layout = label->layout();
        EXPECT_LE(layout.lineCount * TextLayout::kLineHeight * layout.textSize, label->size().height + 0.5)
            << where << ": " << tools::utf8cut(seen.name, 40);
      }
    }
    for (const Flaw& flaw : findFlaws(FlawRules{})) {
      if (flaw.kind == Flaw::Kind::Overflow)
        ADD_FAILURE() << where << ": out of its box: " << tools::utf8cut(flaw.what, 40);
    }
  }

  // The texts in sight fit, and a picture of them is left where STOCKADE_SHOTS names a folder.
  void look(std::string_view where, std::string_view shotName) {
    expectTextsFit(where);
    shot(shotName);
  }

  void logIn() {
    game.login();
    game.play(3);  // The achievement that greets the first login fades.
  }

  // Drags the list in sight so many times, and looks again.
  void scrollAndLook(Point from, Point to, int drags, std::string_view where, std::string_view shotName) {
    for (int drag = 0; drag < drags; ++drag) game.drag(from, to);
    game.play(1);
    look(where, shotName);
  }

  // An account for each hostile text, which is its name and signature, and which leads the trophies.
  void addPeers() {
    int index = 0;
    for (const auto& [what, hostile] : hostileTexts()) {
      const std::string account = fmt::format("hostile{}", index++);
      peers.push_back(game.server().addAccount(account, Journey::kPassword, Preset::kLate, hostile));
      game.server().edit(account, [&](server::Player& peer) {
        peer.profile.signature = hostile;
        peer.cups = kLeadingCups + index;
      });
    }
  }

  // What they say in the world, in private and as voice messages whose file names are the texts.
  void pushMessages() {
    const int now = static_cast<int>(gameClock().now());
    const std::vector<HostileText> texts = hostileTexts();
    for (std::size_t peer = 0; peer < peers.size(); ++peer) {
      const std::string& hostile = texts[peer].text;
      const auto said = [&](const std::string& content) {
        return ChatPush{.channel = GLOBAL_CHAT,
                        .playerId = peers[peer],
                        .playerLevel = 30,
                        .playerName = hostile,
                        .clanId = 7,
                        .clanName = hostile,
                        .clanIcon = 1,
                        .msgTime = now - 60,
                        .content = content};
      };
      game.server().push(said(hostile));
      game.server().push(said("<VoiceChatSec=3#>" + hostile));
      game.server().push(
          PrivateChatPush{{{hostile, now - 30, friendData{.playerId = peers[peer], .playerName = hostile}}}});
      game.server().push(MarqueeNoticePush{hostile});
    }
  }

  // A raid by each of them, and one on each, with their texts for names, clans and parting words.
  void pushBattleLogs() {
    const int now = static_cast<int>(gameClock().now());
    const std::vector<HostileText> texts = hostileTexts();
    std::vector<battleRecord> records;
    for (std::size_t peer = 0; peer < peers.size(); ++peer) {
      const std::string& hostile = texts[peer].text;
      records.push_back({.isNew = 1,
                         .playerId = peers[peer],
                         .time = now - 600 * static_cast<int>(peer + 1),
                         .playerLevel = 30,
                         .playerName = hostile,
                         .opponentCup = 2'000,
                         .clanId = 7,
                         .clanName = hostile,
                         .clanIcon = 1,
                         .gold = 12'000,
                         .gainLossCup = 20,
                         .damagePercent = 60,
                         .star = 2,
                         .canReplay = 1,
                         .sendArmies = {UnitStack{.type = 1, .lv = 1, .count = 20}},
                         .msginfo = hostile});
    }
    game.server().push(DefenceLogPush{records});
    game.server().push(AttackLogPush{records});
  }

  // A clan for each text, which is its name and description; the first holds every peer, each of the others only a
  // leader of the same name. They head the list of clans to join. Returns the first.
  int addClans() {
    const std::vector<HostileText> texts = hostileTexts();
    std::vector<int> leaders{peers.front()};
    for (std::size_t index = 1; index < texts.size(); ++index) {
      const std::string account = fmt::format("leader{}", index);
      leaders.push_back(game.server().addAccount(account, Journey::kPassword, Preset::kLate, texts[index].text));
      game.server().edit(account, [](server::Player& leader) { leader.cups = kLeadingClanCups; });
    }
    int den = 0;
    game.server().editWorld([&](server::Exchange& exchange) {
      server::ClanStore clans(exchange.store().database());
      for (std::size_t index = 0; index < texts.size(); ++index) {
        const int clanId =
            clans.add({.name = texts[index].text,
                       .leaderId = leaders[index],
                       .settings = {.clanIcon = 2, .description = texts[index].text, .joinType = CLAN_JOIN_ANYONE}});
        clans.join(leaders[index], clanId, static_cast<int>(exchange.now()));
        if (index == 0) den = clanId;
      }
      for (std::size_t peer = 1; peer < peers.size(); ++peer)
        clans.join(peers[peer], den, static_cast<int>(exchange.now()));
    });
    return den;
  }

  // What they say in their clan, their calls for troops, an invitation from each and, last, a kick from the clan.
  void pushClanNews(int den) {
    const int now = static_cast<int>(gameClock().now());
    const std::vector<HostileText> texts = hostileTexts();
    std::vector<TroopCall> calls;
    std::vector<ClanInviteMessage> invitations;
    for (std::size_t peer = 0; peer < peers.size(); ++peer) {
      const std::string& hostile = texts[peer].text;
      game.server().push(ChatPush{.channel = CLAN_CHAT,
                                  .playerId = peers[peer],
                                  .playerLevel = 30,
                                  .playerName = hostile,
                                  .clanId = den,
                                  .clanName = texts.front().text,
                                  .clanIcon = 2,
                                  .msgTime = now - 90,
                                  .content = hostile});
      calls.push_back({.requestId = static_cast<int>(peer) + 1,
                       .playerId = peers[peer],
                       .playerName = hostile,
                       .playerLevel = 30,
                       .presentAmount = 5,
                       .requestAmount = 20,
                       .msgTime = now - 60});
      invitations.push_back({.kind = FLAG_INVITE_JOIN_CLAN_INVITE,
                             .sender = {.playerId = peers[peer],
                                        .playerName = hostile,
                                        .playerLevel = 30,
                                        .clanId = den,
                                        .clanName = hostile,
                                        .clanIcon = 2},
                             .msgTime = now - 30});
    }
    game.server().push(ClanSupportPush{calls});
    game.server().push(ClanInviteReply{FLAG_INVITE_JOIN_CLAN_MSG, invitations});
  }

  // The peers stand on the arena's ladder just above the tester, and each has challenged the tester once.
  void addArenaRivals() {
    const std::vector<HostileText> texts = hostileTexts();
    game.editPlayer([](server::Player& tester) { tester.arena.assessed = true; });
    game.server().editWorld([&](server::Exchange& exchange) {
      server::ArenaStore ladder(exchange.store().database());
      for (const int peer : peers) ladder.join(peer);
      const int tester = g_mainPlayer.playerId_;
      ladder.join(tester);
      const int now = static_cast<int>(exchange.now());
      for (std::size_t peer = 0; peer < peers.size(); ++peer) {
        ladder.open({.time = now - 300 * static_cast<int>(peer + 1),
                     .challengerId = peers[peer],
                     .challengerName = texts[peer].text,
                     .defenderId = tester,
                     .defenderName = g_mainPlayer.playerName_,
                     .challengerWon = peer % 2 == 0,
                     .damagePercent = 70,
                     .troopsSent = true});
      }
    });
    for (std::size_t peer = 0; peer < peers.size(); ++peer) {
      game.server().edit(fmt::format("hostile{}", peer), [](server::Player& rival) { rival.arena.assessed = true; });
    }
  }

  // A raid by that peer on the tester, newer than any before, which the server keeps with a replay whose name plates
  // carry the peer's text for both names and both clans. Answers the whole defence log, newest first.
  std::vector<battleRecord> keepRaidWithReplay(std::size_t peer, int time) {
    const std::string hostile = hostileTexts()[peer].text;
    std::vector<battleRecord> log;
    game.server().editWorld([&](server::Exchange& exchange) {
      server::Store& store = exchange.store();
      const server::Player tester = *store.player(g_mainPlayer.playerId_);
      StoredBattle battle{.attacker = server::sideOf(*store.player(peers[peer])),
                          .defender = server::sideOf(tester),
                          .village = server::battleVillageOf(tester),
                          // Its end gives the replay its length; nobody came, so it is over once it has begun.
                          .actions = {{.type = C2S_BATTLE_END, .time = kReplayFrames}}};
      for (ReplaySide* side : {&battle.attacker, &battle.defender}) {
        side->name = hostile;
        side->clanId = 7;
        side->clanIcon = 1;
        side->clanName = hostile;
      }
      store.save(tester.id, server::LogKind::kDefence,
                 {.playerId = peers[peer],
                  .time = time,
                  .playerLevel = 30,
                  .playerName = hostile,
                  .clanId = 7,
                  .clanName = hostile,
                  .clanIcon = 1,
                  .gold = 9'000,
                  .damagePercent = 40,
                  .star = 1,
                  .canReplay = 1,
                  .msginfo = hostile});
      store.saveReplay(tester.id, time,
                       {.result = FLAG_REQUEST_BATTLE_REPORT_SUCC, .RobGold = 9'000, .battle = std::move(battle)});
      log = store.log(tester.id, server::LogKind::kDefence);
    });
    return log;
  }

  Journey game;
  std::vector<int> peers;
};

TEST_P(HostilePeers, TheirTextsStayInTheirBoxesOnEveryScreen) {
  addPeers();
  logIn();
  for (const int peer : peers) resmng::sendGsData(AddFriendRequest{peer});

  pushMessages();
  game.play(2);
  look("the home with the marquee", "home_marquee");

  game.tap("home_icon_2/friends.png");
  game.waitFor(text("ui_friend_t_friend"));
  game.frames(3);
  look("the friend list", "friends");
  game.tap("home_icon_2/close.png");
  game.play(1);

  game.tap(kChatButton);
  game.waitUntil("the chat", [] { return ui_chat_t::instance != nullptr; });
  game.play(1);
  look("the private chat", "chat_private");
  game.tap(text("ui_chat_t_global_button"));
  game.play(1);
  look("the world chat", "chat_world");
  scrollAndLook({512, 200}, {512, 650}, 6, "the world chat, further back", "chat_world_back");
  scrollAndLook({512, 650}, {512, 200}, 3, "the world chat, the long messages", "chat_world_long");
  game.tap("chat/tips_icon.png");
  game.play(0.5);
  look("the sender's pop-up", "chat_popup");
  game.tap("home_icon_2/close.png");  // The pop-up, then the chat.
  game.play(0.5);
  game.tap("home_icon_2/close.png");
  game.waitUntil("the chat to close", [] { return ui_chat_t::instance == nullptr; });

  game.tap("home_icon_2/rankingList.png");
  game.play(1);
  game.tap(text("ui_rankingListLayer_ccLabelTopPlayers"));
  game.play(2);
  look("the rankings", "rankings");
  game.tap("home_icon_2/close.png");
  game.play(1);

  for (const std::size_t peer : {3u, 6u}) {  // The longest name, and the heaped marks.
    game.visit(peers[peer]);
    game.play(1);
    look("the visit", fmt::format("visit_{}", peer));
    game.tap(text("ui_visit_check"));
    game.play(1);
    look("the profile", fmt::format("profile_{}", peer));
    game.tap("more_moreInfo.png");
    game.play(1);
    look("the profile's details", fmt::format("profile_details_{}", peer));
    game.tap(kListMiddle);  // The details fold away, then the profile closes.
    game.play(0.5);
    game.tap("home_icon_2/close.png");
    game.waitUntil("the profile to close", [] { return ui_moreInfo_layer::g_layer == nullptr; });
    game.tap("gohome.png");
    game.waitUntil("the way home", [] { return global::isOwnHome(); });
    game.waitForVillage();
  }
  game.server().takeRefusals();
}

TEST_P(HostilePeers, TheirRaidsInTheLogsStayInTheirBoxes) {
  addPeers();
  logIn();
  pushBattleLogs();
  game.play(1);
  ASSERT_EQ(global::battlelog.size(), peers.size());
  ASSERT_EQ(global::g_tAttacklog.size(), peers.size());

  game.tap("home_icon_2/email.png");
  game.waitFor(text("ui_battleLogLayer_ccLabelBattleLog"));
  game.frames(3);
  look("the defence log", "defence_log");
  scrollAndLook({512, 650}, {512, 200}, 3, "the defence log, further down", "defence_log_down");

  game.tap(text("ui_battleLogLayer_ccLabelAttackLog"));
  game.frames(3);
  look("the attack log", "attack_log");

  game.tap(text("ui_battleLogLayer_ccLabelBattleLog"));
  game.frames(3);
  game.tap(text("ui_battleLogLayer_ccLabelRevenge"));
  game.play(1);
  look("the revenge", "revenge");
  game.server().takeRefusals();
}

TEST_P(HostilePeers, TheirClansStayInTheirBoxes) {
  const std::vector<HostileText> texts = hostileTexts();
  addPeers();
  const int den = addClans();
  logIn();

  game.selectBuilding(ALLIANCE_CASTLE_TYPE);
  game.tap("home_icon_2/alliance.png");
  game.frames(3);
  ASSERT_TRUE(ui_join_clan_t::g_layer);
  look("the clan list", "clan_list");
  // Each of their pages, whose banner shows the description beside the figures.
  for (std::size_t row = 0; row < texts.size(); ++row) {
    const auto shownRow = [row]() -> const Node* {
      const TableView* list = ui_join_clan_t::g_layer->listPanel()->table();
      const Node* cell = list ? list->cellAt(static_cast<int>(row)) : nullptr;
      return cell && list->worldBounds().contains(cell->worldBounds().center()) ? cell : nullptr;
    };
    for (int drag = 0; !shownRow() && drag < 3; ++drag) game.drag(kListMiddle, kListMiddle - Point{0, 200});
    ASSERT_TRUE(shownRow()) << "the list of clans has no row " << row + 1;
    const Point middle = shownRow()->worldBounds().center();
    game.tap(Point{middle.x, kBoard.height - middle.y});
    game.waitUntil("the clan's page", [] { return ui_join_clan_t::g_layer->listPanel()->showsMembers(); });
    game.play(1);
    look(fmt::format("the page of the clan in row {}", row + 1), fmt::format("clan_page_{}", row + 1));
    game.tap("home_icon_2/comeback.png");
    game.frames(2);
  }
  game.tap(text("ui_join_clan_t_searchClans"));
  for (const auto& [what, hostile] : texts) {
    game.fill(1, hostile);
    game.tap(text("ui_search_clans_t_search"));
    game.play(0.5);
    expectTextsFit(fmt::format("the search for {}", what));
  }
  shot("clan_search");
  game.tap("home_icon_2/close.png");
  game.frames(2);

  resmng::sendGsData(gamesvr::packJoinClan(den));
  game.play(1);
  ASSERT_EQ(g_mainPlayer.clanId_, den);
  game.selectBuilding(ALLIANCE_CASTLE_TYPE);
  game.tap("home_icon_2/alliance.png");
  game.frames(3);
  look("the clan's page", "clan_page");
  game.tap(kListMiddle);
  game.play(0.5);
  look("the member's pop-up", "clan_member_popup");
  game.tap(Point{512, 20});  // Outside, which closes it.
  game.tap("home_icon_2/close.png");
  for (int tap = 0; tap < 5 && ui_obj_attr_layer_t::g_layer && ui_obj_attr_layer_t::g_layer->y() == 0; ++tap) {
    game.tapTile({22, 2});  // Open ground, which puts the castle's action bar away.
    game.play(0.5);
  }
  game.play(1);

  pushClanNews(den);
  game.play(1);
  game.tap(kChatButton);
  game.waitUntil("the chat", [] { return ui_chat_t::instance != nullptr; });
  game.tap(text("ui_chat_t_clan_button"));
  game.play(1);
  look("the clan chat", "clan_chat");
  scrollAndLook({512, 200}, {512, 650}, 4, "the clan chat, further back", "clan_chat_back");
  game.tap("home_icon_2/close.png");
  game.waitUntil("the chat to close", [] { return ui_chat_t::instance == nullptr; });

  game.server().push(ClanKickOutPush{.sender = {.playerId = peers[6],
                                                .playerName = texts[6].text,
                                                .playerLevel = 30,
                                                .clanId = den,
                                                .clanName = texts[3].text,
                                                .clanIcon = 2},
                                     .reason = texts[3].text,
                                     .msgTime = static_cast<int>(gameClock().now())});
  game.play(1);
  EXPECT_EQ(g_mainPlayer.clanId_, 0);
  if (!game.shows("home_icon_2/email.png")) game.tap("home_icon_2/cross_ground.png");  // The folded buttons.
  game.tap("home_icon_2/email.png");
  game.waitFor(text("ui_battleLogLayer_ccLabelBattleLog"));
  game.tap(text("ui_battleLogLayer_ccLabelInbox"));
  game.frames(3);
  look("the inbox", "clan_inbox");
  scrollAndLook({512, 650}, {512, 200}, 3, "the inbox, further down", "clan_inbox_down");
  game.server().takeRefusals();
}

TEST_P(HostilePeers, TheirArenaStandingsStayInTheirBoxes) {
  addPeers();
  logIn();
  addArenaRivals();

  game.tap("home_icon_2/arena.png");
  game.waitUntil("the arena", [] { return ui_arena_t::g_layer != nullptr; });
  game.waitUntil("the ladder", [] { return !arena::canChallengeList.empty(); });
  game.waitUntil("the ladder to come to rest", [] { return !ui_arena_t::g_layer->ladder().isLocked(); });
  look("the arena's ladder", "arena_ladder");

  game.tap(text("ui_arena_t_more_battlelog_1"));
  game.waitFor(text("ui_arena_t_more_battlelog_2"));
  look("the arena's battle logs", "arena_logs");
  game.tap({5, 5});
  game.frames(2);

  game.tap("home_icon_2/rankingList.png");
  game.waitFor(text("ui_arena_rank_t_Athletics_rank"));
  game.frames(5);
  look("the arena's rankings", "arena_rankings");
  game.tap("home_icon_2/close.png");
  game.frames(2);

  game.tap("arena/arena_page_arrow.png");
  game.waitUntil("the ladder to come to rest", [] { return !ui_arena_t::g_layer->ladder().isLocked(); });
  look("the arena's top five", "arena_top_five");
  game.server().takeRefusals();
}

TEST_P(HostilePeers, TheirNamesOnAReplayStayOnTheirPlates) {
  addPeers();
  logIn();
  const int now = static_cast<int>(gameClock().now());
  for (std::size_t peer = 0; peer < peers.size(); ++peer) {
    game.server().push(DefenceLogPush{keepRaidWithReplay(peer, now - 600 + static_cast<int>(peer))});
    game.play(0.5);
    game.tap("home_icon_2/email.png");
    game.waitFor(text("ui_battleLogLayer_ccLabelBattleLog"));
    game.frames(3);
    game.tap(text("ui_battleLogLayer_ccLabelReplay"));  // The newest.
    game.waitUntil("the replay", [] { return dynamic_cast<ui_replay_battle_t*>(&engine().scene()) != nullptr; });
    game.frames(kReplayLooked);
    look(fmt::format("the replay of {}", hostileTexts()[peer].what), fmt::format("replay_{}", peer));
    game.waitForVillage();  // With nobody sent, the replay is soon over.
  }
  game.server().takeRefusals();
}

TEST_P(HostilePeers, TheirHeroesInTheClanStayInTheirBoxes) {
  addPeers();
  const int den = addClans();
  logIn();
  resmng::sendGsData(gamesvr::packJoinClan(den));
  game.play(1);
  ASSERT_EQ(g_mainPlayer.clanId_, den);
  game.selectBuilding(ALLIANCE_CASTLE_TYPE);
  game.tap("home_icon_2/alliance.png");
  game.tap(text("allianceHero"));
  game.waitFor("hero_exchange_callBtn_bg.png");
  game.frames(3);
  look("the clan's heroes", "clan_heroes");
  scrollAndLook({800, 400}, {200, 400}, 2, "the clan's heroes, further on", "clan_heroes_on");
  game.server().takeRefusals();
}

// A signature and a zone reach no other player's screen: each player sees only the own ones, as the server keeps
// them, which an older or a hostile client may have set. The profile shows each in its box, and its close sends them
// back cut to their lengths, which the server takes.
TEST_P(HostilePeers, AServersSignatureAndZoneStayInTheirBoxes) {
  constexpr std::size_t kLongestSignature = 45, kLongestZone = 30;  // In bytes, as the profile cuts them.
  logIn();
  for (const auto& [what, hostile] : hostileTexts()) {
    game.server().push(FriendInfoListPush{.signature = hostile, .zone = hostile});
    game.play(0.5);
    game.tap("home_icon_2/player_border.png");
    game.waitFor(text("ui_photo_title"));
    game.play(0.5);
    look(fmt::format("the profile with {}", what), fmt::format("own_profile_{}", what));
    game.tap("home_icon_2/close.png");
    game.waitUntil("the profile to close", [this] { return !game.shows(text("ui_photo_title")); });
    game.play(1);
    const server::Profile kept = game.serverPlayer().profile;
    // What the box could have sent is taken; a text that no box could send, as one with a control or a direction
    // mark, is refused and the server keeps what it had.
    if (couldBeSent(kSignatureBox, global::signature) && couldBeSent(kZoneBox, global::playerZone)) {
      EXPECT_EQ(kept.signature, global::signature) << what;
      EXPECT_EQ(kept.zone, global::playerZone) << what;
    } else {
      EXPECT_TRUE(couldBeSent(kSignatureBox, kept.signature)) << what;
      EXPECT_TRUE(couldBeSent(kZoneBox, kept.zone)) << what;
    }
    EXPECT_LE(kept.signature.size(), kLongestSignature) << what;
    EXPECT_LE(kept.zone.size(), kLongestZone) << what;
    EXPECT_EQ(tools::validUtf8(kept.signature), kept.signature) << what;
  }
  for (const std::string& refusal : game.server().takeRefusals()) {
    EXPECT_THAT(refusal, testing::HasSubstr("that its box could not have sent"));
  }
}

// What the server says in the world chat and in its mails, with their texts quoted in it.
TEST_P(HostilePeers, NoticesAndMailsThatQuoteThemStayInTheirBoxes) {
  addPeers();
  logIn();
  const int now = static_cast<int>(gameClock().now());
  std::vector<SysMail> mails;
  int sent = 0;
  for (const auto& [what, hostile] : hostileTexts()) {
    game.server().push(WorldNoticePush{now - 100 + sent, hostile});
    mails.push_back({.msgTime = now - 200 + sent++, .mailType = MAIL_TYPE_NOTICE, .info = hostile});
    mails.push_back({.msgTime = now - 200 + sent++,
                     .mailType = MAIL_TYPE_REWARD,
                     .info = hostile,
                     .reward_list = {{.rewardType = COST_GOLD, .count = 500}}});
  }
  game.server().push(NewSysMailPush{mails});
  game.play(1);

  game.tap(kChatButton);
  game.waitUntil("the chat", [] { return ui_chat_t::instance != nullptr; });
  game.tap(text("ui_chat_t_global_button"));
  game.play(1);
  look("the world's notices", "world_notices");
  for (int page = 0; page < 4; ++page) game.drag({512, 200}, {512, 650});
  game.play(1);
  expectTextsFit("the world's notices, further back");
  game.tap("home_icon_2/close.png");
  game.waitUntil("the chat to close", [] { return ui_chat_t::instance == nullptr; });

  game.tap("home_icon_2/email.png");
  game.waitFor(text("ui_battleLogLayer_ccLabelBattleLog"));
  game.tap(text("ui_battleLogLayer_ccLabelInbox"));
  game.frames(3);
  look("the mails", "mails");
  for (int page = 0; page < 6; ++page) {
    game.drag({512, 650}, {512, 200});
    game.play(0.5);
    expectTextsFit(fmt::format("the mails, page {}", page + 2));
  }
  shot("mails_down");
  game.server().takeRefusals();
}

// Their bread in the tester's records, their names in the cave's list of friends, and each of their mines on the
// list's first page.
TEST_P(HostilePeers, TheirMinesStayInTheirBoxes) {
  addPeers();
  logIn();
  game.editPlayer([&](server::Player& tester) {
    const int now = static_cast<int>(gameClock().now());
    const std::vector<HostileText> texts = hostileTexts();
    for (std::size_t peer = 0; peer < peers.size(); ++peer) {
      tester.mine.gifts.push_back({.senderId = peers[peer],
                                   .time = now - 100 + static_cast<int>(peer),
                                   .senderName = texts[peer].text,
                                   .count = 1});
    }
  });
  for (const int peer : peers) resmng::sendGsData(AddFriendRequest{peer});
  game.server().editWorld([&](server::Exchange& exchange) {  // And they befriend the tester, so that both ways.
    server::FriendStore friends(exchange.store().database());
    for (const int peer : peers) friends.befriend(peer, g_mainPlayer.playerId_, exchange.now());
  });
  game.play(4);  // The stars of a new achievement, which greet a late account, fly off.
  game.wheel(mine_visits::kZoomAt, mine_visits::kZoomOut);
  game.frames(10);
  game.tap(mine_visits::kDoorPixel);
  game.waitFor(text("ui_mine_help"));
  game.play(1);
  look("the cave's records", "mine_records");

  game.tap("gemstone_mine/friends2.png");
  game.waitUntil("the mine's friends", [] { return mine::friendListLoaded && !mine::friendList.empty(); });
  game.play(1);
  look("the mine's friends", "mine_friends");
  const int rows = std::min<int>(ui_mine_friend_layer_t::kPerPage, std::ssize(mine::friendList));
  for (int row = 0; row < rows; ++row) {
    game.tap(kFirstFriendRow + Point{0, row * kFriendRowHeight});
    game.waitFor(text("ui_mine_back_my_mine"));
    game.play(1);
    look(fmt::format("the mine of the friend in row {}", row + 1), fmt::format("mine_of_{}", row + 1));
    game.tap(text("ui_mine_back_my_mine"));
    game.waitFor(text("ui_mine_help"));
    game.frames(5);  // The list stays open.
  }
  game.server().takeRefusals();
}

// Each of them in turn, from the one just above the tester: the name plate of the battle, its result and the ladder
// after it.
TEST_P(HostilePeers, TheirChallengesInTheArenaStayInTheirBoxes) {
  addPeers();
  for (std::size_t peer = 0; peer < peers.size(); ++peer) {
    game.server().edit(fmt::format("hostile{}", peer), [](server::Player& rival) {  // So that each falls at once.
      std::erase_if(rival.buildings, [](const server::Building& building) { return !building.is(TOWNHALL_TYPE); });
      server::ownHero(rival).hp = 1;  // Resting, and so out of the fight.
    });
  }
  logIn();
  addArenaRivals();
  game.tap("home_icon_2/arena.png");
  game.waitUntil("the arena", [] { return ui_arena_t::g_layer != nullptr; });
  const auto waitForStill = [this] {
    game.waitUntil("the ladder", [] { return !arena::canChallengeList.empty(); });
    game.waitUntil("the ladder to come to rest", [] { return !ui_arena_t::g_layer->ladder().isLocked(); });
  };
  waitForStill();

  for (std::size_t fought = 0; fought < peers.size(); ++fought) {
    const auto& ladder = arena::canChallengeList;
    const auto own = std::ranges::find(ladder, g_mainPlayer.playerId_, &arenaPlayerData::playerId);
    ASSERT_NE(own, ladder.end());
    const int rank = own->rank;
    const auto above = std::ranges::find(ladder, rank - 1, &arenaPlayerData::rank);
    ASSERT_NE(above, ladder.end());
    const auto rival = std::ranges::find(peers, above->playerId);
    ASSERT_NE(rival, peers.end());
    const std::string_view what = hostileTexts()[rival - peers.begin()].what;
    const Point place = ArenaLadder::placePoint(kChallengePage, static_cast<int>(above - ladder.begin()) + 1);
    game.tap(Point{place.x, kBoard.height - place.y - kBodyAbovePlace});
    game.tap("arena/arena_challenge_button.png");
    game.frames(2);
    if (game.shows(text("clear_cooldown_do_battle"))) {  // After a challenge comes a wait, which gems cut short.
      expectTextsFit("the question of the wait");
      game.tap(text("ui_okCancelLayer_ok"));
    }

    game.waitUntil("the battle", [] { return ui_battle_t::g_layer != nullptr; });
    game.play(1);
    look(fmt::format("the challenge of {}", what), fmt::format("arena_battle_{}", fought));
    for (int drop = 0; drop < kDropsPerChallenge; ++drop) game.tapTile(kOutside);
    const std::string back = text("ui_userlogin_ccLabelBackStr");
    for (double waited = 0; !game.shows(back) && waited < kLongestBattleSeconds; waited += 1) game.play(1);
    game.play(2);
    look(fmt::format("the result of the challenge of {}", what), fmt::format("arena_result_{}", fought));
    game.tap(back);
    game.waitUntil("the arena again", [] { return ui_arena_t::g_layer != nullptr; });
    waitForStill();
    const auto risen = std::ranges::find(arena::canChallengeList, g_mainPlayer.playerId_, &arenaPlayerData::playerId);
    ASSERT_NE(risen, arena::canChallengeList.end());
    ASSERT_EQ(risen->rank, rank - 1) << "the challenge of " << what << " was lost";  // So the next is another.
    look(fmt::format("the ladder after the challenge of {}", what), fmt::format("arena_after_{}", fought));
  }

  // The replay of the last, whose plates the arena's log names.
  game.tap(text("ui_battleLogLayer_ccLabelReplay"));
  game.waitUntil("the replay", [] { return dynamic_cast<ui_replay_battle_t*>(&engine().scene()) != nullptr; });
  game.play(1);
  look("the replay of the last challenge", "arena_replay");
  game.tap(text("ui_home_return_home"));
  game.waitUntil("the arena after the replay", [] { return ui_arena_t::g_layer != nullptr; });
  game.server().takeRefusals();
}

INSTANTIATE_TEST_SUITE_P(Editions, HostilePeers, testing::Bool(),
                         [](const auto& edition) { return edition.param ? "vi" : "en"; });

}  // namespace
}  // namespace stockade
