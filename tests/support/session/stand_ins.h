// Stand-ins for what the layers above the session provide. Each listens for as long as it lives.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/listener.h"
#include "session/listeners/hud.h"
#include "session/listeners/progress.h"
#include "session/listeners/scenes.h"
#include "session/listeners/village.h"

namespace stockade {

// The base of a test's own listener.
template <class Interface>
class Listening : public Interface {
  // Made with the base, so listening begins before the members of the derived type exist and ends
  // after they are gone. A derived listener must therefore not be notified while it is being built
  // or destroyed.
  Subscription subscription_ = Listeners<Interface>::add(*this);
};

// A village whose storages each hold 300 of 1000.
struct FakeVillage : Listening<VillageListener> {
  VillageMode mode() const override { return villageMode; }
  std::optional<int> townHallLevel() const override { return hallLevel; }
  int townHallCount() const override { return halls; }
  std::vector<StandingHero> friendHeroes() const override { return heroes; }
  // Throws for a resource without an entry in stocks, which by default holds gold, elixir and dark
  // elixir.
  ResourceStock GetResource(CostType resource) const override { return stocks.at(resource); }
  void AddResource(CostType resource, int amount) override {
    ResourceStock& stock = stocks.at(resource);
    // Added in 64 bits so that a large amount cannot overflow, then held between zero and the
    // capacity: from 300 of 1000, adding 900 gives 1000 and adding -500 gives 0.
    stock.stored = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{stock.stored} + amount, 0, stock.capacity));
  }

  VillageMode villageMode = VILLAGEMODE_HOME;
  int hallLevel = 1;
  int halls = 1;
  std::vector<StandingHero> heroes;
  std::map<CostType, ResourceStock> stocks{
      {COST_GOLD, {300, 1000}}, {COST_ELIXIR, {300, 1000}}, {COST_DARKELIXIR, {300, 1000}}};
};

// Notes the calls by name, in order. The question holdsLevelUpEffect is answered from the flag and
// leaves no note.
struct FakeHudListener : Listening<HudListener> {
  void updateObj() override { calls.push_back("updateObj"); }
  void EnterAttackLayer() override { calls.push_back("EnterAttackLayer"); }
  void showTrialVipWarning() override { calls.push_back("showTrialVipWarning"); }
  bool holdsLevelUpEffect() const override { return holdsLevelUp; }
  void playHeldLevelUpEffect() override { calls.push_back("playHeldLevelUpEffect"); }

  // Set by the test; playing the held effect does not clear it.
  bool holdsLevelUp = false;
  std::vector<std::string> calls;
};

// Switches scenes at once, and notes each step.
struct FakeScenes : Listening<CurtainListener>, Listening<SceneListener> {
  void landClose(std::function<void()> send) override {
    steps.push_back("close");
    // Runs within the call, after the step is noted, so whatever it sends is there when landClose
    // returns.
    if (send) send();
  }
  void landOpen(NextScene next) override {
    steps.push_back("open");
    // Runs while shown still holds the previous content; afterShowing already finds the new one.
    next.beforeBuilding();
    shown = next.content;
    next.afterShowing();
  }
  void allowTouches() override { steps.push_back("touches"); }
  void showFirstLogin() override { steps.push_back("first login"); }
  void showAccountLogin() override { steps.push_back("account login"); }
  void showLoading(bool afterChannelLogin) override {
    steps.push_back(afterChannelLogin ? "channel loading" : "loading");
  }

  // Throws unless the last scene opened was a battle, as replay() does unless it was a replay.
  const battleData& battle() const { return *std::get<std::shared_ptr<battleData>>(shown); }
  const replayData& replay() const { return *std::get<std::shared_ptr<replayData>>(shown); }

  std::vector<std::string> steps;
  decltype(NextScene::content) shown;
};

// Notes each report as its numbers.
struct FakeProgress : Listening<AchievementListener>, Listening<TargetListener> {
  // The trailing flag is left out of the note, here and in recordTarget, so a test cannot tell its
  // value from the lists.
  void recordAction(int action, int data, int count, bool) override { actions.push_back({action, data, count}); }
  void recordTarget(int action, int data, int count, int level, bool) override {
    targets.push_back({action, data, count, level});
  }

  std::vector<std::array<int, 3>> actions;
  std::vector<std::array<int, 4>> targets;
};

}  // namespace stockade
