// The mail window: the defence log, the attack log and the inbox.
#pragma once

#include <map>

#include "screens/battle_log/battle_log_row.h"
#include "screens/battle_log/inbox_row.h"
#include "session/mail/inbox.h"
#include "widgets/kit.h"
#include "widgets/layout/empty_note.h"

namespace stockade {

class ui_battlelog_t final : public ui_layer_base_t, private InboxListener, private BattleLogListener {
 public:
  static inline Weak<ui_battlelog_t> g_layer;

  explicit ui_battlelog_t(bool actionBar);

  // The defence log's table, which the screen builds once it stands.
  void lazyCreate() { showBattleLog(); }
  void showBattleLog() { showLog(LogTab::kDefence); }
  void showAttackLog() { showLog(LogTab::kAttack); }
  void showInbox();
  // An inbox row's answer has taken its entry away.
  void removeInboxMsgAtIndex(int index, bool store);

  // The inbox rows in sight, by position; each enters and leaves itself.
  std::map<int, Weak<ui_inbox_node_t>> inBoxNode_;

 private:
  void addGotRewardLabel(int index) override;
  void updateNewSysMailCountLabel() override {}
  void logReplaced() override;
  void onCleanup() override;

  void showLog(LogTab tab);
  void fillLogCell(Node& cell, int index);
  void fillInboxCell(Node& cell, int index);
  void onLogTouched(int index);
  void onInboxTouched(int index);
  // A log row's popup goes into this screen and closes with it when another sub-screen takes its place; an inbox
  // row's stands on the scene.
  enum class PopupPlace { kInScreen, kOnScene };
  void openPlayerActions(int playerId, const std::string& name, int clanId, const Node* marker, PopupPlace place);
  // In place of an empty log or inbox.
  void showNotice(std::string_view key, Point at, std::string_view picture);
  const std::vector<battleRecord>& logOf(LogTab tab) const;

  Window* window_;
  TabBar* tabs_;
  Node* headings_;
  LogTab logMode_ = LogTab::kDefence;
  bool showsInbox_ = false;
  // Rows are costly to draw, so each position of each log keeps its row while the screen is open. A log that the
  // server sends anew moves the rows of the records that it still holds to their new positions.
  std::map<LogTab, std::map<int, Ref<ui_battlelog_cell_t>>> battlelogNode_;
  Weak<TableView> logTable_;
  Weak<TableView> inboxTable_;
  Weak<EmptyNote> notice_;
};

}  // namespace stockade
