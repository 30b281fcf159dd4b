// The notice board: the raids suffered while away, the activities, the news and the friends' messages, a tab each.
#pragma once

#include <optional>
#include <vector>

#include "protocol/battle/battle_log_packets.h"
#include "session/activities/activities.h"
#include "widgets/kit.h"

namespace stockade {

class ui_notice_webview_t;

// The number a board is opened with decides its tabs: 1 all four, 2 from the activities on, 3 from the news, 4 the
// friends alone, any other none.
enum class NoticeTab { kDefenceLog = 1, kActivities, kNews, kFriends };

class ui_notice_enemy_raid_t final : public ui_layer_base_t, private ActivityListener {
 public:
  static inline Weak<ui_notice_enemy_raid_t> g_layer;
  // The board's size; its pages size themselves from it.
  static constexpr double width = 943;
  static constexpr double height = 713;

  // `records` are the raids to sum up on the defence log, in the log's order.
  // The activities page opens on `activityId` when it is listed.
  ui_notice_enemy_raid_t(int tab, std::vector<battleRecord> records, bool actionBar = false,
                         std::optional<int> activityId = {});

  void showBattleLog() { showTab(NoticeTab::kDefenceLog); }
  void showActivityInfo() { showTab(NoticeTab::kActivities); }
  void showUpdateInfo() { showTab(NoticeTab::kNews); }
  void showFriendsInfo() { showTab(NoticeTab::kFriends); }
  // An absent count leaves its badge as it is.
  void updateCountTips(std::optional<int> friends, std::optional<int> activities);
  // Closes the board from its own buttons, and brings the HUD's badge up to date.
  void layerExit();

  std::optional<NoticeTab> selectedTab() const { return selected_; }
  // The area that the pages fill, in the board's space.
  Rect pageArea() const { return window_->body(); }
  // On the phone whose version service lays the news over the game: whether the board holds such a view now.
  bool hasNewsView() const { return openView_; }

 private:
  struct TabEntry {
    NoticeTab tab;
    Weak<Node> pane;
    Weak<CountBadge> badge;
  };

  void updateNoticeBadge() override;
  void onCloseButton() override { layerExit(); }
  void onCleanup() override;

  void showTab(NoticeTab tab);
  Ref<Node> makePane(NoticeTab tab);
  TabEntry* entryOf(NoticeTab tab);
  void updateTipsNum(NoticeTab tab, int count);
  // The version service's view of the news, opened anew at each showing of the tab and given back before anything
  // else the board does.
  void createWebForAndroid();
  void closeWebForAndroid();

  std::vector<battleRecord> data_;
  std::optional<int> activityId_;
  Window* window_;
  TabBar* tabs_ = nullptr;
  std::vector<TabEntry> entries_;  // In the order of the tab buttons.
  std::optional<NoticeTab> selected_;
  Weak<ui_notice_webview_t> news_;
  bool openView_ = false;
};

}  // namespace stockade
