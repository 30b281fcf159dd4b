// The presentation of one building, on any map. It follows its logic building, and at home drives its work and its AI.
#pragma once

#include "engine/actions/timer.h"
#include "foundation/listener.h"
#include "logic/objects/building.h"
#include "village/presentation/building/air_trap_flight.h"
#include "village/presentation/building/building_works.h"
#include "village/presentation/building/gun_turret.h"
#include "village/presentation/game_object.h"

namespace stockade {

class CGameHero;

class CGameBuilding final : public CGameObject, public BuildingWorks {
 public:
  explicit CGameBuilding(obj_t& obj);

  BuildingKind GetBuildingType() const;
  BuildingSubType GetBuildingSubType() const;
  // In tiles.
  Size GetBuildingSize() const;
  Size GetBlockSize() const;
  bool IsBigGun() const;
  bool IsAirTrap() const;
  // Pixels between the footprint's corner and the height at which shots leave and hit.
  double GetOffsetY() const;

  // Makes the logic building, unless there is one. A bought building gets it when its construction starts.
  void CreateLogicObject();
  void CreateLogicObjectHome() { CreateLogicObject(); }
  CLogicBuilding* GetLogicObject() const override { return m_oLogicObject; }
  // Enters the logic building into the village, where the building stands.
  void FlushToPosition();

  // Answers whether anything was collected. A touch collects only when the icon could show.
  bool CollectResource(bool isTouch = false);
  // For a tenth of the decoration's price.
  void sellDecos();
  // Switches a weapon to its other form.
  void Transform();
  // Asks the clan for troops, or resumes the cool-down at `seconds`. False when the castle cannot.
  bool startRequest(int seconds, bool isRequest);

  void LinkHero(const CGameHero& hero);
  // Null unless it is a hero station with a hero.
  CGameHero* GetLinkHero() const;

  bool IsNeedTick() const override;
  void Tick(double frameTime) override;
  void Release() override;
  bool IsExpired() override;
  bool ExpiresWhenAsked() const override { return true; }
  void OnVMRelease() override;

  void OnStateChanged(LogicState state, bool killedByEjector) override;
  void OnSetTarget(int targetId) override;
  void OnPreUseSkill(int skillId, int casterId, int targetId, const SkillData& skill) override;
  void OnTakenDamage(double damage, int casterId, std::string_view hurtEffect) override;
  // The fill levels follow the village's stock instead, through the map, since one store's change moves the others.
  void OnResourceChange(CostType, int, int) override {}
  void OnRobbedResource(CostType resource, int amount) override;
  void OnSetCollectIconVisible(bool visible) override;
  void OnShowCollectIcon() override;
  void OnCollectRefusedForRepair() override;
  void refreshCapacityShow() override;
  void removeBoostEffect() override;

  const GunTurret& gun() const { return gun_; }

 private:
  void OnPositionChange(const Placement& place);
  bool isAlive() const { return m_oLogicObject && !m_oLogicObject->IsExpired(); }
  void GunTo(Point tile, double seconds, bool isCombat);
  void show(GunTurret::Motion motion);
  void TickGun(double seconds);
  void TickAir(double seconds);
  void stepAtHome(double seconds);
  void ShowDestroyTownEff();

  CLogicBuilding* m_oLogicObject = nullptr;
  GunTurret gun_;
  AirTrapFlight flight_;
  Timer m_oTick;             // In war it steps itself, and so goes on after the battle has stopped.
  double m_nPassedTime = 0;  // Towards the next step at home.
  bool m_bVisible = true;
  bool m_bIsReleased = false;
  bool viewReleased_ = false;  // As the view tells, so that asking for expiry in every pass reads nothing else.
  // A building keeps its kind through its levels; known here, its tick at home need not read its row.
  bool isBigGun_ = false;
  bool isAirTrap_ = false;
  bool isArmyCamp_ = false;
  Lifetime lifetime_;
};

}  // namespace stockade
