// Drags, zooms, glides and shakes the map, so that it always covers the board. Its callers feed it the touches.
#pragma once

#include <optional>

#include "engine/scene/node.h"

namespace stockade {

// Points are on the board. Once the map has been cleaned up, nothing here does anything.
class scale_container_t {
 public:
  static constexpr double maxScale = 5120.0 / 2731 * 1.2;

  // `frame` is the shape of the device's picture; on one wider than 4:3 the map is narrowed to make up for it.
  explicit scale_container_t(Node& map, Size frame = kBoard);
  scale_container_t(const scale_container_t&) = delete;
  scale_container_t& operator=(const scale_container_t&) = delete;
  ~scale_container_t() { stopMoveForward(); }

  // Run a zoom that takes time on a timer of this node, so that it ends with the map.
  Node& node() const { return *map_; }

  // Zooms about a point, until the map's vertical scale is `scale`.
  void doScale(Point about, double scale);
  void doDrag(Point current, Point previous);

  // Places the map so far from where it rests, and back.
  void shake(Point offset);
  void reset_shake();

  // Glides on at the speed of a drag's last step, which took `seconds`.
  void startMoveForward(Point current, Point previous, double seconds);
  void stopMoveForward() { glide_.cancel(); }
  bool gliding() const { return glide_.active(); }

  void setVisible(bool visible);
  bool getVisible() const { return map_ && map_->visible(); }

 private:
  Point getFixedPos(Point target) const;
  void restAt(Point position);
  void coverBoard(double scale);
  void glide(double seconds);

  Weak<Node> map_;
  Size frame_;
  bool isNodeWidthBigger_;
  Point speed_;
  Timer glide_;
  std::optional<Point> rest_;
};

}  // namespace stockade
