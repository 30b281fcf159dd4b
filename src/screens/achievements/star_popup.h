// The pop-up that announces a newly reached achievement level on the home scene, and the module that shows it when
// nothing holds it back.
#pragma once

#include <string>

#include "foundation/listener.h"
#include "session/progress/achieve_manager.h"
#include "widgets/bases/modal.h"

namespace stockade {

// Stars fly in from the middle of the screen; a tap opens the achievements window. It goes 5 s after they land.
class add_star_ani_t final : public Node {
 public:
  add_star_ani_t(int newCount, int preCount, const std::string& name);

  // The black box with the name and the stars.
  const Node& box() const { return *box_; }

 private:
  Node* box_ = nullptr;
};

// Lasts the run.
class AchievementNotices final : private AchieveNoticeListener, private AchievementNoticeListener {
 public:
  AchievementNotices();

 private:
  void showPendingNotice() override;
  void showHeldNotice(int achievementId) override;

  Subscription pending_;
  Subscription held_;
};

}  // namespace stockade
