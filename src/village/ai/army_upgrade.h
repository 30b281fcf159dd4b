// The laboratory's research: raising one troop or spell to its next level.
#pragma once

#include <optional>

#include "config/tables/resources.h"
#include "village/ai/ai_base.h"

namespace stockade {

struct ArmyRow;

struct Research {
  int type = 0;
  int level = 0;        // The one that it leads to.
  double time = 0;      // Seconds in all, after the VIP reduction.
  double leftTime = 0;  // Seconds.

  double percent() const { return time > 0 ? 100 * (time - leftTime) / time : 100; }
  // The price of finishing it now.
  int finishGem() const;
};

// The laboratory's screen.
class ResearchListener {
 public:
  virtual ~ResearchListener() = default;
  // A research that takes no time has raised this type's level.
  virtual void endUpgradeByType(int type) = 0;
};

// The research pauses while the laboratory is upgraded.
class ai_army_upgrade_t final : public ai_base_t {
 public:
  explicit ai_army_upgrade_t(land_t& land);

  void initState() override;
  void setState(ObjectState state) override;
  void finishUpgrade() override { checkStateForUpgradeEnd(); }
  void cancelUpgrade() override { checkStateForUpgradeEnd(); }

  const std::optional<Research>& research() const { return research_; }
  // The seconds that the player needs to reach this level.
  static int researchTime(const ArmyRow& nextLevel);
  // Its price. The altar's seal lowers one in elixir, which is then rounded up.
  static Cost researchPrice(const ArmyRow& nextLevel);

  // The caller has checked the conditions and taken the price.
  void sendUpgrade(const ArmyRow& nextLevel);
  // Takes the gems. Nothing happens when the research has ended meanwhile, or the gems are short.
  void sendFinish();
  // The device's reminder of the research under way, if one is.
  void cancelReminder() const;

 private:
  void doUpgradeArmy(double interval);
  void endResearch(bool tellTutorial);
  void raiseLevel(int type, int level);
  static void announce(int type, int level, bool tellTutorial);
  void checkStateForUpgradeEnd();
  void refreshTips();

  std::optional<Research> research_;
  double passedTime_ = 0;
};

}  // namespace stockade
