// Walks a troop or hero along a path, one logic tick at a time.
#pragma once

#include <optional>
#include <utility>

#include "logic/grid/grid_path.h"
#include "logic/objects/game_object.h"
#include "logic/objects/logic_message.h"

namespace stockade {

// Whether two positions are the same for a walker.
bool isSamePlace(Point a, Point b);

// It answers a walk with Attack when it has ended or a wall bars it, with ChangeTarget when a wall lies on the path and
// with MoveError when there is no path; the last two come back before the sender's own call has returned.
class CLogicMovementComponent final : public CComponent {
 public:
  // What has happened since the presentation last asked. It draws the unit between ticks from this.
  struct HandOver {
    std::optional<CppLine> line;  // The latest leg begun, from where the unit stands on it while it walks it.
    bool stopped = false;
  };

  CLogicMovementComponent(CLogicGameObject& owner, const ArmyRow& row);

  void Tick() override;

  HandOver GetNewLine() { return std::exchange(handOver_, {}); }
  // In half tiles per nominal second.
  double GetMoveSpeed() const { return m_oOwner.GetSpeed()->GetValue(); }

 private:
  void HandleMoveTo(const LogicMessage::MoveTo& message);
  void HandleMoveToPath(const LogicMessage::MoveToPath& message);
  void HandleStopMove(const LogicMessage::StopMove& message);
  void dropOldWalk();
  void startWalk(GridPath path);
  bool takeNextLine();

  CLogicGameObject& m_oOwner;
  std::optional<GridPath> m_oPath;
  std::optional<CppLine> m_oCurLine;
  Point direction_;
  HandOver handOver_;
};

}  // namespace stockade
