// What the scenes before the village have in common: the title picture, and the bar that shows their progress.
#pragma once

#include "widgets/kit.h"

namespace stockade {

class TitleScene : public Node {
 protected:
  TitleScene();
  // Gives back the sheets that it asked for.
  void onCleanup() override;
};

// A bar with a spark at the front of its fill. It starts at 1 %. It holds the spark's sheet while it lives.
class LoadingBar final : public ProgressBar {
 public:
  static constexpr Point kPlace = kBoard.at(0.5, 0.2);
  // The start-up scene's bar has no spark until it first moves; the loading scene's has one from the start.
  enum class Spark { fromStart, fromFirstMove };

  LoadingBar(int lastSparkFrame, Spark spark);
  void setPercent(double percent);

 private:
  void onCleanup() override;
  void addSpark();

  int lastSparkFrame_;
  Sprite* spark_ = nullptr;
};

}  // namespace stockade
