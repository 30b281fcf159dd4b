// VIP, tasks, achievements and the notice board.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "widgets/navigation/navigator.h"

namespace stockade::to {

struct Vip {};
// What VIP status gives; `back` runs when its back button leaves it.
struct VipPrivileges {
  std::function<void()> back;
};
// The gift of a VIP level just reached.
struct VipJoinGift {
  int level = 0;
  int formerLevel = 0;
  std::int64_t expiry = 0;
  std::int64_t formerExpiry = 0;
  int giftId = 0;
};
struct VipPractice {};
struct BecameVip {
  int vipLevel = 0;
};
struct FirstTopUp {
  int activityId = 1;
};
struct ChargeReward {
  int vipLevel = 0;
  double missingAmount = 0;
};
struct Altar {};
struct DailyTasks {};
struct Targets {};
// The guide that points the way of a row of the target table.
struct TargetGuide {
  int row = 0;
};
// The attack screen, with an arrow on one of the buttons that it exposes: its levy, its campaign's attack or its
// search for a rival.
struct BattleEntryGuide {
  std::string_view button = "m_oLevyButton";
  // When the screen must first wait for the campaign's progress: what runs once the reply has opened it, in place of
  // pointing at the button again.
  std::function<void()> again;
};
// The window of the current target, which the HUD adds to itself.
struct TargetWindow {};

struct Achievements {
  std::function<void()> onClose;
  std::optional<int> tab;
  std::optional<int> guided;  // The achievement whose group is chosen, and whose row the target guide points at.
};

struct NoticeBoard {
  int tab = 2;
  bool actionBar = false;
  std::vector<int> newDefences;   // For tab 1: the places in global::battlelog of the raids not seen before.
  std::optional<int> activityId;  // The activity to show first, on tab 2.
};

// The page of the open activities that the notice board shows on its tab, as large as `size`.
struct NoticeActivities {
  Size size;
  std::optional<int> activityId;
};

}  // namespace stockade::to
