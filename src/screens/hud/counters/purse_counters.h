// The counters along the top and in the upper right corner: builders, shield, gold, elixir and gems.
#pragma once

#include <optional>

#include "config/tables/resources.h"
#include "screens/hud/counters/gliding_number.h"
#include "screens/hud/hud_frame.h"

namespace stockade {

class ResourceBar;

class PurseCounters {
 public:
  // Without builders and shield, whose place the repair banner may need.
  explicit PurseCounters(HudFrame& frame);

  void addBuildersAndShield();
  // Takes up what has changed in the player record.
  void follow();
  // None on a visit, which shows no gems.
  std::optional<int> shownGems() const { return gems_ ? std::optional(gems_->shown()) : std::nullopt; }

 private:
  struct Store {
    Store(HudFrame& frame, std::string_view key, CostType resource, Point at);
    void follow();

    CostType resource;
    ResourceBar& bar;
    GlidingNumber amount;
  };

  Label& addTopCounter(std::string_view key, double x, const Picture& picture, std::string_view caption);
  void addPlus(Point at, std::string_view click, ShopCategory category);
  void writeBuildersAndShield();

  HudFrame& frame_;
  Store gold_;
  Store elixir_;
  Node* jewelSprite_ = nullptr;
  std::optional<GlidingNumber> gems_;
  std::pair<int, int> builders_;  // Free, and in all.
  Label* builderLabel_ = nullptr;
  Label* ccLabelShieldTime_ = nullptr;
};

}  // namespace stockade
