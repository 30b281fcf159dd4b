// The upper part of the laboratory's screen while a research runs: the unit, the count-down and the offer to finish.
#pragma once

#include <array>

#include "foundation/time/time_tools.h"
#include "village/ai/army_upgrade.h"
#include "widgets/controls/buttons.h"

namespace stockade {

// Anchored at its lower left. One serves every research while the screen is open.
class ResearchView final : public Node {
 public:
  static constexpr Size kSize{732, 176};

  explicit ResearchView(OnTap onFinish);

  // The unit and the level that it reaches, with its count-down shown afresh.
  void showResearch(const Research& research);
  // The count-down is laid out again only when its minutes change; in between only the seconds are written, their
  // right edge staying where it was.
  void showTimeLeft(const Research& research);
  Button& finishButton() const { return *finishButton_; }

 private:
  struct TimeUnit {
    Label* figure;
    Label* word;
  };
  // Days, hours, minutes and seconds, 0 for a unit that is not shown.
  using Shown = std::array<int, 4>;

  void layOutCountDown(const tools::SignificantTime& time);

  Weak<Node> figure_;
  Label* name_;
  Row* countDown_;
  std::array<TimeUnit, 4> units_;  // From days to seconds.
  CostButton* finishButton_;
  int shownSeconds_ = -1;
  Shown shown_{};  // All 0 before the first display.
  int costLabelNum_ = -1;
};

// What stands in its place while nothing is researched.
Ref<Node> laboratoryIntro();

}  // namespace stockade
