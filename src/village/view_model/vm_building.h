// The view of a building, wall, trap, obstacle, tombstone or decoration. Each base holds one subject; what touches
// several of them stands here.
#pragma once

#include <functional>
#include <memory>

#include "village/view_model/building/building_bubble.h"
#include "village/view_model/building/building_handles.h"
#include "village/view_model/building/building_picture.h"
#include "village/view_model/building/building_signs.h"
#include "village/view_model/building/camp_chatter.h"
#include "village/view_model/building/guard_post.h"
#include "village/view_model/building/troop_request.h"
#include "village/view_model/health_bar.h"
#include "village/view_model/vm_base.h"

namespace stockade {

class vm_building_t : public vm_base_t,
                      private ShownBuilding,
                      public BuildingPicture,
                      public BuildingSigns,
                      public BuildingBubble,
                      public BuildingHandles,
                      public GuardPost,
                      public TroopRequest,
                      public CampChatter {
 public:
  // Shows the row of the record's `buildingId`, in the normal state. The caller adds its node to a layer that shares
  // the space of the other two.
  vm_building_t(ObjDataPtr record, Node& infoNode, Node& floorNode);
  ~vm_building_t() override;

  const BuildingRow& config() const { return row; }
  // Redraws it for the row that its record names now, or for a copy of that row with other art.
  void refreshToNextLevel();
  void refreshToNextLevel(const BuildingRow& newRow);

  // Of the footprint's top corner. A raised building is drawn in front of all others.
  void setPosition(Point pixel, bool raise = false);
  Point position() const { return site.position(); }

  // The player's hands.
  void setSelected(bool selected);
  bool isSelected() const { return selected; }
  void setMoveBegin();
  void setMoveEnd();
  void addClickDust();
  void removeClickDust();

  // Works, with their total and their remaining seconds. Each does nothing when its state is showing already.
  ObjectState status() const { return state; }
  void setStatusNormal(bool force = false);
  void setStatusConstruction(double total, double left);
  void setStatusUpgrade(double total, double left);
  // Deselects it and plays its fall, if it has one; then calls back, which may be at once.
  void ObstacleRemove(std::function<void()> done);

  // A wall joins its neighbours at x - 1 and y - 1.
  void setSide(bool towardsX, bool towardsY);
  void addSide(bool towardsX, bool towardsY) { setSide(m_nWallSideX || towardsX, m_nWallSideY || towardsY); }
  void removeSide(bool towardsX, bool towardsY) { setSide(m_nWallSideX && !towardsX, m_nWallSideY && !towardsY); }

  // Brings the fill level, and a storage's "Full", in line with the record.
  void refreshCapacityShow();
  void addBoostEffect();
  void removeBoostEffect();
  // Arms a used trap again, if the player can pay for that, and answers the price. It sends nothing.
  std::optional<Cost> payForRecovery();
  void undoRecovery(Cost paid);
  // Pays, and then asks the server for automatic recovery.
  void updateRecoverState();
  // Clears every tombstone of the current map and credits their gold. The caller has sent the request.
  static void showCleanTombstone();

  // Only a collector has a collect bubble.
  virtual void setCollectIconVisible(bool /*visible*/) {}
  virtual void setShow() {}
  virtual void doCollect(bool /*showAnimation*/, int /*amount*/) {}

  // Battle.
  void beHurt(double damage, bool isEnemy = false) override;
  void showBloodAndAutoFadeOut(double percent, bool isEnemy = false) override;
  void attack(std::optional<Point> aimPixel, bool keepAttacking = false) override;
  // Only storages and collectors show it.
  virtual void resourceBeRobbed(CostType /*resource*/, int /*amount*/) {}
  // A trap is released at once. Any other building explodes and leaves its ruin.
  void die();
  // Null until the first hit.
  const HealthBar* healthBar() const { return bloodProgress_.get(); }

 private:
  void onNodeCleanup() override;
  void enterState(ObjectState newState);
  bool startWorks(ObjectState works);
  void showNormal();
  EffectId playOnSite(std::string_view effect, Point at, int z);

  bool m_nWallSideX = false;
  bool m_nWallSideY = false;
  EffectId m_nClickDustId = kNoEffect;
  EffectId m_nBoostEffId = kNoEffect;
  int m_nAttackTimes = 0;
  Weak<HealthBar> bloodProgress_;
};

// The view that suits the sub type of the record's row.
std::unique_ptr<vm_building_t> makeBuildingView(ObjDataPtr record, Node& infoNode, Node& floorNode);

}  // namespace stockade
