// The buttons that lead to the game's features, most of which appear at some level.
#pragma once

#include <map>
#include <string_view>

#include "screens/hud/hud_frame.h"

namespace stockade {

enum class Feature {
  kAchievements,
  kPractice,
  kAttack,
  kShop,
  kChat,
  kSettings,
  kFriends,
  kRankings,
  kNotices,
  kDailyTasks,
  kBattleLog,
  kBag,
  kBlessing,
  kStars,
  kArena,
};

class PlayerStatus;

class FeatureButtons {
 public:
  // Makes those that the player has opened; on a visit only the settings and the friends.
  // The practice opens by the level that the HUD shows, which waits while a power is being shown.
  FeatureButtons(HudFrame& frame, const PlayerStatus& status);

  // Does nothing when the button is there already, or its feature is not open yet.
  void create(Feature feature, int slot = SlotGrid::kQueue);
  // Null until it has been made.
  Button* find(Feature feature) const;

  static std::string_view iconOf(Feature feature);
  // Absent for a button with a fixed place.
  static std::optional<SlotLine> lineOf(Feature feature);

 private:
  HudFrame& frame_;
  const PlayerStatus& status_;
  std::map<Feature, Button*> buttons_;
};

}  // namespace stockade
