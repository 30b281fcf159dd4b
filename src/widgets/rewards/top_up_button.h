// The button of a top-up reward: to the shop's treasures while the top-up is to be made, or to claim its gift once it
// is made. The first top-up's screen and the activity pages share it.
#pragma once

#include <functional>
#include <optional>

#include "engine/nodes.h"

namespace stockade {

struct TopUpButtonOptions {
  Point anchor = anchor::kCenter;
  double scale = 1;
  std::function<void()> toShop;   // Before the shop opens.
  std::function<void()> claimed;  // After a claim has gone.
  bool activityPage = false;
};

// Decided once, when it is built: none until the server has told which activities are done, none when the gift is
// taken or there is none, and on an activity page a top-up button only for the first top-up's own reward.
Node* initBtn(Node& parent, int activityId, Point at, TopUpButtonOptions options = {});

// The same for the top-up reward of a VIP level: always a button.
Node* initChargeBtn(Node& parent, int vipLevel, Point at, TopUpButtonOptions options = {});

}  // namespace stockade
