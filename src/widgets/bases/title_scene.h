// What the scenes before the village have in common: the title picture, and the bar that shows their progress.
#pragma once

#include "widgets/kit.h"

namespace stockade {

class TitleScene : public Node {
 protected:
  TitleScene();
  Sprite& logo() const { return *logo_; }
  // Gives back the sheets that it asked for.
  void onCleanup() override;

 private:
  Sprite* logo_;
};

// A bar with a spark at the front of its fill. It starts at 1 %.
class LoadingBar final : public ProgressBar {
 public:
  static constexpr Point kPlace = kBoard.at(0.5, 0.2);

  explicit LoadingBar(int lastSparkFrame);
  void setPercent(double percent);

 private:
  Sprite* spark_;
};

}  // namespace stockade
