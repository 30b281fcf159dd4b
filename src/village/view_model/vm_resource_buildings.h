// The views of the buildings that hold resources: they spill some when robbed, and a collector offers what it has made.
#pragma once

#include <map>

#include "village/view_model/vm_building.h"

namespace stockade {

// Of the bursts among the node's children.
inline constexpr int ROB_GOLD_PARTICLE_TAG = 1300;
inline constexpr int ROB_ELIXIR_PARTICLE_TAG = 1301;
inline constexpr int ROB_DARK_ELIXIR_PARTICLE_TAG = 1302;

// Storages and town halls.
class vm_res_storage_t : public vm_building_t {
 public:
  using vm_building_t::vm_building_t;

  // What is robbed while a burst of that resource plays feeds its next one.
  void resourceBeRobbed(CostType resource, int amount) override;

 protected:
  double burstLift_ = 0;  // Above the footprint's top corner.

 private:
  std::map<CostType, int> m_tBeRobbedResource;
};

// A tap on its bubble collects, through the presentation object of its owner.
class vm_res_maker_t final : public vm_res_storage_t {
 public:
  vm_res_maker_t(ObjDataPtr record, Node& infoNode, Node& floorNode);

  // Allowing the bubble does not show it; the next setShow does.
  void setCollectIconVisible(bool visible) override;
  void setShow() override;
  // Makes the bubble when there is none, allowed or not.
  void setFull();
  // Removes the bubble.
  void doCollect(bool showAnimation, int amount) override;

  // Red says that the storages are full. Returns whether the colour changed.
  bool changeCollectIcon(bool red);
  // Null while there is no bubble.
  Node* collectIcon() const { return collectIcon_.get(); }

 private:
  // Only where the player may collect: at home, or in a friend's village that may be helped.
  void createResIcon();
  void showResIcon() { changeCollectIcon(storageIsFull()); }
  bool storageIsFull() const;
  void collect();

  Production product_;
  bool collectIconVisible_ = true;
  Weak<Node> collectIcon_;
};

}  // namespace stockade
