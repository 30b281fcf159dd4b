// One achievement record in the achievements window: its next level with name, stars, rewards and progress, and the
// claim of that level.
#pragma once

#include <functional>

#include "session/progress/achieve_manager.h"
#include "widgets/controls/buttons.h"

namespace stockade {

class ui_achieve_node_t final : public Node {
 public:
  // `claimed` runs after each claim, so that the window can look at its group reward again.
  ui_achieve_node_t(achieve_manager_t::Record record, Size size, std::function<void()> claimed);

  const AchievementRow& shownLevel() const { return *data_; }
  int stars() const { return stars_; }
  int presentCount() const { return presentCount_; }
  // The level that is shown, its stars and its count, from the player record, and what shows them.
  void refreshNextAction();
  void updateStar(int count, bool animated);
  Button* receiveButton() const { return receive_.get(); }

 private:
  void readRecord();
  void buildRewardLine();
  void onReceive();
  void grant(int levelBefore);

  achieve_manager_t::Record configData_;
  const AchievementRow* data_ = nullptr;
  int stars_ = 0;
  int presentCount_ = 0;
  std::function<void()> claimed_;
  Label* name_ = nullptr;
  Label* info_ = nullptr;
  Node* starHolder_ = nullptr;
  std::vector<Weak<Node>> shownStars_;
  Weak<Node> rewardLine_;
  Weak<Button> receive_;
  Weak<Node> completed_;
};

}  // namespace stockade
