// The land and grid cases: the map machinery alone, with no server. The grid case draws a small tile grid; the land
// case lays out a walled village that can be dragged and zoomed, and answers a tap with a path query in the log.
#pragma once

#include <optional>
#include <span>

#include "village/land/land.h"
#include "village/older/replay_data_orgnizer.h"
#include "widgets/animation/scale_container.h"
#include "widgets/bases/layer_base.h"

namespace stockade {

class test_grids_t final : public layer_base_t {
 public:
  static constexpr int kSide = 10;
  static constexpr Size kTile{56, 42};
  static constexpr GridCell kHoleAt{1, 1};
  static constexpr int kHoleSide = 2;

  test_grids_t();

  // The tiles drawn.
  std::size_t tileCount() const;

 private:
  Node& tiles_;
};

class test_land_t final : public layer_base_t {
 public:
  static constexpr double kMapScale = 0.5;
  static constexpr GridCell kPathFrom{10, 11};  // In half-tile cells.
  static constexpr GridCell kPathTo{10, 13};

  test_land_t();

  land_t& land() const { return land_; }
  scale_container_t& scaleContainer() { return scaleContainer_; }

  void add_buildings_for_barbarian();
  void addDefendBuildingsForTest();
  obj_t& addObject(int id, int buildingId, int tileX, int tileY);
  void sendArmy(std::span<const Touch> touches, int armyId);
  void sendHealer(std::span<const Touch> touches);

 private:
  void touchesBegan(std::span<const Touch> touches) override;
  void touchesMoved(std::span<const Touch> touches) override;
  void touchesEnded(std::span<const Touch> touches) override;
  bool wheelTurned(const Wheel& wheel) override;

  void logPath();

  land_t& land_;
  scale_container_t scaleContainer_;
  replay_data_orgnizer_t recorder_;
  int maxTouchCount_ = 0;
  int curTouchCount_ = 0;
};

// Never a tap again until all fingers are up.
inline constexpr int kDraggedTouchCount = 10000;

}  // namespace stockade
