/*
 * Drives the battle log window and the raid summary through a simulated home scene, and checks
 * what a player would see and what goes out to the server. A test first fills the global lists
 * (the defence log, the attack log and the inbox), then opens the screen, taps by visible text or
 * picture and lets frames pass before it looks. Row positions are read in world coordinates, where
 * y grows upward. The lists, the layer pointers and the counters of sheets and sent requests are
 * shared state, so tests that open the screen repeatedly close it between rounds, and counts are
 * compared with a snapshot or emptied first.
 */
#include <cstdlib>
#include <filesystem>

#include "config/tables/goods.h"
#include "foundation/constants/units.h"
#include "foundation/serializable.h"
#include "platform/storage/key_value_store.h"
#include "screens/battle/message/message_bubble.h"
#include "screens/battle_log/battle_log_screen.h"
#include "screens/battle_log/enemy_raid.h"
#include "screens/clan/player_actions.h"
#include "session/battle/battle_state.h"
#include "tests/support/screens/test_home_scene.h"
#include "tools/sight/sight.h"
#include "widgets/navigation/to_battle.h"
#include "widgets/navigation/to_social.h"
#include "widgets/pieces/badges.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using namespace ::testing;

// Has to differ from the player's own id, because a row that names the player gets no visit marker
// and then could not be tapped for a popup.
constexpr int kRaider = 77;

// A won record with a replay and no clan, units or message. Tests that need more fill it in on the
// returned copy; those with several records vary the time to tell the rows apart.
battleRecord raid(int time, int isRevenge = REVENGE_OPEN) {
  return {.playerId = kRaider,
          .time = time,
          .playerName = "Raider",
          .isVictory = 1,
          .gainLossCup = 12,
          .isRevenge = isRevenge,
          .canReplay = 1};
}

// The constructor enters the home scene, so a test body starts there and can still prepare the
// global lists before it calls open(). The helpers that read the screen go through its g_layer and
// need the window to be open.
class BattleLogScreen : public TestHomeScene {
 protected:
  BattleLogScreen() { enterHome(); }

  void open() {
    openScreen(to::BattleLog{});
    frames(2);
  }
  // Takes the key of the tab's caption, not the caption itself, and needs the caption to be in
  // sight.
  void showTab(std::string_view key) {
    tap(text(key));
    frames(2);
  }
  // Gives the rows in tree order, which need not be their order on screen, so tests that care
  // about position sort by bounds. Rows scrolled out of the view may be among them. The pointers
  // own nothing and must not be used after the window closes.
  std::vector<ui_battlelog_cell_t*> rows() const {
    std::vector<ui_battlelog_cell_t*> found;
    collect(*ui_battlelog_t::g_layer, found);
    return found;
  }

 private:
  static void collect(Node& node, std::vector<ui_battlelog_cell_t*>& found) {
    // A hidden row is left out, but the search still goes down into its children.
    if (auto* row = dynamic_cast<ui_battlelog_cell_t*>(&node); row && row->shown()) found.push_back(row);
    for (const Ref<Node>& child : node.children()) collect(*child, found);
  }
};

TEST_F(BattleLogScreen, EmptyListsSayWhatIsMissingAndOpeningClearsTheBadge) {
  // Starts above zero so that the zero after opening proves the badge was cleared.
  player.newSysMailCount_ = 4;
  open();
  EXPECT_EQ(player.newSysMailCount_, 0);
  EXPECT_TRUE(shows(text("no_attack_battle_report_information_currently1")));
  EXPECT_FALSE(shows(text("ui_battleLogLayer_ccLabelLeftTips")));
  showTab("ui_battleLogLayer_ccLabelAttackLog");
  EXPECT_TRUE(shows(text("no_attack_battle_report_information_currently2")));
  showTab("ui_battleLogLayer_ccLabelInbox");
  EXPECT_TRUE(shows(text("ui_battlelog_t_inBoxNoNewMsg")));
}

// How often each sheet, under the edition's root, has been asked for and given back.
std::vector<std::pair<int, int>> sheetCounts(std::initializer_list<const char*> sheets) {
  // The counters run on over the whole process, so callers compare two snapshots instead of
  // expecting fixed numbers. Pairs stand in the order of the given sheets.
  std::vector<std::pair<int, int>> counts;
  for (const char* sheet : sheets)
    counts.emplace_back(resmng::plistCount(g_res_prefix + sheet), resmng::plistReturns(g_res_prefix + sheet));
  return counts;
}

