// What the activities need for the whole run: the fireworks layer, made over the own home whenever the shelling is on,
// and the developer's way onto the activity board.
#pragma once

#include "session/activities/activities.h"
#include "session/activities/fireworks.h"

namespace stockade {

class ActivityModule final : FireworksListener, ActivityListener {
 public:
  ActivityModule();

 private:
  bool getSharedLayer() override;
  void myFireworks(int count) override;
  void othersFireWorks() override;
  void closeActivity() override;
  void onFireworksCountChanged() override;
  // The activities' times have come.
  void updateNoticeBadge() override;

  Subscription fireworks_;
  Subscription home_;
  bool boardOpened_ = false;
};

}  // namespace stockade
