#include "screens/battle_log/battle_log_screen.h"

#include "screens/battle/message/message_bubble.h"
#include "session/battle/battle_logs.h"
#include "session/player/player.h"
#include "widgets/navigation/to_battle.h"
#include "widgets/navigation/to_social.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Size kWindow{992, 755};  // As the ranking window, leaving the board a thin rim.
constexpr double kCellGap = 5;
constexpr double kHeadingsHeight = 40;
constexpr int kPopupDepth = 10;  // Over the window and its tables.

// The defence and attack logs' rows draw on these; the inbox's mails on the clan's, the bag's and the letters' own.
const std::vector<std::string_view> kSheets{"ui/battlelog/battlelog.plist", "ui/clanIcon/clanIcon.plist",
                                            "ui/settleCount/unit_bg.plist", "ui/chat/new_chat_2.plist",
                                            "ui/backpack/goods.plist",      "ui/activity/activity.plist",
                                            "ui/email/email.plist",         "ui/backpack/backpack.plist"};

// A list that fits in its view stands still under a drag.
void dragOnlyWhenTaller(TableView& table) { table.setDragEnabled(table.minOffset().y < 0); }

// A kept row still shows the record when they are of one battle and its buttons and message would be the same.
bool showsSame(const battleRecord& shown, const battleRecord& record) {
  return shown.time == record.time && shown.playerId == record.playerId && shown.isRevenge == record.isRevenge &&
         shown.canReplay == record.canReplay && shown.msginfo.has_value() == record.msginfo.has_value();
}

const Route<to::BattleLog> kBattleLog([](const to::BattleLog& to) { return make<ui_battlelog_t>(to.actionBar); });

}  // namespace

ui_battlelog_t::ui_battlelog_t(bool actionBar) : ui_layer_base_t({.actionBar = actionBar}) {
  resmng::holdPlistRes(*this, kSheets);
  g_layer = this;
  window_ = &addBoardWindow(kWindow, {}, {.border = 115});
  expose("closeButton", window_->closeButton());
  const std::vector titles{text("ui_battleLogLayer_ccLabelBattleLog"), text("ui_battleLogLayer_ccLabelAttackLog"),
                           text("ui_battleLogLayer_ccLabelInbox")};
  tabs_ = &window_->add(make<TabBar>(
                            titles,
                            [this](int tab) {
                              if (tab == 0) showBattleLog();
                              if (tab == 1) showAttackLog();
                              if (tab == 2) showInbox();
                            },
                            Size{200, 50}),
                        window_->tabsAt());

  const Rect body = window_->body();
  headings_ = &window_->add(make<Node>(Size{body.width, kHeadingsHeight}), {body.x, body.y + body.height - 48});
  // At 10 % of the board's width and at 65 % of it and 33 more, each from its left end, over the rows' two parts; at
  // the top of the parchment rather than at 89 % of the board's height, where our window has its tabs.
  const double boardToHeadings = (kBoard.width - kWindow.width) / 2 + body.x;
  headings_->add(inkLabel(text("ui_battleLogLayer_ccLabelLeftTips"), 20, theme::kInk, 400),
                 {0.1 * kBoard.width - boardToHeadings, kHeadingsHeight / 2}, anchor::kLeft);
  headings_->add(inkLabel(text("ui_battleLogLayer_ccLabelRightTips"), 20, theme::kInk, 240),
                 {0.65 * kBoard.width + 33 - boardToHeadings, kHeadingsHeight / 2}, anchor::kLeft);

  g_mainPlayer.newSysMailCount_ = 0;
  Listeners<InboxListener>::notify(&InboxListener::updateNewSysMailCountLabel);
  keep(Listeners<InboxListener>::add(*this));
  keep(Listeners<BattleLogListener>::add(*this));
  becomeSubScreen();
  lazyCreate();
}

const std::vector<battleRecord>& ui_battlelog_t::logOf(LogTab tab) const {
  return tab == LogTab::kDefence ? global::battlelog : global::g_tAttacklog;
}

void ui_battlelog_t::showNotice(std::string_view key, Point at, std::string_view picture) {
  notice_.remove();
  notice_ = window_->add(make<EmptyNote>(picture, text(key), window_->body().width - 80), at);
}

