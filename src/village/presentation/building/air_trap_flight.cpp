#include "village/presentation/building/air_trap_flight.h"

#include <algorithm>
#include <cmath>

#include "foundation/constants/world.h"

namespace stockade {
namespace {

// Half tiles: a point this close to the end on both axes has arrived, so no sliver of a line is left for a tick more.
constexpr double kArrivalSlack = 0.00001;

bool isAt(Point point, Point end) {
  return std::abs(point.x - end.x) < kArrivalSlack && std::abs(point.y - end.y) < kArrivalSlack;
}

}  // namespace

std::optional<AirTrapFlight::Pose> AirTrapFlight::advance(std::optional<CppLine> newLine, double speed,
                                                          double seconds) {
  if (newLine) m_oLogicCurLine = newLine;
  if (!m_oLogicCurLine) return {};

  const double move = speed * seconds;
  const Point end = m_oLogicCurLine->GetEnd();
  const Point reached = m_oLogicCurLine->GetLen() <= move ? end : m_oLogicCurLine->At(move);
  isAt(reached, end) ? m_oLogicCurLine.reset() : m_oLogicCurLine->SetStart(reached);

  const Pose pose{reached * 0.5, m_nAirOffset};
  m_nAirOffset = std::min<double>(m_nAirOffset + AIR_OFFSET * seconds, AIR_OFFSET);
  return pose;
}

}  // namespace stockade
