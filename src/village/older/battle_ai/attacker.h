// The base of the older AIs that attack: whom they may choose, and the timing of their blows.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "config/tables/army.h"
#include "village/ai/ai_base.h"
#include "village/older/battle_ai/battle_world.h"

namespace stockade {

class OlderBattle;

using TargetList = std::vector<obj_t*>;
// Targets that are about equally near, the nearest group first.
using TargetGroups = std::vector<TargetList>;

class ai_attacker_t : public ai_base_t {
 public:
  // Once it is linked to its map object.
  virtual void doInit() {}
  // Brings a unit's tile in line with its view, and runs the handler of the present state.
  void thinkAndDo(double interval);

  // One that searches asks the loop for its turn by setting the flag.
  virtual bool searches() const { return true; }
  virtual void findTarget() {}
  bool isFindingTarget_ = false;

  // These stay good after its death, for the shots that it has in the air.
  obj_t& self() const { return self_; }
  const ArmyRow& row() const { return *self_.armyConfig; }
  int get_army_id() const { return row().id; }
  // The units that it strikes: the other side's, or a healer's own.
  const ObjTable& targetSoldiers() const;

  // Null without one; it may have left the map since.
  obj_t* target() const { return target_; }
  bool is_favor_type(int type) const { return favours_.empty() || favours_.contains(type); }
  Favour favourFor(const obj_t& target) const;
  // Of the targets of a unit type: that of its favour, or 1.
  double get_favor_weight(int type) const;

  // Both list buildings before units. Favoured buildings count even for a unit that attacks nothing on the ground.
  TargetList getFavorFindTargetList(const TargetList& candidates) const;
  TargetList getNotFavorTargetList(const TargetList& candidates) const;
  // A target joins the group before it when it is no more than `tolerance` tiles further than that group's last.
  TargetGroups getGatherTargetList(TargetList targets, double tolerance) const;
  // The first of the most favoured among those that are `eligible`; or null.
  obj_t* getHighWieghtObj(const TargetList& group, const std::function<bool(const obj_t&)>& eligible) const;
  // For debugging: logs the targets of each group, nearest first, with their distances in tiles.
  void print_table(const TargetGroups& groups) const;

 protected:
  ai_attacker_t(OlderBattle& battle, obj_t& obj);

  bool isHealer() const { return row().damage < 0; }
  // The buildings and units of the side that it strikes.
  TargetList candidates() const;
  bool canReach(const obj_t& unit) const;
  static bool isExposed(const obj_t& building);

  // Forgets the target. The one pointer is both the target struck and the last choice of a search, and nothing asks
  // for the last choice once the unit is back in STATE_NORMAL: a search in that state follows whatever it finds.
  void changeTarget();
  void standStill();
  // Sets off for the target along a path in tiles.
  void walk(WayPath path);
  // The handler of STATE_MOVING: takes aim and attacks once the target is within reach, and answers whether it has
  // begun to.
  bool doMoving();
  // Swings at the point aimed at; the cycle under way goes on.
  void beginAttack();

  OlderBattle& battle_;
  obj_t* target_ = nullptr;

 private:
  void doAttacking(double interval);
  bool isWorthAttacking() const;
  bool isInReach() const;

  obj_t& self_;
  bool isRaider_;
  Favours favours_;
  std::optional<Point> curPosInPoints_;

  // Seconds since the attack under way began; without one the unit is ready for the next. A defence starts with its
  // first attack under way, so that it strikes as soon as it has a target.
  std::optional<double> attackedTime = 0;
  // Seconds gathered toward the end of the cycle, the step that begins an attack included. It goes on when the target
  // changes, so that no target is struck sooner than the cycle allows.
  double coolDownTime = 0;
  bool isAttackedOut = false;  // The blow of this cycle has gone out.
  // In pixels: where a unit's attacks swing, taken when it comes within reach.
  Point attackPos_{};
};

}  // namespace stockade
