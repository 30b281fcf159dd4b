// The activity board: the open activities as a menu on the left, each with a badge of what can be claimed there, and
// the page of the chosen one on the right. The notice board shows it as its activities tab.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "config/tables/activities.h"
#include "engine/nodes.h"
#include "session/activities/activity_pages.h"

namespace stockade {

class ui_notice_activities_menu_node_t;

class ui_notice_activities_t final : public Node, private ActivityListener {
 public:
  static inline Weak<ui_notice_activities_t> g_layer;

  // The notice board's size, of which the board takes its share and its pages their proportions.
  static constexpr Size kNoticeBoard{943, 713};
  static constexpr double width_ = kNoticeBoard.width;
  static constexpr double height_ = kNoticeBoard.height;
  static constexpr Size kPaneBackground{620, 590};

  ui_notice_activities_t();
  ~ui_notice_activities_t() override;

  // Chooses the entry of that activity, when it is open.
  void ToActivityByConfigId(int id);
  // The entry at a position from 1: as the menu's cell chooses it, and on Android as the entry's own button does.
  void activitiesMenuTableCellTouched(int position) { choose(position); }
  void btnCallBackByNode(int position) { choose(position); }
  // After a sign-in: the shown sign-in page counts and tags its days again, and every badge is counted again.
  void updateDayReward();
  void updateMenuTipsNum();
  int nowActivityID() const { return nowActivityID_; }

  // What a page draws on, and keeps until the next page is built.
  Node& rightNode() const { return *rightNode_; }
  Node& ccSpriteRightViewBg() const { return *ccSpriteRightViewBg_; }
  bool isAddImageTableView_ = false;
  std::vector<activityRewardRow> goodsRewardList_;
  Weak<TableView> ccTableViewAttendanceRebate_;
  RewardChoice choice_;
  Timer refreshBullyScheduler_;
  // The victories' page's claim button.
  Weak<Node> buttonReceiveRewards_;
  // The power ranking page's count-down to its settlement, on the map's second ticker.
  Subscription detectScript_;
  // What the shown page does when a reward of this board has been claimed.
  std::function<void(ActivityId)> onRewardClaimed_;

 protected:
  void onCleanup() override;

 private:
  void choose(int position);
  void createMenuView();
  void fillMenuCell(Node& cell, int index);
  void createRightView(const ActivityRow& row);
  void createRightImageView(const ActivityRow& row);
  void createActiveById(const ActivityRow& row);

  void updateNoticeBadge() override { updateMenuTipsNum(); }
  void onActivityRewardClaimed(ActivityId activity) override;

  int index_ = 1;
  int oldIndex_ = 1;
  int nowActivityID_ = 0;
  std::vector<const ActivityRow*> leftMenuData_;
  // Made on first display of a position and kept, so that an entry outlives the recycling of its cell.
  std::map<int, Ref<ui_notice_activities_menu_node_t>> menuActivitiesNodes_;
  std::map<int, std::vector<std::string>> images_;
  Weak<Node> rightNode_;
  Weak<Node> ccSpriteRightViewBg_;
};

// One picture of a page's strip, over its cell; the first top-up's carries the girl's head in its corner.
class ui_notice_activities_imgnode_t final : public Node {
 public:
  static constexpr Size kSize{606, 216};

  // The cell's size does not count: every picture is of one size.
  ui_notice_activities_imgnode_t(const std::string& frame, Size cell, int activityId);
};

// Closes the notice board that holds the board, or the board's own window.
void closeAndRemove(ui_notice_activities_t& board);

}  // namespace stockade
