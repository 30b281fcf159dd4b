// The base of the views: the part of a map object that draws it.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/scene/node.h"
#include "widgets/effects/graphic_obj.h"

namespace stockade {

class obj_t;

// A view shows until it is released: by RemoveFromParentAndCleanup, with the branch that holds its node, or by its own
// destruction. It stays safe to call afterwards. "Pixels" are those of the map's layers.
class vm_base_t {
 public:
  vm_base_t(const vm_base_t&) = delete;
  vm_base_t& operator=(const vm_base_t&) = delete;
  virtual ~vm_base_t() = default;

  Node& getSpriteNode() const { return *node_; }

  // The map object that holds this view. Null for a guard, and for a figure on a screen.
  void setOwner(obj_t& owner) { myOwner = &owner; }
  obj_t* owner() const { return myOwner; }

  static Point tileToPixelCoords(Point tile);
  static Point pixelToTileCoords(Point pixel);
  Point getTilePosition() const { return pixelToTileCoords(node_->position()); }
  // The node's centre, in the space of another node.
  Point getFightPos(const Node& space) const { return space.toLocal(node_->toWorld(node_->size().center())); }
  Point getAttackedPos(const Node& space) const { return getFightPos(space); }

  // The view's own copy of the hit points; the simulation's are the true ones.
  void setHp(double maximum, double current);
  double maxHp() const { return maxHp_; }
  double curHp() const { return curHp_; }
  // A negative damage heals. Once no hit points are left it does nothing.
  virtual void beHurt(double damage, bool isEnemy = false);
  virtual void showBloodAndAutoFadeOut(double /*percent*/, bool /*isEnemy*/ = false) {}

  // `special` makes a unit play its skill attack, and a building keep its attack running.
  virtual void attack(std::optional<Point> /*aimPixel*/, bool /*special*/ = false) {}
  void attackWithTargetTileCoordinate(Point tile, bool special = false) { attack(tileToPixelCoords(tile), special); }

  // The effect ends with the view at the latest.
  void AddEffect(EffectId id);
  // Plays an effect centred on the node, which ends with the view at the latest.
  EffectId AddEffectToNode(std::string_view effect, int z = 0);
  // Plays an effect that is not placed: each of its pictures stands at its own offset from the node's lower left
  // corner. It too ends with the view at the latest.
  EffectId AddEffectUnplaced(std::string_view effect);
  void RemoveEffectById(EffectId id);

  virtual void RemoveFromParentAndCleanup();
  bool IsReleased() const { return released_; }
  bool isRemoved() const { return released_; }
  // Tells the presentation object of the release, unless that comes from the view's destruction. Guard the callback.
  void whenReleased(std::function<void()> callback) { onReleased_ = std::move(callback); }

 protected:
  explicit vm_base_t(Ref<Node> node);

  // Takes away what the view has put outside its node.
  virtual void onNodeCleanup() {}
  // For the destructor of each class whose parts the node's callbacks use.
  void releaseSilently();

 private:
  void release();

  Ref<Node> node_;
  obj_t* myOwner = nullptr;
  double maxHp_ = 0;
  double curHp_ = 0;
  std::vector<EffectId> m_tEffect;
  std::function<void()> onReleased_;
  bool released_ = false;
  Lifetime lifetime_;
};

}  // namespace stockade
