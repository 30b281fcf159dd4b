// The action log of a battle: what the client reports, and what a replay plays again.
#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/diagnostics/script_error.h"
#include "foundation/geometry.h"
#include "protocol/wire.h"

namespace stockade {

// One flagged amount of a damage or loot entry.
struct BattleProperty {
  int flag = 0;
  int value = 0;

  void layout(auto& wire) {
    wire.i8(flag);
    wire.i32(value);
  }
};

// What one action did to one target.
struct TargetEffect {
  double x = 0;
  double y = 0;
  std::optional<double> hp;          // Negative for damage.
  std::optional<double> attack_mod;  // Change of the attack multiplier, as a fraction.

  std::vector<BattleProperty> properties() const;
  void setProperties(const std::vector<BattleProperty>& properties);

  bool operator==(const TargetEffect&) const = default;
};

// The log travels to the server in full. It comes back without what a replay works out for itself.
enum class LogForm { kReport, kReplay };

// What writing a log raises for an action of a kind the log has no form for. The interim report says so in its own
// words, so that an error report tells which of the two lists met it.
inline constexpr std::string_view kUnwritableAction = "Unsupport action type!";
inline constexpr std::string_view kUnwritableInterimAction = "2 --- Unsupport action type!";

// Positions are in tiles here; the layout converts them to and from the wire's fixed point.
struct replayAction {
  PacketId type{};  // One of the log's tags, C2S_SEND_ARMY and its like.
  int time = 0;     // Frames since the first drop.
  int id = 0;       // The acting object.
  double x = 0;     // Where a troop or hero was dropped.
  double y = 0;

  // Troop drop. The wire names the army row by its type and level; whoever knows the tables fills in the other form.
  int armyID = 0;
  int armyType = 0;
  int armyLevel = 0;
  bool isDonate = false;

  // Hero drop.
  int nBelongType = 0;
  int HeroConfigId = 0;
  int HaloConfigId = 0;
  int hp = 0;
  int Seed1 = 0;
  int Seed2 = 0;
  int Seed3 = 0;

  // Target change and attack start.
  int targetID = 0;
  std::vector<Point> path;

  // Damage, by the target's object id.
  std::map<int, TargetEffect> targetsEffect;

  // Battle end.
  bool isWin = false;
  int destroyedRate = 0;
  int starNum = 0;
  int robbedGold = 0;
  int robbedElixir = 0;
  int robbedDarkElixir = 0;

  bool played = false;  // A replay has put this drop down.

  bool operator==(const replayAction&) const = default;

  void layout(auto& wire, LogForm form, std::string_view unwritable = kUnwritableAction) {
    wire.u16(type);
    wire.i32(time);
    switch (type) {
      case C2S_SEND_ARMY:
        return troopDrop(wire, form);
      case C2S_SEND_HERO:
        return heroDrop(wire);
      case C2S_REVIVAL:
      case C2S_SHOW_ONE:
      case C2S_ATTACK_OUT:
        return wire.i16(id);
      case C2S_UPDATE_TARGET:
        targeting(wire);
        return wire.list16(path, [&](Point& point) { position(wire, point); });
      case C2S_ATTACK_TARGET:
        return targeting(wire);
      case C2S_DAMAGE_TARGET:
        return damage(wire, form);
      case C2S_BATTLE_END:
        if (form == LogForm::kReport) outcome(wire);
        return;
      default:
        if constexpr (isReading<decltype(wire)>) {
          return wire.check(false);
        } else {
          fail("{}", unwritable);
        }
    }
  }

 private:
  static constexpr double kUnitsPerTile = 10'000'000;

  std::vector<BattleProperty> loot() const;
  void setLoot(const std::vector<BattleProperty>& loot);

  static void position(auto& wire, auto& place) {
    wire.fixed32(place.x, kUnitsPerTile);
    wire.fixed32(place.y, kUnitsPerTile);
  }

  // The format has room for a list of units that moved, which is always empty.
  static void movedUnits(auto& wire) { wire.skip16(); }

  void troopDrop(auto& wire, LogForm form) {
    wire.i8(armyType);
    wire.i16(id);
    wire.i16(armyLevel);
    position(wire, *this);
    if (isReading<decltype(wire)> && form == LogForm::kReplay) {
      wire.skip8();
    } else {
      wire.i8(isDonate);
    }
  }

  void heroDrop(auto& wire) {
    wire.i16(id);
    wire.i8(nBelongType);
    wire.i16(HeroConfigId);
    wire.i16(HaloConfigId);
    wire.i32(hp);
    position(wire, *this);
    wire.i32(Seed1);
    wire.i32(Seed2);
    wire.i32(Seed3);
  }

  void targeting(auto& wire) {
    wire.i16(id);
    wire.i16(targetID);
    movedUnits(wire);
  }

  void damage(auto& wire, LogForm form) {
    wire.i16(id);
    movedUnits(wire);
    wire.map16(targetsEffect, [&](int& target, TargetEffect& effect) {
      wire.i16(target);
      position(wire, effect);
      std::vector<BattleProperty> properties = effect.properties();
      wire.list16(properties);
      if (isReading<decltype(wire)> && form == LogForm::kReport) effect.setProperties(properties);
    });
  }

  void outcome(auto& wire) {
    wire.i8(isWin);
    wire.i8(destroyedRate);
    wire.i8(starNum);
    std::vector<BattleProperty> amounts = loot();
    wire.list16(amounts);
    if constexpr (isReading<decltype(wire)>) setLoot(amounts);
  }
};

void layOutActions(auto& wire, std::vector<replayAction>& actions, LogForm form,
                   std::string_view unwritable = kUnwritableAction) {
  wire.list16(actions, [&](replayAction& action) { action.layout(wire, form, unwritable); });
}

}  // namespace stockade
