/*
 * Moves the repair list on by the second and prices what is left of it. The done seconds live in
 * the list's own entries, so begin resumes from the building that is furthest along, and end
 * empties the list together with its time.
 */
#include "session/village/repair_clock.h"

#include <algorithm>

#include "config/formulas/gem_prices.h"
#include "foundation/saturating.h"
#include "session/village/repairs.h"

namespace stockade::repairs {
namespace {

constexpr int kShortestShown = 2;  // Seconds.

int& elapsed = perAccount(0);

int furthestProgress() {
  int furthest = 0;
  for (const BuildingRepair& repair : global::g_repairBuildingData) furthest = std::max(furthest, repair.timeProcess);
  return furthest;
}

void setElapsed(int seconds) {
  elapsed = seconds;
  global::g_repairBuildNeedGem = global::calGemByRepair(global::g_repairBuildMaxTime - elapsed);
}

}  // namespace

bool begin() {
  if (global::g_repairBuildingData.empty()) return false;
  // A longest time of 3 falls to 2 and is shown, while 2 falls to 1 and ends the repairs at once.
  if (--global::g_repairBuildMaxTime < kShortestShown) {
    end();
    return false;
  }
  setElapsed(furthestProgress());
  return true;
}

void advance(const std::function<bool(int)>& stands, const std::function<void(int, int, int)>& onProgress) {
  setElapsed(saturatedSum(furthestProgress(), 1));
  for (BuildingRepair& repair : global::g_repairBuildingData) {
    if (!stands(repair.id)) continue;
    // A building of 5 seconds with 3 done is reported as 4 of 5, then as 5 of 5. Its stored count
    // stays at 4, so a further second reports 5 of 5 again.
    const bool goesOn = repair.time > repair.timeProcess + 1;
    if (goesOn) {
      repair.time = std::min(repair.time, global::g_repairBuildMaxTime);
      ++repair.timeProcess;
    }
    onProgress(repair.id, goesOn ? repair.timeProcess : repair.time, repair.time);
  }
}

double fractionDone() {
  // A longest time of 0 counts as done, which also avoids dividing by it.
  return global::g_repairBuildMaxTime > 0 ? static_cast<double>(elapsed) / global::g_repairBuildMaxTime : 1;
}

void end() {
  global::ScriptFuncIdBuild.reset();
  global::g_repairBuildingData.clear();
  global::g_repairBuildMaxTime = 0;
}

}  // namespace stockade::repairs