TEST_F(BattleLogScreen, TheScreenHoldsItsSheetsWhileItIsOpen) {
  const auto sheets = {"ui/battlelog/battlelog.plist", "ui/clanIcon/clanIcon.plist", "ui/settleCount/unit_bg.plist",
                       "ui/chat/new_chat_2.plist",     "ui/backpack/goods.plist",    "ui/activity/activity.plist",
                       "ui/email/email.plist",         "ui/backpack/backpack.plist"};
  // The snapshot is taken before opening and then turned into the expected state. For instance a
  // sheet at {3, 2} must read {4, 2} while the window is open and {4, 3} once it has closed: one
  // request, one return.
  auto counts = sheetCounts(sheets);
  open();
  for (auto& [asked, returned] : counts) ++asked;
  EXPECT_EQ(sheetCounts(sheets), counts);
  ui_battlelog_t::g_layer->close();
  frames(1);
  for (auto& [asked, returned] : counts) ++returned;
  EXPECT_EQ(sheetCounts(sheets), counts);
}

// A list that fits in its view stands still; one taller than the view is dragged, and stands still again once a
// removal makes it fit.
TEST_F(BattleLogScreen, OnlyAListTallerThanItsViewIsDragged) {
  // The cast is to a reference, so a name that leads to something other than a table throws
  // instead of passing as a table that is not dragged.
  const auto dragged = [](const char* table) {
    return dynamic_cast<TableView&>(*ui_battlelog_t::g_layer->exposed(table)).dragEnabled();
  };
  // One record fits the view and six do not, so switching tabs must set dragging anew in both
  // directions on the same table.
  global::battlelog = {raid(100)};
  global::g_tAttacklog = {raid(100), raid(200), raid(300), raid(400), raid(500), raid(600)};
  global::inBox = {{{.msgTime = 5}, FLAG_INVITE_JOIN_CLAN_INVITE, {.playerId = 9, .clanId = 3}},
                   {{.msgTime = 6}, FLAG_INVITE_JOIN_CLAN_INVITE, {.playerId = 8, .clanId = 4}},
                   {{.msgTime = 7}, FLAG_INVITE_JOIN_CLAN_INVITE, {.playerId = 7, .clanId = 5}},
                   {{.msgTime = 8}, FLAG_INVITE_JOIN_CLAN_INVITE, {.playerId = 6, .clanId = 6}}};
  open();
  EXPECT_FALSE(dragged("logTable"));
  showTab("ui_battleLogLayer_ccLabelAttackLog");
  EXPECT_TRUE(dragged("logTable"));
  showTab("ui_battleLogLayer_ccLabelBattleLog");
  EXPECT_FALSE(dragged("logTable"));
  showTab("ui_battleLogLayer_ccLabelInbox");
  EXPECT_TRUE(dragged("inboxTable"));
  // Four invitations overflow the inbox view and three fit. The rejected row takes the list across
  // that limit while it is showing, so dragging must be worked out again on removal and not just
  // when the tab opens.
  tap(text("ui_inbox_node_t_reject"));
  frames(1);
  EXPECT_FALSE(dragged("inboxTable"));
}

