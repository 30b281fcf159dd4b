// The clan castle's call for troops: the wait before the next one, and the bubble that invites it.
#pragma once

#include "foundation/time/clock.h"
#include "village/view_model/building/shown_building.h"
#include "widgets/bases/clan_bubble.h"

namespace stockade {

class BuildingBubble;
class BuildingSigns;

class TroopRequest : private ClanCastleListener {
 public:
  // With `send`, asks the clan and waits `seconds`; without, resumes a wait of which `seconds` have passed. False in
  // another's village, without a clan, during works, and while a wait runs.
  bool startRequest(double seconds, bool send);
  // Works hold a wait without counting it, and its figures with it, until the castle stands again.
  bool isRequest() const { return isRequest_; }
  double requestTimeLeft() const { return requestIntervalTime_ - requestPassedTime_; }

 protected:
  TroopRequest(const ShownBuilding& building, BuildingSigns& signs, BuildingBubble& bubble);
  ~TroopRequest() override = default;

  // For a castle that has come into the normal state: a held wait ends, and the stored one is resumed.
  void endHeldRequest();
  void resumeRequest();
  // For works: the count stops, and the wait is held.
  void stopRequest() { updateRequestFunc_.cancel(); }

 private:
  int housingSpace() const override { return building_.row.housing_space; }
  int castlesAtHome() const override;
  void showBubble(const std::string& text) override;
  void removeBubble() override;
  void showRequestCoolDown(std::int64_t secondsPassed) override;

  void countSecond();
  void endRequest();
  void invite();

  const ShownBuilding& building_;
  BuildingSigns& signs_;
  BuildingBubble& bubble_;
  bool isRequest_ = false;
  double requestPassedTime_ = 0;
  double requestIntervalTime_ = 0;
  SecondsCountDown untilNextRequest_;
  Timer updateRequestFunc_;
};

}  // namespace stockade
