#include "village/presentation/building/air_trap_flight.h"

#include <algorithm>

#include "foundation/constants/world.h"

namespace stockade {

std::optional<AirTrapFlight::Pose> AirTrapFlight::advance(std::optional<CppLine> newLine, double speed,
                                                          double seconds) {
  if (newLine) m_oLogicCurLine = newLine;
  if (!m_oLogicCurLine) return {};

  const double move = speed * seconds;
  const bool arrives = m_oLogicCurLine->GetLen() <= move;
  const Point reached = arrives ? m_oLogicCurLine->GetEnd() : m_oLogicCurLine->At(move);
  arrives ? m_oLogicCurLine.reset() : m_oLogicCurLine->SetStart(reached);

  const Pose pose{reached * 0.5, m_nAirOffset};
  m_nAirOffset = std::min<double>(m_nAirOffset + AIR_OFFSET * seconds, AIR_OFFSET);
  return pose;
}

}  // namespace stockade