// The revenge button is the defence log's, for an open revenge; the mark of another's revenge shows on both logs.
TEST_F(BattleLogScreen, TheButtonsFollowTheLogAndTheRecord) {
  // The first three fields are the input, the last three say which of the revenge button, the
  // other's revenge mark and the replay button must show.
  struct Case {
    bool defence;
    int isRevenge;
    int canReplay;
    bool revenge;
    bool mark;
    bool replay;
  };
  // A canReplay of 2 hides the replay button just as 0 does, so the value is compared with 1 and
  // not merely tested for being nonzero.
  const Case cases[] = {{true, REVENGE_OPEN, 1, true, false, true},
                        {true, REVENGE_TAKEN, 0, false, false, false},
                        {true, REVENGE_BY_OTHER, 1, false, true, true},
                        {false, REVENGE_OPEN, 1, false, false, true},
                        {false, REVENGE_BY_OTHER, 2, false, true, false}};
  for (const Case& c : cases) {
    battleRecord record = raid(100, c.isRevenge);
    record.canReplay = c.canReplay;
    // The same record goes into both logs, so any difference between the tabs comes from the log
    // and not from the data.
    global::battlelog = {record};
    global::g_tAttacklog = {record};
    open();
    if (!c.defence) showTab("ui_battleLogLayer_ccLabelAttackLog");
    SCOPED_TRACE(testing::Message() << c.defence << c.isRevenge << c.canReplay);
    EXPECT_EQ(shows(text("ui_battleLogLayer_ccLabelRevenge")), c.revenge);
    EXPECT_EQ(shows(text("ui_battleLogLayer_ccLabelOtherRevenge")), c.mark);
    EXPECT_EQ(shows(text("ui_battleLogLayer_ccLabelReplay")), c.replay);
    // A held defence is a lost raid when the same record stands in the attack log.
    EXPECT_TRUE(shows(text(c.defence ? "ui_battleLogLayer_ccLabelGainLossCupContentWon1"
                                     : "ui_battleLogLayer_ccLabelGainLossCupContentLost2")));
    // The 12 cups are one amount seen from two sides: with isVictory 1 the defence log shows a
    // gain and the attack log a loss.
    EXPECT_TRUE(shows(c.defence ? "+12" : "-12"));
    // The replay stands at the row's right edge, the revenge under it; the row has no other button.
    EXPECT_FALSE(shows("info_button.png"));
    // The positions can be measured only when the button exists, since find() is dereferenced
    // below. The caption's parent is the button itself.
    if (c.replay) {
      ASSERT_THAT(rows(), SizeIs(1));
      const Rect row = rows().front()->worldBounds();
      const Rect replay = find(text("ui_battleLogLayer_ccLabelReplay"))->parent()->worldBounds();
      EXPECT_NEAR(row.x + row.width - (replay.x + replay.width), 14, 1);
      if (c.revenge) {
        const Rect revenge = find(text("ui_battleLogLayer_ccLabelRevenge"))->parent()->worldBounds();
        EXPECT_NEAR(revenge.center().x, replay.center().x, 1);
        // The top edge of the revenge button lies below the lower edge of the replay button, so
        // the two do not overlap.
        EXPECT_LT(revenge.top(), replay.y);
      }
    }
    ui_battlelog_t::g_layer->close();
    frames(1);
  }
}

// A log comes oldest first and fills from the bottom up: the view opens at the top, on the newest record, and the
// rows below go back in time, when the screen opens and when a tab shows again.
TEST_F(BattleLogScreen, EachLogShowsItsNewestRecordAtTheTop) {
  constexpr int kRecords = 6;  // More than the view holds.
  for (const bool defence : {true, false}) {
    SCOPED_TRACE(defence);
    std::vector<battleRecord> log;
    for (int time = 100; time <= kRecords * 100; time += 100) {
      battleRecord record = raid(time);
      record.playerName = "Raider " + std::to_string(time);
      log.push_back(record);
    }
    (defence ? global::battlelog : global::g_tAttacklog) = log;
    open();
    // Keeps the rows that lie wholly inside the view and sorts them from the top down by the
    // negated top edge. With times 100 to 600 the first must be 600, and each row below it 100
    // less, such as 500 and then 400.
    const auto expectNewestFirst = [this] {
      const Rect view = ui_battlelog_t::g_layer->exposed("logTable")->worldBounds();
      std::vector<std::pair<double, int>> seen;
      for (ui_battlelog_cell_t* row : rows()) {
        const Rect bounds = row->worldBounds();
        // A row cut by the view's edge is left out, so the check does not depend on how many rows
        // fit exactly.
        if (bounds.y >= view.y && bounds.top() <= view.top()) {
          seen.emplace_back(-bounds.top(), row->record().time);
        }
      }
      std::ranges::sort(seen);
      // With a single row the loop over neighbours would have nothing to compare and the order
      // would go unchecked.
      ASSERT_THAT(seen, SizeIs(Ge(2u)));
      EXPECT_EQ(seen.front().second, kRecords * 100);
      for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i].second, seen[i - 1].second - 100) << i;
    };
    if (!defence) showTab("ui_battleLogLayer_ccLabelAttackLog");
    expectNewestFirst();
    // Going to the inbox and back shows the log a second time, which must again start at the
    // newest record.
    showTab("ui_battleLogLayer_ccLabelInbox");
    showTab(defence ? "ui_battleLogLayer_ccLabelBattleLog" : "ui_battleLogLayer_ccLabelAttackLog");
    expectNewestFirst();
    ui_battlelog_t::g_layer->close();
    frames(1);
    // The next round fills just the other log, so both are emptied to keep this round's records
    // out of it.
    global::battlelog.clear();
    global::g_tAttacklog.clear();
  }
}

