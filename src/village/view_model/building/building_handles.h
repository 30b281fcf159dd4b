// What the player takes hold of a building by: its footprint's grass, arrows, range rings and buy buttons, and the
// tests that tell whether a touch meets it.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include "village/view_model/building/shown_building.h"

namespace stockade {

class BuildingPicture;

inline constexpr Color NORMAL_COLOR = COLOR_GREEN;
inline constexpr Color COLLISION_COLOR = COLOR_RED;

enum BuyAnswer : int { TAG_YES = 2000, TAG_NO = 2001 };

class BuildingHandles {
 public:
  // The footprint's grass, which shows while the building is dragged or bought.
  Node& gridsNode() const { return *gridsNode_; }
  void setCollision(bool colliding);
  bool isCollision() const { return isCollision_; }
  void setGrassNodeColor(Color color) { gridsNode_->setColor(color); }

  // Four arrows and the rings. What cannot be moved, or stands in another's village, gets neither.
  void createArrows();
  // Up is towards y - 1, and left towards x - 1.
  void addArrowsBySide(bool up, bool down, bool left, bool right);
  void removeArrows();
  void createRing();
  void removeRing();

  void createBuyOrNotButtons(std::function<void(BuyAnswer)> answer);
  void removeBuyOrNotButtons() { buyOrNotMenu_.remove(); }
  // Null while none show.
  const Node* buyOrNotButtons() const { return buyOrNotMenu_.get(); }

  // Touches are on the board, and the boxes grow as the map is zoomed out. The second is for the selected building:
  // it takes in the arrows, and a wide margin while the building is being bought.
  bool IsIntersect(Point touch) const;
  bool IsIntersectSelect(Point touch, bool isBuying) const;

 protected:
  BuildingHandles(const ShownBuilding& building, const BuildingPicture& picture);
  ~BuildingHandles() = default;

 private:
  bool canBeMoved() const;
  void addRing(Weak<Node>& ring, double radius, Color color);
  static std::optional<double> zoom();
  bool hits(Point touch, Rect box, double margin, double zoom) const;

  const ShownBuilding& building_;
  const BuildingPicture& picture_;
  Ref<Node> gridsNode_;
  Ref<Node> arrowsNode_;
  bool isCollision_ = false;
  std::array<Weak<Node>, 4> arrows_;
  Weak<Node> m_min_att_range;
  Weak<Node> att_range;
  Weak<Node> buyOrNotMenu_;
};

}  // namespace stockade
