// The base of every scene that shows a village: the ground, the map on it, and the touches that pan and zoom them.
#pragma once

#include <span>

#include "foundation/constants/world.h"
#include "village/land/listeners.h"
#include "widgets/animation/scale_container.h"
#include "widgets/bases/layer_base.h"

namespace stockade {

class land_t;
struct battleData;

// A subclass fills land() in its constructor, and adds its HUD to itself.
class ui_game_layer_base_t : public layer_base_t, private MapSceneListener {
 public:
  // The newest map scene, until its cleanup. Its map is land_t::current().
  static inline Weak<ui_game_layer_base_t> g_layer;

  // `battle` is read only here.
  explicit ui_game_layer_base_t(VillageMode mode, const battleData* battle = nullptr);

  // Takes the place of the current scene. The curtain calls it.
  void becomeCurrent();

  land_t& land() const { return land_; }
  scale_container_t& scaleContainer() { return scaleContainer_; }
  double getScale() const override { return ground_.scaleY(); }
  void bringToCentre(Point world) override;
  // For a zoom in steps of its own, the wheel's notches or the curtain's frames: the container refuses a scale at which
  // the map would be narrower than the board, so a step that passes the widest view ends on it, or the wheel would
  // stop a notch short of it from almost every zoom. A pinch asks the container as it is.
  void zoomTo(Point about, double scale);

 protected:
  // nowSceneObj() is this scene now, as it was not in the constructor: the time for tips, dialogs and screens.
  virtual void onBecomeCurrent() {}

  // A finger has gone down, be it the first or not.
  virtual void useTouchBegin(Point /*touch*/) {}
  // One finger has moved. True takes the move, and the map stays where it is.
  virtual bool useTouchMove(Point /*touch*/, Point /*previous*/) { return false; }
  // The last finger has left.
  virtual void useTouchEnd(Point /*touch*/) {}

  // Both hold from the first move until useTouchEnd has returned.
  bool isTouchMoved() const { return gesture_.moved; }
  bool isScaled() const { return gesture_.pinched; }
  int curTouchCount() const { return curTouchCount_; }

  // An override calls this one.
  void onCleanup() override;

 private:
  // What has happened since all fingers were last up.
  struct Gesture {
    bool moved = false;
    bool dragged = false;  // By one finger, with no pinch after it.
    bool pinched = false;
  };
  struct DragStep {
    Point at;
    double time = 0;
  };

  void touchesBegan(std::span<const Touch> touches) final;
  void touchesMoved(std::span<const Touch> touches) final;
  void touchesEnded(std::span<const Touch> touches) final;
  void touchesCancelled(std::span<const Touch> touches) final { touchesEnded(touches); }
  bool wheelTurned(const Wheel& wheel) final;

  void shake(Point offset) final { scaleContainer_.shake(offset); }
  void reset_shake() final { scaleContainer_.reset_shake(); }

  void addMineEntrance();
  bool isJitter(const Touch& touch) const;
  void drag(const Touch& touch);
  void pinch(const Touch& first, const Touch& second);

  Node& ground_;
  land_t& land_;
  scale_container_t scaleContainer_;

  int curTouchCount_ = 0;
  bool m_bOnBegin = false;  // A finger is down, and no move has been accepted since.
  Gesture gesture_;
  DragStep step_;
  DragStep stepBefore_;
};

// The small screen of the one kind of phone starts closer to the map, and zooms further behind the curtain.
bool hasSmallScreen();

}  // namespace stockade
