// What a village's own hero does at home: resting, upgrading its halo, growing with the player and changing its kind.
#pragma once

#include <optional>
#include <string>

#include "session/village/heroes.h"

namespace stockade {

class CGameHero;

// The own hero makes one outside a battle, once it has its logic hero, and ticks it every frame. A wounded hero rests
// from the start and a recorded halo upgrade runs on. Replies arrive here until the hero leaves the map.
class HeroServices final : public OwnHeroListener {
 public:
  explicit HeroServices(CGameHero& hero);

  void Tick(double seconds);

  // Has the map offer the choice of a kind when the starting hero is ready for it.
  void CheckSelectHero(bool isInitial);
  // Asks the server for that kind. Only a transformation is open to a hero that has chosen before.
  void SelectHero(int heroType, bool isTransform);
  void OnSelectHeroReturn(int result, const std::string& tip) override;
  void OnUpdatePlayerProperty(int level, int exp, int heroConfigId) override;

  bool IsOnRest() const override { return rest_.has_value(); }
  // Seconds, less those gathered and not yet counted; 0 when it does not rest.
  int GetRemainingRestTime() const override;
  int GetRestNowCost() const override;
  void ResetNow() override;

  // The seconds left of a running halo upgrade.
  std::optional<double> IsOnUpgradeHalo() const { return m_nRemainingUpgradeHaloTime; }
  int GetMaxHaloLevel() const;
  // The text that says why the halo cannot be upgraded now.
  std::optional<std::string> haloUpgradeRefusal() const;
  bool CanUpgradeHalo() const { return !haloUpgradeRefusal(); }
  // Offers to buy what is missing of the price.
  void UpgradeHalo();
  void UpgradeHaloNow();

 private:
  struct Rest {
    double perSecond;        // Hit points.
    int remainingTime;       // Seconds.
    double gatheredHp = 0;   // Below 1, not yet given.
    double escapeTime = 0;   // Towards the next second of rest.
    double refreshTime = 0;  // Towards the next refresh of the station's bar.
  };

  double hp() const;
  double maxHp() const;
  void setHp(double points);
  void StartRest();
  void OnReset(double seconds);
  void OnResetOk();
  void UpgradeHaloOk();

  CGameHero& hero_;
  std::optional<Rest> rest_;
  std::optional<double> m_nRemainingUpgradeHaloTime;
};

// Row ids; absent when there is no such row.
std::optional<int> GetHeroLevelConfigId(int heroType, int level);
std::optional<int> GetHaloLevelConfigId(int haloType, int level);
// A ScriptError when `haloId` itself names no row.
std::optional<int> GetNextHaloLevelId(int haloId);

struct HeroProperties {
  int damage = 0;
  int hp = 0;
  int defense = 0;
};

// At the kind's top level, where the bars of the hero screens end.
HeroProperties GetHeroPropertyMaxValueWithType(int heroType);

}  // namespace stockade