// The rows follow their records rather than their positions: a log sent anew may put other records at the positions
// shown, and a touch reads the log at the row's position, so a row kept by position would show one battle and act on
// another until the tab was shown again.
void ui_battlelog_t::logReplaced() {
  for (auto& [tab, rows] : battlelogNode_) {
    std::map<int, Ref<ui_battlelog_cell_t>> kept;
    const std::vector<battleRecord>& log = logOf(tab);
    for (int index = 0; index < std::ssize(log); ++index) {
      const auto row = std::ranges::find_if(
          rows, [&](const auto& entry) { return entry.second && showsSame(entry.second->record(), log[index]); });
      if (row != rows.end()) kept[index] = std::move(std::exchange(row->second, {}));
    }
    rows = std::move(kept);
  }
  if (!showsInbox_) showLog(logMode_);
}

void ui_battlelog_t::showLog(LogTab tab) {
  tabs_->select(tab == LogTab::kDefence ? 0 : 1);
  logMode_ = tab;
  showsInbox_ = false;
  headings_->setVisible(true);
  if (inboxTable_) inboxTable_->setVisible(false);
  if (notice_) notice_->setVisible(false);
  const int count = static_cast<int>(logOf(tab).size());
  const Rect body = window_->body();
  if (count == 0) {
    logTable_.remove();
    headings_->setVisible(false);
    return showNotice(tab == LogTab::kDefence ? "no_attack_battle_report_information_currently1"
                                              : "no_attack_battle_report_information_currently2",
                      body.center(), empty::kSearch);
  }
  if (logTable_) {
    logTable_->setVisible(true);
    logTable_->reload(count);
    return dragOnlyWhenTaller(*logTable_);
  }
  // Our window's parchment is 612 high under the 115 of wood that holds the title and the tabs: the table fills it
  // under the headings, 542 high, where 85 % of the board's height less 25, 628, would reach over the tabs and the
  // wood.
  const Size view{ui_battlelog_cell_t::kSize.width, body.height - kHeadingsHeight - 30};
  const TableOptions table{.order = FillOrder::BottomUp,
                           .count = count,
                           .cellSize = {view.width, ui_battlelog_cell_t::kSize.height + kCellGap},
                           .fill = [this](Node& cell, int index) { fillLogCell(cell, index); },
                           .tapped = [this](int index) { onLogTouched(index); },
                           .reusesContent = true};
  logTable_ = window_->add(make<TableView>(view, table), {body.x + (body.width - view.width) / 2, body.y + 16});
  dragOnlyWhenTaller(*logTable_);
  expose("logTable", *logTable_);
}

void ui_battlelog_t::fillLogCell(Node& cell, int index) {
  const std::vector<battleRecord>& log = logOf(logMode_);
  if (index >= std::ssize(log)) return;
  Ref<ui_battlelog_cell_t>& row = battlelogNode_[logMode_][index];
  if (!row) row = make<ui_battlelog_cell_t>(log[index], logMode_);
  // A used cell may hold another row that is kept: it is only taken out, not cleaned up.
  while (!cell.children().empty()) cell.children().back()->detach();
  if (row->parent()) row->detach();
  cell.add(Ref<Node>(row), cell.size().center());
}

void ui_battlelog_t::onLogTouched(int index) {
  const std::vector<battleRecord>& log = logOf(logMode_);
  if (index >= std::ssize(log) || log[index].playerId == g_mainPlayer.playerId_) return;
  const auto row = battlelogNode_[logMode_].find(index);
  if (row == battlelogNode_[logMode_].end()) return;
  const battleRecord& record = row->second->record();
  // Only while the marker, where the popup opens, is in sight: a row scrolled half out of the list keeps it hidden.
  const Node* marker = row->second->visitMarker();
  if (!marker || !logTable_ || !logTable_->worldBounds().contains(marker->toWorld(marker->size().center()))) return;
  openPlayerActions(record.playerId, record.playerName, record.clanId, marker, PopupPlace::kInScreen);
}

