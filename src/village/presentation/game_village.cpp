/*
 * Indexes buildings twice, by kind and by grid cell, as pointers it does not own. Adding fills
 * only the kind index; a move fills the cell index, and removal takes the building out of both.
 * The cell to leave is read from the building's own position, so that must still match its last
 * move. Queries hand out copies of the lists, which later changes leave untouched.
 */
#include "village/presentation/game_village.h"

#include <algorithm>

#include "logic/village.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/game_state_control.h"

namespace stockade {
namespace {

void enter(CGameVillage::Buildings& set, CGameBuilding& building) {
  // Entering twice keeps one entry, so a repeated add does not double the results.
  if (std::ranges::find(set, &building) == set.end()) set.push_back(&building);
}

}  // namespace

void CGameVillage::InitVillage(int width, int height) {
  m_nGridWidth = width;
  m_nGridHeight = height;
}

void CGameVillage::ClearVillage() {
  m_tBuildingMap.clear();
  m_tSectionTable.clear();
}

std::optional<GridPath> CGameVillage::CreatePath(Point from, Point to, FindType type, int blockFlag, bool useWeights) {
  return CClientAvatar::Instance().GetVillage().CreatePath(from, to, type, blockFlag, useWeights);
}

void CGameVillage::AddBuilding(CGameBuilding& building) { enter(m_tBuildingMap[building.GetBuildingType()], building); }

void CGameVillage::RemoveBuilding(CGameBuilding& building) {
  const auto ofKind = m_tBuildingMap.find(building.GetBuildingType());
  if (ofKind != m_tBuildingMap.end()) std::erase(ofKind->second, &building);
  leaveSection(building);
}

void CGameVillage::leaveSection(CGameBuilding& building) {
  // With no position set there is no cell to leave.
  if (const auto& place = building.position.Get()) std::erase(m_tSectionTable[cellAt(place->tile)], &building);
}

void CGameVillage::MoveBuildingTo(CGameBuilding& building, Point tile, bool initial) {
  if (initial) AddBuilding(building);
  // Leaving comes first: for a move within one cell, the reverse order would erase the entry just
  // made.
  leaveSection(building);
  enter(m_tSectionTable[cellAt(tile)], building);
}

std::optional<CGameVillage::Buildings> CGameVillage::GetBuildingsOf(BuildingKind kind) const {
  const auto ofKind = m_tBuildingMap.find(kind);
  // A kind whose last building was removed yields an empty list, not an absent one.
  return ofKind == m_tBuildingMap.end() ? std::nullopt : std::optional(ofKind->second);
}

std::optional<CGameVillage::Buildings> CGameVillage::QueryGameBuildings(int top, int left, int right,
                                                                        int bottom) const {
  if (top > m_nGridHeight || left > m_nGridWidth || right < 0 || bottom < 0) return std::nullopt;
  Buildings found;
  // Clamped to the grid: top -3 and bottom 2 start at row 0.
  for (int y = std::max(top, 0); y <= std::min(bottom, m_nGridHeight); ++y) {
    for (int x = std::max(left, 0); x <= std::min(right, m_nGridWidth); ++x) {
      const auto section = m_tSectionTable.find({x, y});
      if (section != m_tSectionTable.end()) std::ranges::copy(section->second, std::back_inserter(found));
    }
  }
  return found;
}

std::optional<CGameVillage::Buildings> CGameVillage::QueryGridBuildings(GridCell tile) const {
  return IndexError(tile) ? std::nullopt : QueryGameBuildings(tile.y, tile.x, tile.x, tile.y);
}

bool CGameVillage::IndexError(GridCell tile) const {
  return tile.x < 0 || tile.y < 0 || tile.x >= m_nGridWidth || tile.y >= m_nGridHeight;
}

}  // namespace stockade
