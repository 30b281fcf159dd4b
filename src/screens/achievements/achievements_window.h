// The achievements window: the achievement groups page by page and the challenges in one strip, each tab over the view
// of its current group, whose rows claim the levels and whose button claims the group's reward.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/controls/table_view.h"
#include "screens/achievements/achievement_row.h"
#include "widgets/bases/modal.h"
#include "widgets/controls/tabs.h"

namespace stockade {

class ui_achieve_t final : public ui_layer_base_t {
 public:
  static inline Weak<ui_achieve_t> g_layer;
  enum Tab : int { kAchievements = 1, kChallenges = 2 };
  // A target guide opens the challenges for an achievement of a group from this one on.
  static constexpr int kGuidedChallengesFrom = 200;

  // Without a tab, the challenges show when one waits to be claimed.
  ui_achieve_t(std::function<void()> onClose, std::optional<int> tab);

  void SwitchToAchieve();
  void SwitchToChallenge();
  // Makes the group current, whatever it was.
  void ClickGroupButton(int groupId);
  // Only for a challenge with a cell, and not current yet.
  void ClickHorTableCell(int groupId);
  // Chooses the achievement's group and points the target guide at its row.
  void guideTo(int achievementId);
  // Looks again at whether the group reward can be taken.
  void checkStatus();

  int shownTab() const { return shownTab_; }
  int nowGroupId() const { return tab().nowGroupId; }
  int lockIndex() const { return lockIndex_; }
  // The rows of the current group's view, by position.
  const std::vector<Weak<ui_achieve_node_t>>& rows() const { return tab().rows; }
  // The preferred group of a tab, from the records.
  static int getPerferGroupId(bool challenges);

 private:
  // What a tab keeps while the other shows.
  struct TabState {
    Node* strip = nullptr;
    TableView* pages = nullptr;
    CUIPageControl* dots = nullptr;
    Weak<Node> view;
    int nowGroupId = 0;
    std::vector<Weak<ui_achieve_node_t>> rows;
    Weak<TextButton> groupButton;
    Weak<Node> twinkle;
    std::map<int, Weak<Node>> buttons;  // Group to its button, while it is built.
  };

  TabState& tab() { return tabs_[shownTab_]; }
  const TabState& tab() const { return tabs_.at(shownTab_); }
  void switchTo(int tab);
  void buildStrip(TabState& state, bool challenges);
  void showPage(TabState& state, int page);
  void fillPage(Node& page, int index);
  void fillChallenge(Node& cell, int index);
  Ref<Node> groupButton(TabState& state, int groupId, bool locked, bool highlighted);
  void onGroupTouched(int groupId, bool challenge);
  void makeCurrent(int groupId);
  void placeMarker();
  void checkHighlights();

  // The group view.
  void createCombination();
  bool checkGroupFinish() const;
  void startTwinkle(Node& picture);
  void onGroupReward();

  void onCloseButton() override;
  void onCleanup() override;

  Window* window_;
  TabBar* tabBar_;
  std::map<int, TabState> tabs_;
  int shownTab_ = 0;
  int lockIndex_ = 0;
  std::map<int, Weak<Node>> m_tTipsGet;  // Highlight frames by group.
  Ref<Node> marker_;
  int seenGeneration_ = -1;
};

}  // namespace stockade
