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
  bool isRequest() const { return updateRequestFunc_.active(); }
  double requestTimeLeft() const { return requestIntervalTime_ - requestPassedTime_; }

 protected:
  TroopRequest(const ShownBuilding& building, BuildingSigns& signs, BuildingBubble& bubble);
  ~TroopRequest() override = default;

  // For a castle that has come into the normal state.
  void resumeRequest();
  void stopRequest() { updateRequestFunc_.cancel(); }

 private:
  int housingSpace() const override { return building_.row.housing_space; }
  int castlesAtHome() const override;
  void showBubble(const std::string& text) override;
  void removeBubble() override;
  void showRequestCoolDown(std::int64_t secondsPassed) override;

  void countSecond();
  void invite();

  const ShownBuilding& building_;
  BuildingSigns& signs_;
  BuildingBubble& bubble_;
  double requestPassedTime_ = 0;
  double requestIntervalTime_ = 0;
  SecondsCountDown untilNextRequest_;
  Timer updateRequestFunc_;
};

}  // namespace stockade