// The player's actions open at a row's marker, and so only while the marker is in sight.
TEST_F(BattleLogScreen, ARowScrolledHalfOutOfSightOpensNothing) {
  std::optional<to::PlayerActions> asked;
  // Records where the row wanted to go and returns an empty Ref, so no popup is built to cover the
  // list before the second tap.
  const Route<to::PlayerActions> popup([&](const to::PlayerActions& to) {
    asked = to;
    return Ref<Node>();
  });
  for (int time = 100; time <= 600; time += 100) {
    battleRecord record = raid(time);
    record.playerName = "Raider " + std::to_string(time);
    global::battlelog.push_back(record);
  }
  open();
  const Rect view = ui_battlelog_t::g_layer->exposed("logTable")->worldBounds();
  // Dragging upward by 90 moves the rows up, which pushes the newest one partly past the upper
  // edge. The second that follows gives the list time to come to rest before it is measured.
  drag(view.center(), view.center() + Point{0, 90});
  play(1);
  ui_battlelog_cell_t* newest = nullptr;
  for (ui_battlelog_cell_t* row : rows()) {
    if (row->record().time == 600) newest = row;
  }
  ASSERT_TRUE(newest);
  const Rect bounds = newest->worldBounds();
  const Node& marker = *newest->visitMarker();
  // These three checks establish the situation: the marker's centre is outside the view, the row
  // sticks out above it, and the point tapped next is still inside. Without them the tap could
  // miss the row altogether and the test would pass for the wrong reason.
  ASSERT_FALSE(view.contains(marker.toWorld(marker.size().center())));
  ASSERT_GT(bounds.top(), view.top());
  ASSERT_LT(bounds.y + 20, view.top());
  // The lower part of the row is still in the list.
  input().tap({bounds.x + 120, bounds.y + 20});
  frames(2);
  EXPECT_FALSE(asked);
  // The row below still has its marker in sight, so its tap must get through. This shows that the
  // earlier silence was due to the hidden marker and not to a list that ignores taps.
  tap("Raider 500");
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->playerName, "Raider 500");
}

TEST_F(BattleLogScreen, APlayersActionsTakeThePlaceOfAMessageBubble) {
  bool asked = false;
  // The handler builds no popup, so the bubble must go because of the tap on the row and not
  // because a popup node was created.
  const Route<to::PlayerActions> popup([&](const to::PlayerActions&) {
    asked = true;
    return Ref<Node>();
  });
  global::battlelog.push_back(raid(100));
  scene().add(make<ui_message_t>("Well fought", Point{300, 300}, Point{300, 300}));
  open();
  // Opening the log leaves the bubble alone; only then does its absence at the end say something
  // about the tap.
  ASSERT_TRUE(ui_message_t::g_layer);
  tap("Raider");
  EXPECT_TRUE(asked);
  frames(1);
  EXPECT_FALSE(ui_message_t::g_layer);
}

