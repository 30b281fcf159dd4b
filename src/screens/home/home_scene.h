// The scene of a village at peace: the player's own, or one that is visited. It is built from global::homeData.
#pragma once

#include <memory>
#include <optional>

#include "engine/graphics/frame_cache.h"
#include "screens/map/map_scene.h"
#include "village/ai/train_waiting_list.h"

namespace stockade {

class Purchase;

class ui_home_t final : public ui_game_layer_base_t {
 public:
  static inline Weak<ui_home_t> g_home;

  ui_home_t();
  ~ui_home_t() override;

 private:
  void onBecomeCurrent() override;
  bool useTouchMove(Point touch, Point previous) override;
  void useTouchEnd(Point touch) override;
  void onCleanup() override;

  void tapAt(Point touch);

  // Both only in the player's own village.
  std::unique_ptr<Purchase> purchase_;
  std::optional<TrainWaitingList> trainQueue_;

  bool isMovingBuilding_ = false;
  // The pages of the screens that the HUD opens, read while the village is in sight, and dropped with it.
  FrameCache::PagesAhead screenPages_;
};

}  // namespace stockade
