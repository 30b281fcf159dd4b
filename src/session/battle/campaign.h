// The campaign: the player's progress through its stages, the stamina that they cost, and the levy.
#pragma once

#include <functional>
#include <map>
#include <variant>
#include <vector>

#include "protocol/battle/campaign_packets.h"
#include "session/list_cache.h"
#include "session/player/records.h"
#include "session/state.h"

namespace stockade {

struct CampaignProgress : Expiry {
  std::map<int, pveProgressItem> data;  // The stages that the player has reached.
  bool hasAnalyse = false;              // This login's analytics event has gone out.
  std::function<void()> observer;       // Runs once, after the next reply has opened the attack screen.
};

// What one campaign battle brought.
struct StageOutcome {
  int starCount = 0;
  int gold = 0;
  int elixir = 0;
  int dark = 0;
  int gainExp = 0;
};

// The attack screen.
class CampaignListener {
 public:
  virtual ~CampaignListener() = default;
  virtual void updateStaminaLabel() {}
  // Stamina was full, so the refill of the next point starts from nothing.
  virtual void onRefillStarted() {}
  // Shows the refill bar while stamina is missing, and hides it otherwise.
  virtual void checkProgressVisible() {}
  virtual void addHarvestEffect() {}
};

namespace global {

inline auto& playerPveProgress = perAccount<CampaignProgress>();
// The stage being fought: its progress, or its bare id when the player has none for it.
inline auto& tNowPVEBattleData = perRun<std::variant<std::monostate, int, pveProgressItem>>();

// Leaves the expiry as it is.
void updatePlayerPveProgress(const std::vector<pveProgressItem>& stages);
// Books a battle in a stage that the player has reached.
void updatePlayerPveProgressItem(int stageId, const StageOutcome& outcome);
// Opens the stages that follow one that was won.
void addPlayerPveProgressItem(int stageId);

// Forgets the progress whenever the player record takes on a player, for as long as it is kept.
Subscription forgetPveProgressOfEachNewPlayer();

}  // namespace global

// The counters themselves are in the player record.
namespace stamina {

// Uses points or, with a negative change, gives them back. `startClock` starts the refill when stamina was full.
void updateRestCout(int change, bool updateLabel = false, bool startClock = false);
// Of the next purchase, in gems.
int purchasePrice();

}  // namespace stamina

namespace gamesvr {

Packet packRequestPVEBattleProgress();
Packet packRequestLevy(int enterType);
Packet packBuyBattleCount();

}  // namespace gamesvr
}  // namespace stockade