// A log row's popup stands inside the mail window and goes with it; an inbox row's stands on the scene.
TEST_F(BattleLogScreen, ALogRowsPopupGoesWithTheScreenAndAnInboxRowsStandsOnTheScene) {
  // Climbs from the popup through its parents until it meets the log window. It also gives false
  // when there is no popup, so the tests below assert that one exists before they ask.
  const auto insideLog = [] {
    for (Node* at = ui_visit_t::g_layer.get(); at; at = at->parent()) {
      if (at == ui_battlelog_t::g_layer.get()) return true;
    }
    return false;
  };
  global::battlelog.push_back(raid(100));
  global::inBox = {{{.msgTime = 7}, S2C_CLAN_KICK_OUT, {.playerId = 8, .playerName = "Boss", .clanId = 3}, "Idle"}};
  open();
  tap("Raider");
  frames(1);
  ASSERT_TRUE(ui_visit_t::g_layer);
  EXPECT_TRUE(insideLog());
  // A touch beside it closes it and leaves the window open.
  input().tap({20, 20});
  frames(1);
  EXPECT_FALSE(ui_visit_t::g_layer);
  ASSERT_TRUE(ui_battlelog_t::g_layer);

  showTab("ui_battleLogLayer_ccLabelInbox");
  tap("Boss");
  frames(1);
  ASSERT_TRUE(ui_visit_t::g_layer);
  EXPECT_FALSE(insideLog());
  // This popup hangs on the scene, so it is closed by itself before the tabs are used again.
  ui_visit_t::g_layer->close();
  frames(1);

  showTab("ui_battleLogLayer_ccLabelBattleLog");
  tap("Raider");
  frames(1);
  ASSERT_TRUE(ui_visit_t::g_layer);
  // The window is closed with the popup still open; the popup must vanish along with it, without a
  // close of its own.
  ui_battlelog_t::g_layer->close();
  frames(1);
  EXPECT_FALSE(ui_visit_t::g_layer);
}

// The clan window of a raider's clan goes straight onto the scene, in no screen's place, so that it holds back no
// achievement notice, as the log did while it was open.
TEST_F(BattleLogScreen, VisitingTheRaidersClanOpensTheClanWindowStraightOnTheScene) {
  battleRecord record = raid(100);
  record.clanId = 3;
  record.clanName = "Wolves";
  global::battlelog.push_back(record);
  open();
  // The flag must be set while the log is open, or its being clear at the end would prove nothing.
  ASSERT_TRUE(global::cache_achieve);
  tap("Raider");
  frames(1);
  tap(text("ui_battleLogLayer_ccLabelVisitClan"));
  frames(2);
  EXPECT_FALSE(ui_battlelog_t::g_layer);
  EXPECT_FALSE(ui_visit_t::g_layer);
  EXPECT_THAT(screensInSight(), Contains("ui_my_clan_t"));
  EXPECT_FALSE(global::cache_achieve);
}

TEST_F(BattleLogScreen, ARowShowsNineUnitsAtMostAndMasksItsMessage) {
  battleRecord record = raid(100);
  // The range has to hold more than nine units for the limit to be put to the test.
  for (int type = ARMY_BARBARIAN; type <= ARMY_IRONCLAD; ++type) record.sendArmies.push_back({type, 1, 2});
  record.msginfo = "gg fuck";
  // With the player's own id the row must come without a visit marker.
  record.playerId = player.playerId_;
  global::battlelog = {record};
  open();
  ASSERT_THAT(rows(), SizeIs(1));
  ui_battlelog_cell_t& row = *rows()[0];
  EXPECT_FALSE(row.visitMarker());
  // Asks merely that the text was changed, so the way of masking can vary without breaking the
  // test.
  EXPECT_NE(row.record().msginfo, "gg fuck");
  int slots = 0;
  // A slot has no type to look for and is known by its shape: a direct child of the row, 76 high,
  // with children of its own. Another such child in the row, or a new slot height, would upset
  // this count.
  for (const Ref<Node>& child : row.children()) slots += child->children().size() > 0 && child->height() == 76;
  EXPECT_EQ(slots, 9);
}

