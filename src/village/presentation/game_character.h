// The presentation of every figure but a hero. In a battle it follows a logic character; at home it has none, and
// runs the figure's AI and walks where that wants to go.
#pragma once

#include <cstdint>
#include <optional>
#include <set>

#include "engine/actions/timer.h"
#include "logic/grid/grid_path.h"
#include "logic/objects/character.h"
#include "village/presentation/game_figure.h"

namespace stockade {

class VillagerAi;

class CGameCharacter final : public CGameFigure {
 public:
  explicit CGameCharacter(obj_t& obj);

  // Makes the logic character, on the side that the sign of the id gives; or adopts one. Only once.
  void CreateLogicObject(const ArmyRow& row, UnitRecord record);
  void SetLogicObject(CLogicCharacter& logic);
  CLogicCharacter* GetLogicObject() const override { return m_oLogicObject; }
  // It will leave no tombstone, neither on the map nor in the raid's report.
  void SetNoTomb();
  // Shows a halo that has reached it, once.
  void OnGetHaloEffect(int haloConfigId);

  // The walk of a figure at home, in half tiles. Its state is OS_IDLE or OS_MOVETO.
  void SetVMPosition(Point place) { vm_position.Set(place); }
  Point GetVMPosition() const { return vm_position.Get().value_or(Point{}); }
  LogicState GetState() const { return m_oPath ? OS_MOVETO : OS_IDLE; }
  // The AI hears of the end, at once when there is no way to go.
  void GraphicMoveTo(Point goal);
  void HandleStopMove();

  bool IsNeedTick() const override;
  void Tick(double frameTime) override;
  void Release() override;
  void OnVMRelease() override { Release(); }

 private:
  void showState(LogicState state, bool killedByEjector) override;
  std::optional<Point> graveOfFlyer() const;
  void TickLogicGraphics(VillagerAi& ai, double seconds);
  void walkOn(double seconds);
  // Stops and tells the AI; true when the AI answers that the villager leaves with the walk's end. Only a walk that
  // reached the end of its path expires the character on that answer; one that never set out only stands.
  bool tellWalkEnded();
  void tickTalk(double seconds);
  void createNpcDlg();

  CLogicCharacter* m_oLogicObject = nullptr;
  Timer m_oTick;  // In war it steps itself, and so walks to the end of its line after the battle has stopped.
  std::optional<GridPath> m_oPath;
  std::set<int> m_tHalos;
  std::optional<std::int64_t> talksUntil_;
};

}  // namespace stockade
