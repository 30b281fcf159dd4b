// How much of the village has fallen, and the stars that this has earned. Battles and replays show it.
#pragma once

#include <array>

#include "widgets/kit.h"

namespace stockade {

// Anchored at its lower left.
class BattleStars final : public Node {
 public:
  BattleStars();

  // New stars fly in from the middle of the screen, one after the other. The count never goes down.
  void updateNewStar(int count);
  void updatePercentage(int percent);

 private:
  static constexpr int kMostStars = 3;

  void flyNext();

  std::array<Sprite*, kMostStars> slots_{};
  Label* percentage_;
  int requested_ = 0;
  int landed_ = 0;
  bool isFlying_ = false;
};

}  // namespace stockade