// Each button of a row works once while the screen is open, a refusal notwithstanding; the screen opened again makes
// the row anew.
TEST_F(BattleLogScreen, ReplayAndRevengeSendOnceForTheRowWhateverTheAnswer) {
  // Revenge needs units in a camp. Without these six the tap would end in a tip and no request
  // would be sent.
  objData& camp = put(ARMYCAMP_TYPE, 1, {10, 10});
  camp.extra_unit = {{ARMY_BARBARIAN, 6}};
  global::battlelog = {raid(100)};
  open();
  // Taking the ids also empties the list, so what opening the screen sent is not counted with the
  // taps.
  takeSentIds();
  tap(text("ui_battleLogLayer_ccLabelReplay"));
  tap(text("ui_battleLogLayer_ccLabelReplay"));
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_REQUEST_BATTLE_REPORT));
  receive(BattleReportReply{FLAG_REQUEST_BATTLE_REPORT_FAIL});
  frames(1);
  tap(text("ui_battleLogLayer_ccLabelReplay"));
  EXPECT_THAT(takeSentIds(), IsEmpty());

  // The spent replay button does not block the revenge button of the same row.
  tap(text("ui_battleLogLayer_ccLabelRevenge"));
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_REQUEST_REVENGE));
  receive(RevengeReply{FLAG_REQUEST_REVENGE_REPEAT});
  frames(1);
  tap(text("ui_battleLogLayer_ccLabelRevenge"));
  EXPECT_THAT(takeSentIds(), IsEmpty());

  ui_battlelog_t::g_layer->close();
  frames(1);
  open();
  tap(text("ui_battleLogLayer_ccLabelReplay"));
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_REQUEST_BATTLE_REPORT));
  // The camp is emptied after the screen has opened, so the units must be counted at the tap and
  // not when the row is made.
  camp.extra_unit.clear();
  tap(text("ui_battleLogLayer_ccLabelRevenge"));
  EXPECT_THAT(tips.shown, Contains(text("ui_battlelog_cell_noUnit")));
  EXPECT_THAT(takeSentIds(), IsEmpty());
}

TEST_F(BattleLogScreen, AnInboxRowAnswersAnInvitationAndClaimsAMail) {
  global::inBox = {
      {{.msgTime = 5, .mailType = MAIL_TYPE_REWARD, .info = "gift", .reward_list = {{COST_GEMS, 3}}, .isNew = 1}},
      {{.msgTime = 6}, FLAG_INVITE_JOIN_CLAN_INVITE, {.playerId = 9, .playerName = "Lead", .clanId = 3}},
      {{.msgTime = 7}, S2C_CLAN_KICK_OUT, {.playerId = 8, .playerName = "Boss", .clanName = "Wolves"}, "Idle"}};
  // Stores the inbox first, so that the missing "invitedJoinClan" entry at the end is the work of
  // the rejection and not of a store that never held it.
  inbox::writeToDB();
  player.newSysMailCount_ = 1;
  open();
  showTab("ui_battleLogLayer_ccLabelInbox");
  EXPECT_EQ(global::inBox[0].isNew, 0);
  EXPECT_EQ(player.newSysMailCount_, 0);
  takeSentIds();
  // Unlike replay and revenge, the claim button stays live until the answer comes, so two taps
  // send two requests.
  tap(text("get_button_tips"));
  tap(text("get_button_tips"));
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_GET_MAIL_REWARD, C2S_GET_MAIL_REWARD));
  EXPECT_TRUE(shows("Idle"));
  // Saves a picture of the rows when the variable names a folder; when it is unset the test runs
  // the same without one.
  if (const char* folder = std::getenv("STOCKADE_SHOTS")) shot(std::filesystem::path(folder) / "inbox_rows.png");
  // The 5 in the reply equals the msgTime of the mail. Success replaces the button with the note
  // that the reward was taken.
  receive(MailRewardReply{FLAG_GET_MAIL_REWARD_SUCC, 5});
  frames(1);
  EXPECT_TRUE(shows(text("ui_inbox_node_t_hasGotReward")));
  EXPECT_FALSE(shows(text("get_button_tips")));

  // Rejecting happens on this side alone: the invitation leaves the list, three entries become
  // two, and no request goes out.
  tap(text("ui_inbox_node_t_reject"));
  frames(1);
  EXPECT_THAT(global::inBox, SizeIs(2));
  EXPECT_FALSE(LocalStorage::localStorageGetItem("invitedJoinClan"));
  EXPECT_THAT(takeSentIds(), IsEmpty());
}

