// Runs a figure's view along straight lines, and lifts it over walls. Places and distances are in half tiles.
#pragma once

#include <optional>

#include "foundation/grid/path.h"

namespace stockade {

class CBaseScene;
class vm_move_npc_t;

// The greatest height of a jump, in pixels.
inline constexpr double WallJumpOffset = 100;

class LineWalk {
 public:
  // How fast a jump begins, in WallJumpOffsets a second. It goes on, and comes down, at two.
  struct TakeOff {
    double atLineStart = 1;
    double onTheWay = 1;
  };

  LineWalk(vm_move_npc_t& view, const CBaseScene& ground, TakeOff takeOff)
      : view_(view), ground_(ground), takeOff_(takeOff) {}

  bool hasLine() const { return line_.has_value(); }
  // Turns the view, and puts it on the line's start.
  void begin(const CppLine& line, bool mayJump, double seconds);
  // Goes on by up to `distance`, and takes that from it. The line is dropped at its end. Returns the new place.
  Point advance(double& distance, bool mayJump, double seconds);
  void dropLine() { line_.reset(); }
  // Drops the line and ends any jump, without touching the view.
  void end();

 private:
  bool isWall(Point place) const;
  void show(Point place, bool jumps, double takeOff, double seconds);

  vm_move_npc_t& view_;
  const CBaseScene& ground_;
  TakeOff takeOff_;
  std::optional<CppLine> line_;
  std::optional<double> lift_;
};

}  // namespace stockade
