// The upper part of the laboratory's screen while a research runs: the unit, the count-down and the offer to finish.
#pragma once

#include <array>

#include "village/ai/army_upgrade.h"
#include "widgets/controls/buttons.h"

namespace stockade {

// Anchored at its lower left.
class ResearchView final : public Node {
 public:
  static constexpr Size kSize{732, 176};

  ResearchView(const Research& research, OnTap onFinish);

  void showTimeLeft(const Research& research);
  Button& finishButton() const { return *finishButton_; }

 private:
  struct TimeUnit {
    Label* figure;
    Label* word;
  };

  Row* countDown_;
  std::array<TimeUnit, 4> units_;  // From days to seconds.
  CostButton* finishButton_;
  int shownSeconds_ = -1;
  int costLabelNum_ = -1;
};

// What stands in its place while nothing is researched.
Ref<Node> laboratoryIntro();

}  // namespace stockade
