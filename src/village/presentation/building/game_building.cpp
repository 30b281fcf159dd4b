/*
 * Connects a logic building to its view. At home Tick moves the work and the AI on in steps; in
 * war a callback on the sprite moves only guns and air traps, while the simulation runs by itself
 * and its events arrive through the overridden handlers. A new `position` flows on to the world
 * position, the village and the logic building. Whether the game releases the building or its view
 * goes first, it ends out of the village and expired.
 */
#include "village/presentation/building/game_building.h"

#include "foundation/random.h"
#include "logic/battle/recorder.h"
#include "logic/components/air_trap.h"
#include "logic/objects/hero.h"
#include "session/battle/campaign.h"
#include "village/ai/ai_base.h"
#include "village/land/land.h"
#include "village/presentation/game_state_control.h"
#include "village/presentation/projectile.h"
#include "village/view_model/vm_building.h"
#include "widgets/bases/scenes.h"

namespace stockade {
namespace {

// Seconds that a gun takes to turn.
constexpr double kAimSeconds = 0.25;
constexpr double kIdleTurnSeconds = 0.3;
// An idle gun looks at a tile up to this far along either axis.
constexpr int kIdleAimReach = 40;

constexpr int kBannerZ = 100;
constexpr double kExperienceFlightSeconds = 2;

// A campaign stage that was fought before gives nothing, nor does the arena; other battles do.
bool grantsExperience(const CBattleRecorder& recorder) {
  const auto* stage = std::get_if<pveProgressItem>(&global::tNowPVEBattleData);
  const bool wasFoughtBefore = recorder.GetBattleMode() == BATTLE_MODE_PVE && stage && stage->pveTimes > 0;
  return !wasFoughtBefore && recorder.GetBattleMode() != BATTLE_MODE_ARENA;
}

}  // namespace

CGameBuilding::CGameBuilding(obj_t& obj)
    : CGameObject(obj),
      BuildingWorks(*this, obj),
      isBigGun_(IsBigGun()),
      isAirTrap_(IsAirTrap()),
      isArmyCamp_(obj.is(ARMYCAMP_TYPE)) {
  position.Watch<&CGameBuilding::OnPositionChange>(*this);
  obj.vm().whenReleased(lifetime_.guard([this] {
    viewReleased_ = true;
    OnVMRelease();
  }));
  oldInit();
  // A hidden building shows at once if it is under a work or stands on the player's own map;
  // elsewhere it waits for its first attack.
  m_bVisible = !obj.configData->hidden || obj.data().is_building != STATE_NORMAL || land().isOwnHome();
  obj.vm().getSpriteNode().setVisible(m_bVisible);
}

BuildingKind CGameBuilding::GetBuildingType() const { return obj().configData->type; }

BuildingSubType CGameBuilding::GetBuildingSubType() const { return obj().configData->sub_type; }

Size CGameBuilding::GetBuildingSize() const { return obj().footprint().size(); }

Size CGameBuilding::GetBlockSize() const { return obj().getOccupiedAera().size(); }

bool CGameBuilding::IsBigGun() const {
  return obj().is(CANNON_TYPE) || obj().is(BOW_AIR_TYPE) || obj().is(BOW_ANY_TYPE);
}

bool CGameBuilding::IsAirTrap() const {
  return obj().is(AIR_TRAP_TYPE) || obj().is(MAGA_AIR_TRAP_TYPE) || obj().is(AIR_HUMAN_BOMB);
}

double CGameBuilding::GetOffsetY() const {
  if (obj().is(WALL_TYPE)) return 0;
  return (obj().is(ARMYCAMP_TYPE) ? 2 : 0.8) * GRASS_CELL_HEIGHT;
}

void CGameBuilding::CreateLogicObject() {
  if (m_oLogicObject) return;
  m_oLogicObject = &land().avatar().createBuilding(obj().record());
  m_oLogicObject->SetObjectStateListener(this);
  if (m_oLogicObject->hasHitpoints()) obj().vm().setHp(m_oLogicObject->GetMaxHp()->GetValue(), m_oLogicObject->GetHp());

  if (!land().isOnWar()) {
    // The constructor may have restored a work before there was a logic building to tell, so it is
    // told now.
    if (isBuilding()) m_oLogicObject->StartConstruction(GetBuildingState() == STATE_CONSTRUCTION);
  } else if (IsBigGun() || IsAirTrap()) {
    // In a raid only what turns or flies has a step: the simulation runs the works there, and nothing else of a
    // building moves. Made with the logic building, which is made once, the callback is never made twice.
    m_oTick = obj().vm().getSpriteNode().everyFrame([this](double frameTime) { Tick(frameTime); });
  }
}

// Does nothing until both the logic building and a position exist.
void CGameBuilding::FlushToPosition() {
  if (m_oLogicObject && position.Get()) m_oLogicObject->SetGridPosition(position.Get()->tile, true);
}

void CGameBuilding::OnPositionChange(const Placement& place) {
  world_position.Set(land().grids().tileToPixelCoords(place.tile));
  GetAvatar().GetGameVillage().MoveBuildingTo(*this, place.tile, place.initial);
  if (m_oLogicObject) m_oLogicObject->SetGridPosition(place.tile, place.initial);
}

// False in war, where the callback made in CreateLogicObject calls Tick instead, and a second
// caller would double each step.
bool CGameBuilding::IsNeedTick() const { return !land().isOnWar() && !obj().is(BUILDING_TYPE_TOMB); }

void CGameBuilding::Tick(double frameTime) {
  if (obj().isGone() || m_bIsReleased) return;
  // In war a call stands for one simulated frame, however long the drawn frame took.
  const double seconds = land().isOnWar() ? 1.0 / ONE_SECOND_FRAMES : frameTime;
  if (isBigGun_ && isAlive()) TickGun(seconds);
  if (isAirTrap_ && isAlive()) TickAir(seconds);
  if (!land().isOnWar()) stepAtHome(seconds);
}

// A step is a second, and shorter under a boost, so a frame holds at most one; a frame that carries a stall
// (HomeClock) runs every step it owes, as the server has.
void CGameBuilding::stepAtHome(double seconds) {
  if (isArmyCamp_) obj().buildingView().updateSoldiersDlg(seconds);
  m_nPassedTime += seconds;
  // The length is read anew for each step, so a change of boost counts from the next one on, and a
  // release within a step ends the loop. At a boost of 4 a step is 0.25 seconds: 0.6 seconds run
  // two and leave 0.1.
  for (double step = 1 / obj().data().boostSpeed_; m_nPassedTime + kTimeSlack >= step && !m_bIsReleased;
       step = 1 / obj().data().boostSpeed_) {
    m_nPassedTime -= step;
    ai_base_t* ai = obj().ai();
    // The step in which a work ends is not given to the AI as well.
    if (advanceWork(step) || !ai) continue;
    if (isBuilding() && ai->state_ != GetBuildingState()) ai->setState(GetBuildingState());
    ai->step(step);
  }
}

// The direction is taken in pixels, from a muzzle raised by GetOffsetY above the centre, because
// the gun's angle is the one seen on the screen and not that of the tile grid.
void CGameBuilding::GunTo(Point tile, double seconds, bool isCombat) {
  const grids_t& grids = land().grids();
  const Point muzzle = grids.tileToPixelCoords(m_oLogicObject->GetCenterGridPosition()) + Point{0, GetOffsetY()};
  show(gun_.GunTo(grids.tileToPixelCoords(tile) - muzzle, seconds, isCombat));
}

void CGameBuilding::show(GunTurret::Motion motion) {
  if (motion.recoils) obj().buildingView().offsetGun(motion.recoilAngle);
  if (motion.turned) obj().buildingView().refreshGun(gun_.angle());
}

void CGameBuilding::TickGun(double seconds) {
  // A turn under way is finished first, and the idle clock stands still meanwhile. In war the gun
  // turns for targets alone.
  if (gun_.isTurning()) {
    show(gun_.turn(seconds));
  } else if (!land().isOnWar() && gun_.idle(seconds, m_oLogicObject->GetState() != OS_IDLE)) {
    const auto anywhere = [] { return static_cast<double>(sharedRandom().between(0, kIdleAimReach)); };
    GunTo({anywhere(), anywhere()}, kIdleTurnSeconds, false);
  }
}

void CGameBuilding::TickAir(double seconds) {
  auto* trap = m_oLogicObject->GetComponent<CLogicAirTrapComponent>();
  if (!trap) return;
  const auto pose = flight_.advance(trap->GetNewLine(), trap->GetMoveSpeed(), seconds);
  if (!pose) return;
  const grids_t& grids = land().grids();
  obj().buildingView().setPosition(grids.tileToPixelCoords(pose->tile) + Point{0, pose->height}, true);
  // The view follows the smoothed flight, but `world_position` follows the simulation, whose half
  // tiles are halved here: (31, 20) becomes tile (15.5, 10).
  world_position.Set(grids.tileToPixelCoords(m_oLogicObject->GetSubGridPosition() * 0.5));
}

void CGameBuilding::OnStateChanged(LogicState state, bool) {
  if (state == OS_DEAD) {
    if (obj().is(TOWNHALL_TYPE) || obj().is(GOBLIN_MAIN_BUILDING_TYPE)) ShowDestroyTownEff();
    obj().buildingView().die();
    land().objects().onObjDead(obj());
    land().ground().clearBuildingShadow(obj());
  } else if (state == OS_ATTACK && !std::exchange(m_bVisible, true)) {
    // The first attack raises the flag, so a hidden building is revealed once and later attacks
    // skip this.
    obj().vm().getSpriteNode().setVisible(true);
    land().ground().setBuildingGrass(obj(), true);
  }
}

void CGameBuilding::ShowDestroyTownEff() {
  const bool withExperience = grantsExperience(GetAvatar().GetBattleRecorder());
  playEffect(withExperience ? "destroy_city_exp" : "destroy_city", &nowSceneObj(), kBoard.at(0.5, 0.75), kBannerZ);

  const CLogicHero* hero = land().village().GetAtkHero();
  // The spark flies to the attacker's hero; without one only the banner effect plays.
  if (!withExperience || !hero) return;
  const SkillData spark{
      .m_nSpeed = 24, .m_tExtInfo = {.attack_res = std::string(kEffectKeyPrefix) + "town_hero_exp", .m_nHSpeed = 200}};
  CProjectile* flight =
      GetAvatar().CreateProjectile(kSingleTargetSkill, GetId(), hero->GetId(), spark, kExperienceFlightSeconds);
  if (flight) flight->Update();
}

void CGameBuilding::OnSetTarget(int targetId) {
  // A gun in mid-turn keeps its aim, and the new target is passed over.
  if (!IsBigGun() || gun_.isTurning()) return;
  if (const CLogicGameObject* target = land().avatar().GetGameObjectManager().GetObjectById(targetId)) {
    GunTo(target->GetCenterGridPosition(), kAimSeconds, true);
  }
}

void CGameBuilding::OnPreUseSkill(int, int, int targetId, const SkillData& skill) {
  const CGameObject* target = GetAvatar().GetGameObjectManager().GetObjectById(targetId);
  if (!target || !target->GetLogicObject()) return;
  obj().vm().attackWithTargetTileCoordinate(target->GetLogicObject()->GetCenterGridPosition(), skill.bKeepAttack);
  OnSetTarget(targetId);
}

void CGameBuilding::OnTakenDamage(double damage, int, std::string_view hurtEffect) {
  if (!hurtEffect.empty()) obj().vm().AddEffectToNode(hurtEffect);
  obj().vm().beHurt(damage, m_oLogicObject->IsEnemy());
}

void CGameBuilding::OnRobbedResource(CostType resource, int amount) {
  obj().buildingView().resourceBeRobbed(resource, amount);
}

void CGameBuilding::OnSetCollectIconVisible(bool visible) { obj().buildingView().setCollectIconVisible(visible); }

void CGameBuilding::OnShowCollectIcon() { obj().buildingView().setShow(); }

void CGameBuilding::refreshCapacityShow() { obj().buildingView().refreshCapacityShow(); }

void CGameBuilding::removeBoostEffect() { obj().buildingView().removeBoostEffect(); }

// The flag is set before anything else, so a call that comes back in through one of these steps
// does nothing.
void CGameBuilding::Release() {
  if (std::exchange(m_bIsReleased, true)) return;
  GetAvatar().GetGameVillage().RemoveBuilding(*this);
  // A battle's simulation buries its own dead, and must run the same with nobody watching.
  if (m_oLogicObject && !land().isOnWar()) {
    m_oLogicObject->ReleaseBlock();
    land().village().RemoveObject(*m_oLogicObject);
  }
  OnVMRelease();
}

// When the view goes first, its callback merely marks the loss and expires the object; the full
// release, which changes the village, waits until expiry is asked about.
bool CGameBuilding::IsExpired() {
  if (viewReleased_) Release();
  return CGameObject::IsExpired();
}

void CGameBuilding::OnVMRelease() {
  m_oTick.cancel();
  SetExpired();
}

}  // namespace stockade