// The goods of a mail: three tiles on its row and "..." for the rest, whose popup holds every one, four to a row.
TEST_F(BattleLogScreen, AMailShowsThreeGoodsAndItsPopupEveryOne) {
  GoodsList goods;
  for (const GoodsRow& row : config::goods_config()) {
    // Takes the first six goods of the table with counts 1 to 6. Six is more than the three tiles
    // of a row and more than the four of a popup line, so both limits are reached.
    if (goods.size() < 6) goods.push_back({row.id, static_cast<int>(goods.size()) + 1});
  }
  ASSERT_THAT(goods, SizeIs(6));
  global::inBox = {{{.msgTime = 5, .mailType = MAIL_TYPE_REWARD, .info = "gift", .goods_list = goods}}};
  open();
  showTab("ui_battleLogLayer_ccLabelInbox");
  // Finds tiles by their background picture, wherever they stand. Once the popup is open the
  // result holds the row's three as well as the popup's six.
  const auto tiles = [] {
    std::vector<Node*> found;
    for (const Sighting& seen : lookAround()) {
      if (seen.name == "backpack_cell_bg.png") found.push_back(seen.node->parent());
    }
    return found;
  };
  ASSERT_THAT(tiles(), SizeIs(3));
  const Node& tile = *tiles()[0];
  EXPECT_EQ(tile.size(), (Size{95, 96}));
  const Node* goodsIcon = find(goodsIconFrame(goods[0].GoodsId));
  ASSERT_TRUE(goodsIcon);
  EXPECT_DOUBLE_EQ(goodsIcon->scaleX(), 0.85);
  EXPECT_NEAR(tile.worldBounds().top() - goodsIcon->worldBounds().top(), 10, 0.01);
  EXPECT_NEAR(tiles()[1]->worldBounds().x - tile.worldBounds().right(), 5, 0.01);

  tap("...");
  frames(1);
  const Node* frame = find("activity/item_bar_bg.png");
  ASSERT_TRUE(frame);
  // Four tiles of 95 and 30 of margin make a width of 410; two lines of 116 + 10, less 5, make a
  // height of 247.
  EXPECT_EQ(frame->size(), (Size{4 * 95 + 30, 2 * (116 + 10) - 5}));
  std::vector<Rect> inPopup;
  for (const Node* each : tiles()) {
    // Tiles that share the frame's parent belong to the popup; this leaves out those on the mail's
    // row.
    if (each->parent() == frame->parent()) inPopup.push_back(each->worldBounds());
  }
  ASSERT_THAT(inPopup, SizeIs(6));
  // Orders the tiles as they are read: upper line first, then left to right. Index 0 to 3 is the
  // first line, and 4 starts the second. Tiles of one line need exactly equal tops, or the order
  // would mix.
  std::ranges::sort(inPopup, [](Rect a, Rect b) { return std::pair(-a.top(), a.x) < std::pair(-b.top(), b.x); });
  EXPECT_NEAR(inPopup[1].x - inPopup[0].right(), 5, 0.01);
  EXPECT_NEAR(inPopup[0].top() - inPopup[4].top(), 116 + 10, 0.01);
  EXPECT_NEAR(inPopup[4].x, inPopup[0].x, 0.01);
  const Rect bounds = frame->worldBounds();
  // The margins left and right must match, and so must those above the first line and below the
  // second, which means the tiles are centred in the frame.
  EXPECT_NEAR(inPopup[0].x - bounds.x, bounds.right() - inPopup[3].right(), 0.01);
  EXPECT_NEAR(bounds.top() - inPopup[0].top(), inPopup[4].y - bounds.y, 0.01);

  engine().input().tap({5, 5});
  frames(1);
  EXPECT_FALSE(shows("activity/item_bar_bg.png"));
}

// Every amount of a mail has its place, the number first and its icon after it; the fifth goes back to the first
// column of the second line.
TEST_F(BattleLogScreen, EveryAmountOfAMailShowsNumberThenIcon) {
  global::inBox = {
      {{.msgTime = 5,
        .mailType = MAIL_TYPE_REWARD,
        .info = "gift",
        .reward_list = {
            {COST_GOLD, 1001}, {COST_ELIXIR, 1002}, {COST_GEMS, 1003}, {COST_EXP, 1004}, {COST_DARKELIXIR, 1005}}}}};
  open();
  showTab("ui_battleLogLayer_ccLabelInbox");
  std::vector<Rect> amounts;
  // The amounts all differ, so each number found belongs to one reward.
  for (const std::string number : {"1,001", "1,002", "1,003", "1,004", "1,005"}) {
    const Node* shown = find(number);
    ASSERT_TRUE(shown) << number;
    amounts.push_back(shown->worldBounds());
  }
  // Two amounts share a line, so the third opens the second line and the fifth comes to stand
  // there too. The centres may differ by up to 40 in x, but the line must be the same.
  EXPECT_NEAR(amounts[4].center().x, amounts[2].center().x, 40);
  EXPECT_NEAR(amounts[4].center().y, amounts[2].center().y, 0.01);
  EXPECT_NEAR(amounts[0].center().y, amounts[1].center().y, 0.01);
  EXPECT_GT(amounts[0].center().y, amounts[2].center().y);
  const Node* gold = find("home_icon_2/gold.png");
  ASSERT_TRUE(gold);
  EXPECT_DOUBLE_EQ(gold->scaleX(), 0.6);
  EXPECT_GT(gold->worldBounds().x, amounts[0].right());
}

