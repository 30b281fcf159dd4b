#include "village/older/replay_data_orgnizer.h"

#include <cmath>

#include "session/battle/battle_state.h"
#include "session/player/player.h"

namespace stockade {
namespace {

constexpr double kWireUnitsPerTile = 10'000'000;

void convertPositions(std::vector<replayAction>& actions, double (*convert)(double)) {
  const auto change = [&](auto& place) {
    place.x = convert(place.x);
    place.y = convert(place.y);
  };
  for (replayAction& action : actions) {
    change(action);
    for (Point& node : action.path) change(node);
    for (auto& [target, effect] : action.targetsEffect) change(effect);
  }
}

}  // namespace

void replay_data_orgnizer_t::changeActionsS2C(std::vector<replayAction>& actions) {
  convertPositions(actions, [](double units) { return units / kWireUnitsPerTile; });
}

void replay_data_orgnizer_t::changeActionsC2S(std::vector<replayAction>& actions) {
  convertPositions(actions, [](double tiles) { return std::trunc(tiles * kWireUnitsPerTile); });
}

// Stamped with the map's seconds, cut to a whole number: the action record that this log shares with the live
// recorder, the packets and the replay keeps its time as a whole number (of frames there), as the wire carries it.
replayAction& replay_data_orgnizer_t::record(PacketId type, int id) {
  return actionsData_.emplace_back(replayAction{.type = type, .time = static_cast<int>(getTime()), .id = id});
}

void replay_data_orgnizer_t::sendSoldier(const obj_t& unit) {
  replayAction& drop = record(C2S_SEND_ARMY, unit.id());
  drop.armyID = unit.armyConfig->id;
  drop.x = unit.tile.x;
  drop.y = unit.tile.y;
}

void replay_data_orgnizer_t::changedTarget(const obj_t& unit, const obj_t& target, const WayPath& path) {
  replayAction& change = record(C2S_UPDATE_TARGET, unit.id());
  change.targetID = target.id();
  change.path = convertPathToReplayPath(path);
}

std::vector<Point> replay_data_orgnizer_t::convertPathToReplayPath(const WayPath& path) {
  std::vector<Point> nodes;
  for (const Waypoint& point : path) nodes.push_back(point.location);
  return nodes;
}

void replay_data_orgnizer_t::startAttack(const obj_t& unit, const obj_t& target) {
  record(C2S_ATTACK_TARGET, unit.id()).targetID = target.id();
}

void replay_data_orgnizer_t::damage(const obj_t& unit, TargetEffects effects) {
  record(C2S_DAMAGE_TARGET, unit.id()).targetsEffect = std::move(effects);
}

void replay_data_orgnizer_t::battleEnded(bool won) {
  if (actionsData_.empty()) return;
  replayAction& end = record(C2S_BATTLE_END, 0);
  end.isWin = won;
  // A whole percentage, cut as the live recorder cuts its own: the shared record and the packet's byte hold no
  // fraction, so a third of the buildings is 33.
  end.destroyedRate = static_cast<int>(global::battleDamagePercent_);
  end.starNum = global::battleStarCount_;
  end.robbedGold = global::g_mainPlayer.robbedGold_;
  end.robbedElixir = global::g_mainPlayer.robbedElixir_;
}

void replay_data_orgnizer_t::updateMoveUnitList(const ObjTable& units, std::vector<MovedUnit>& moved) {
  for (const auto& [id, unit] : units) {
    const auto [seen, isNew] = moveUnitList_.try_emplace(id, unit->tile);
    if (isNew || std::exchange(seen->second, unit->tile) != unit->tile) moved.push_back({id, unit->tile});
  }
}

}  // namespace stockade
