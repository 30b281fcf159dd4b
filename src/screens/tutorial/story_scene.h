// The opening story: the screen goes black, the lines rise from behind a band at the foot of the screen, and when
// they have risen the tutorial goes on. A third tap on the story hurries it; an unseen button at the top left offers
// to skip the whole tutorial.
#pragma once

#include <cstdint>

#include "widgets/bases/layer_base.h"

namespace stockade {

class StoryScene final : public layer_base_t {
 public:
  // What the tutorial's step waits for, with GUIDE_DIALOGUE.
  static constexpr int kStoryId = 11111;
  static constexpr double kFadeStep = 0.1;
  static constexpr double kScrollTime = 8;
  static constexpr double kReadTime = 2;

  static inline Weak<StoryScene> g_layer;

  StoryScene();

  bool showsLines() const { return lines_ != nullptr; }
  int coverOpacity() const;

 private:
  void fadeStep();
  void showLines();
  void onTapArea();

  Node* cover_;
  Node* lines_ = nullptr;
  std::int64_t startSecond_;
  int opacity_ = 1;
  int taps_ = 0;
  Timer fade_;
};

}  // namespace stockade
