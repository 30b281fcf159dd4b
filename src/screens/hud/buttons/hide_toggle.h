// The cross in the lower right corner, into which the buttons beside and above it fold. They take turns with the
// action bar.
#pragma once

#include "screens/hud/hud_frame.h"

namespace stockade {

class HideToggle {
 public:
  explicit HideToggle(HudFrame& frame);

  // Folds or spreads, unless the cross is still turning. With `movesActionBar` the bar goes the other way.
  void setBtnHide(bool movesActionBar);
  // A bar that rises folds the buttons; while the cross still turns, they fold once it stops, so that the bar never
  // stands over spread buttons.
  void foldForBar();

 private:
  HudFrame& frame_;
  Button& cross_;
  Node* sign_;
  bool isEndSetBtnHide_ = true;
  bool foldsWhenTurned_ = false;
};

}  // namespace stockade
