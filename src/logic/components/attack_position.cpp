#include "logic/components/attack_position.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "logic/avatar.h"
#include "logic/objects/building.h"
#include "logic/village.h"

namespace stockade {
namespace {

// One bit below the nearest double to the true value, as a unit exactly on the diagonal computes it.
constexpr double kSin45 = 0.70710678118654746;
constexpr int kPlacesTried = 4;
constexpr double kRangeTolerance = 0.01;

// In half tiles from the target's centre.
double reachTo(CLogicGameObject& target, const ArmyRow& row) {
  const CLogicBuilding* building = target.asBuilding();
  return row.attack_range * 2 + (building ? building->GetBlockSize().width : 0);
}

bool CheckBestPosition(const CLogicGameObject& unit, Point place) {
  const CLogicVillage& village = unit.GetAvatar().GetVillage();
  if (!village.isOpenGround(place)) return false;
  if (unit.GetCamp().m_bFlying) return true;
  const WallArea* area = village.GetAreaByPos(cellAt(place * 0.5));
  return area && area == village.GetAreaByPos(unit.GetGridPosition());
}

// The column of the attack grid to try first. Successive seeds sweep the building's side to and fro.
double firstColumn(int seed, double range, Point approach) {
  const double columns = std::floor(range) * 2;
  const double turn = seed + range;
  const double column = std::fmod(turn, columns);
  const bool isOddSweep = std::fmod(std::floor(turn / columns), 2) == 1;
  const double steepness = std::abs(approach.y);
  const bool mirrorsOdd = (steepness > kSin45 && approach.x > 0) || (steepness < kSin45 && approach.y > 0);
  return isOddSweep == mirrorsOdd ? columns - column - 1 : column;
}

// The point on the rim of the range, on the side that the unit comes from.
Point placeOnRim(Point centre, double range, Point approach, double column, int inset) {
  const auto across = [&](double middle, double side) {
    return side > 0 ? middle + range - inset - 1 : middle - range + inset + 1;
  };
  const Point place = std::abs(approach.y) > kSin45 ? Point{centre.x - range + column, across(centre.y, approach.y)}
                                                    : Point{across(centre.x, approach.x), centre.y - range + column};
  constexpr double kEdge = 2 * MAP_HEIGHT_IN_GRASS;
  return {std::clamp(place.x, 0.0, kEdge), std::clamp(place.y, 0.0, kEdge)};
}

// The attack grids of every radius, one after the other, each with its 2 * radius + 1 columns. Troops ask for them many
// times a tick, so they are worked out once, as the program is built, and every unit reads the same table.
class AttackGrids {
 public:
  constexpr AttackGrids() {
    int at = 0;
    for (int radius = 1; radius <= kMaxAttackRadius; ++radius) {
      for (int column = 0; column <= 2 * radius; ++column, ++at) {
        for (int row = 0; row <= radius; ++row) {
          if (!isOutOfArea(radius, column, row)) {
            insets_[at] = static_cast<std::int8_t>(row);
            break;
          }
        }
      }
    }
  }

  constexpr std::optional<int> inset(int radius, int column) const {
    if (radius < 1 || radius > kMaxAttackRadius || column < 0 || column > 2 * radius) return std::nullopt;
    // The grids of the radii below take (2r + 1) columns each, r = 1 .. radius - 1.
    const std::int8_t inset = insets_[radius * radius - 1 + column];
    return inset == kNone ? std::nullopt : std::optional<int>(inset);
  }

 private:
  static constexpr std::int8_t kNone = -1;
  static constexpr int kColumns = kMaxAttackRadius * kMaxAttackRadius + 2 * kMaxAttackRadius;

  std::array<std::int8_t, kColumns> insets_ = filled(kNone);

  static constexpr std::array<std::int8_t, kColumns> filled(std::int8_t value) {
    std::array<std::int8_t, kColumns> all{};
    all.fill(value);
    return all;
  }
};

constexpr AttackGrids kAttackGrids;

}  // namespace

std::optional<int> GetAttackGrid(int radius, int column) { return kAttackGrids.inset(radius, column); }

Point GetBestAttackPositionAround(const CLogicGameObject& unit, const ArmyRow& row, CLogicGameObject& target) {
  const Point centre = target.GetCenterSubGridPosition();
  if (!target.asBuilding()) return centre;

  const Point position = unit.GetCenterSubGridPosition();
  const double distance = (position - centre).length();
  const double range = reachTo(target, row);
  if (distance <= range) return position;
  if (range < 1 || range >= kMaxAttackRadius + 1) return centre;

  const Point approach = (position - centre) / distance;
  double column = firstColumn(target.GetSeed(), range, approach);
  const double shift = column > range ? -1 : 1;
  for (int tried = 0; tried < kPlacesTried; ++tried, column += shift) {
    // A range that is no whole number of half tiles gives no whole column.
    if (column != std::floor(column)) return centre;
    const std::optional<int> inset = GetAttackGrid(static_cast<int>(range), static_cast<int>(column));
    if (!inset) return centre;
    if (const Point place = placeOnRim(centre, range, approach, column, *inset); CheckBestPosition(unit, place)) {
      return place;
    }
  }
  const Point farSide = centre - approach * range;
  return CheckBestPosition(unit, farSide) ? farSide : centre;
}

bool isInTroopRange(const CLogicGameObject& unit, const ArmyRow& row, CLogicGameObject& target) {
  const double distanceSquared = FastLen(target.GetCenterSubGridPosition(), unit.GetCenterSubGridPosition());
  // The minimum is taken as half tiles here, unlike a building's; recorded battles rely on that.
  if (distanceSquared < row.min_attack_range_new * row.min_attack_range_new) return false;
  const double range = reachTo(target, row);
  return distanceSquared - range * range <= kRangeTolerance;
}

}  // namespace stockade