TEST_F(BattleLogScreen, ARewardWithoutAnIconIsAFault) {
  // The type 999 has no icon. The fault must be reported with the serialised reward, so the log
  // tells which entry caused it.
  global::inBox = {{{.msgTime = 5, .mailType = MAIL_TYPE_REWARD, .info = "gift", .reward_list = {{999, 4}}}}};
  open();
  tap(text("ui_battleLogLayer_ccLabelInbox"));
  frames(2);
  EXPECT_THAT(takeErrors(),
              Contains(HasSubstr("addAllAward invalid png:rewardType:999\n" +
                                 serializable::serialize(serializable::Table{{"count", 4}, {"rewardType", 999}}, 2))));
}

TEST(RaidSummary, TheTotalCountsEveryRaidWithItsSign) {
  const auto record = [](int victory, int cups) { return battleRecord{.isVictory = victory, .gainLossCup = cups}; };
  EXPECT_EQ(raidScoreText({}), "0");
  // A gain and a loss that cancel out give a bare zero, without a sign.
  EXPECT_EQ(raidScoreText({record(1, 5), record(0, 5)}), "0");
  EXPECT_EQ(raidScoreText({record(0, 12)}), "-12");
  // 2 + 1 + 1 + 1 + 1 - 1 = 5. A positive total is written with a space after its sign, a negative
  // one without.
  EXPECT_EQ(raidScoreText({record(1, 2), record(1, 1), record(1, 1), record(1, 1), record(1, 1), record(0, 1)}), "+ 5");
  // Amounts, grouped as the others are.
  EXPECT_EQ(raidScoreText({record(1, 1'200)}), "+ " + groupedDigits(1'200));
  EXPECT_EQ(raidScoreText({record(0, 1'200)}), groupedDigits(-1'200));
}

// Six raids at 2 cups each make a total of -12, although four lines are shown; a total over the
// visible lines alone would be -8. A line writes its loss as "- 2" with a space, the total does
// not.
TEST_F(BattleLogScreen, TheSummaryShowsFourLinesOfSixRaids) {
  std::vector<battleRecord> raids;
  for (int time = 1; time <= 6; ++time)
    raids.push_back({.playerName = formatText("R%d", time), .isVictory = 0, .gainLossCup = 2});
  const auto sheet = g_res_prefix + "ui/battlelog/enemy_raid.plist";
  const std::pair counts{resmng::plistCount(sheet), resmng::plistReturns(sheet)};
  // Must be clear beforehand, so that the flag found below was set by this window.
  ASSERT_FALSE(global::cache_achieve);
  show<ui_enemy_raid_t>(raids);
  frames(1);
  // Achievement notices wait while it is open.
  EXPECT_TRUE(global::cache_achieve);
  EXPECT_EQ(resmng::plistCount(sheet), counts.first + 1);
  EXPECT_TRUE(shows("R4"));
  EXPECT_FALSE(shows("R5"));
  EXPECT_TRUE(shows("- 2"));
  EXPECT_TRUE(shows("-12"));
  // Confirming closes the window, which must let the notices through again and give back the sheet
  // it asked for.
  tap(text("ui_okCancelLayer_ok"));
  frames(1);
  EXPECT_FALSE(shows("R1"));
  EXPECT_FALSE(global::cache_achieve);
  EXPECT_EQ(resmng::plistReturns(sheet), counts.second + 1);
}

}  // namespace
}  // namespace stockade