void ui_battlelog_t::openPlayerActions(int playerId, const std::string& name, int clanId, const Node* marker,
                                       PopupPlace place) {
  if (!marker) return;
  // A message's bubble would stand over the popup.
  ui_message_t::g_layer.remove();
  const Point world = marker->toWorld(marker->size().center());
  const auto visitClan = [this, clanId] {
    setRestoresActionBar(false);
    close();
    // Straight onto the scene, in no screen's place: the log that held it has gone.
    showScreen(to::Clan{.actionBar = true, .clanId = clanId});
  };
  if (place == PopupPlace::kOnScene) {
    showScreen(to::PlayerActions{playerId, name, clanId, world, guard(visitClan)});
    return;
  }
  // The screen spans the board, so the marker's place in it is its place on the board.
  if (const Ref<Node> popup = makeScreen(to::PlayerActions{playerId, name, clanId, toLocal(world), guard(visitClan)})) {
    add(popup, kPopupDepth);
  }
}

void ui_battlelog_t::showInbox() {
  tabs_->select(2);
  showsInbox_ = true;
  headings_->setVisible(false);
  if (logTable_) logTable_->setVisible(false);
  if (notice_) notice_->setVisible(false);
  const Rect body = window_->body();
  if (global::inBox.empty()) {
    inboxTable_.remove();
    return showNotice("ui_battlelog_t_inBoxNoNewMsg", body.center(), empty::kLetter);
  }
  if (inboxTable_) {
    inboxTable_->setVisible(true);
    return;
  }
  // As the log's: the parchment's 612 less a rim, 582 high, where 85 % of the board's height, 653, would reach over the
  // tabs and the wood.
  const Size view{ui_inbox_node_t::kSize.width, body.height - 30};
  const TableOptions table{.order = FillOrder::BottomUp,
                           .count = static_cast<int>(global::inBox.size()),
                           .sizeAt =
                               [](int index) {
                                 const Size row = index < std::ssize(global::inBox)
                                                      ? ui_inbox_node_t::sizeFor(global::inBox[index])
                                                      : ui_inbox_node_t::kSize;
                                 return Size{row.width, row.height + kCellGap};
                               },
                           .fill = [this](Node& cell, int index) { fillInboxCell(cell, index); },
                           .tapped = [this](int index) { onInboxTouched(index); }};
  inboxTable_ = window_->add(make<TableView>(view, table), {body.x + (body.width - view.width) / 2, body.y + 14});
  dragOnlyWhenTaller(*inboxTable_);
  expose("inboxTable", *inboxTable_);
}

void ui_battlelog_t::fillInboxCell(Node& cell, int index) {
  if (index >= std::ssize(global::inBox)) return;
  cell.add(make<ui_inbox_node_t>(*this, index), cell.size().center());
}

void ui_battlelog_t::onInboxTouched(int index) {
  if (index >= std::ssize(global::inBox)) return;
  const inBoxData& entry = global::inBox[index];
  if (entry.msgType == S2C_SEND_SYS_MAIL || entry.sender.playerId == g_mainPlayer.playerId_) return;
  const auto row = inBoxNode_.find(index);
  if (row == inBoxNode_.end() || !row->second) return;
  openPlayerActions(entry.sender.playerId, entry.sender.playerName, entry.sender.clanId, row->second->visitMarker(),
                    PopupPlace::kOnScene);
}

void ui_battlelog_t::removeInboxMsgAtIndex(int index, bool store) {
  if (index < 0 || index >= std::ssize(global::inBox)) return;
  global::inBox.erase(global::inBox.begin() + index);
  if (store) inbox::writeToDB();
  if (global::inBox.empty()) {
    inboxTable_.remove();
    return showNotice("ui_battlelog_t_inBoxNoNewMsg", window_->body().center(), empty::kLetter);
  }
  if (!inboxTable_) return;
  inboxTable_->reload(static_cast<int>(global::inBox.size()));
  dragOnlyWhenTaller(*inboxTable_);
}

void ui_battlelog_t::addGotRewardLabel(int index) {
  const auto row = inBoxNode_.find(index);
  if (row != inBoxNode_.end() && row->second) row->second->addGotRewardLabel();
}

void ui_battlelog_t::onCleanup() {
  battlelogNode_.clear();
  ui_layer_base_t::onCleanup();
}

}  // namespace stockade
