#include "village/presentation/game_state_control.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "foundation/diagnostics/log.h"
#include "logic/battle/recorder.h"
#include "logic/objects/building.h"
#include "logic/objects/hero.h"
#include "logic/skills/skill_data.h"
#include "session/battle/client_simulation.h"
#include "session/state.h"
#include "village/factory/map_spawner.h"
#include "village/factory/obj_factory.h"
#include "village/land/land.h"
#include "village/land/listeners.h"
#include "village/presentation/building/friend_help.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/game_character.h"
#include "village/presentation/game_hero.h"
#include "village/presentation/hero/clan_hero_list.h"
#include "village/presentation/projectile.h"
#include "widgets/bases/scenes.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

constexpr std::array<Point, 5> kShakeOffsets{{{4, 3}, {4, -3.5}, {-3, 4.7}, {-3, -2.4}, {0.6, -3.9}}};
constexpr double kShakeFrames = 0.3 * ONE_SECOND_FRAMES;

constexpr int kKillBanners = 2;
constexpr Point kKillBannerAt = kBoard.at(0.5, 0.7);
constexpr int kKillBannerZ = 100;
// How long the home's objects wait under a window that hides the whole board.
constexpr double kCoveredStep = 0.5;

using MapScene = Listeners<MapSceneListener>;

auto& idleAvatar = perRun<std::unique_ptr<CLogicAvatar>>();
auto& turnToTalk = perRun<TalkWindow>();
// The frame of the running shake, absent at rest. It is the run's and not a map's: a blow that lands as a map closes,
// the last one of a raid, still shakes the next map to its end.
auto& shakeFrame = perRun<std::optional<int>>();

// A raid draws from a generator of its own, seeded alike every time, and not from the one that the screens share: so
// the defending heroes stroll as the server's fight of the raid has them stroll. A replay needs none: its defending
// heroes come in with its drops, at war, and never stroll, so nothing in its battle draws.
SimulationServices servicesFor(VillageMode mode, UnitSpawner* spawner) {
  SimulationServices services = clientServices(spawner);
  if (mode == VILLAGEMODE_BATTLE) services.random = nullptr;
  return services;
}

template <class Presentation>
std::unique_ptr<CGameObject> makePresentation(obj_t& obj) {
  return std::make_unique<Presentation>(obj);
}

}  // namespace

CGameStateControl::CGameStateControl(land_t& land, VillageMode mode, const battleData* battle)
    : m_oGameLand(land),
      spawner_(std::make_unique<MapSpawner>(land)),
      m_oLogicAvatar(battle, mode, servicesFor(mode, spawner_.get())),
      projectiles_(std::make_unique<Projectiles>(*this)),
      m_oClanHeroListMgr(std::make_unique<CGameClanHeroListMgr>()),
      friendHelp_(std::make_unique<FriendHelp>(land)) {
  m_oLogicAvatar.GetVillage().SetListener(this);
  m_oGameVillage.InitVillage(MAP_WIDTH_IN_GRASS, MAP_HEIGHT_IN_GRASS);
  m_oObjectMgr.RegisterObjectCreateFunction(GAMECHARACTER, makePresentation<CGameCharacter>);
  m_oObjectMgr.RegisterObjectCreateFunction(GAMEBUILDING, makePresentation<CGameBuilding>);
  m_oObjectMgr.RegisterObjectCreateFunction(GAMEHERO, makePresentation<CGameHero>);
}

CGameStateControl::~CGameStateControl() = default;

CGameStateControl& CGameStateControl::Instance() {
  const land_t* land = land_t::current();
  require(land, "no map is shown");
  return land->control();
}

void CGameStateControl::Update(double frameTime) {
  if (!m_bStopAIRunloop) {
    // While a window hides the home, its objects are stepped only now and then, with the time they missed, so that
    // works, queues and yields keep the server's clock: what the window offers, such as storages to fill, is priced
    // by the works that have ended meanwhile, as they have on the server.
    if (m_oGameLand.isOnWar()) {
      m_oObjectMgr.Tick(frameTime);
    } else {
      coveredSeconds_ += homeClock_.frame(frameTime);
      if (!m_oGameLand.isCovered() || coveredSeconds_ >= kCoveredStep)
        m_oObjectMgr.Tick(std::exchange(coveredSeconds_, 0));
    }
    // A replay stops where its raid ended; its scene's clock tells the end.
    m_oLogicAvatar.StepFrame();
  }
  projectiles_->Update();
  noticeBattleEnd();
  stepShake();
  m_oGraphicMgr.Tick();
}

void CGameStateControl::noticeBattleEnd() {
  if (!m_oGameLand.isOnWar() || m_bBattleHasEnd || !m_oLogicAvatar.IsBattleEnd()) return;
  m_bStopAIRunloop = m_bBattleHasEnd = true;
  m_oGameLand.battleEndWithWin({.started = m_oLogicAvatar.IsBattleStarted(),
                                .won = GetBattleRecorder().BattleIsWin(),
                                .recordStarted = m_oLogicAvatar.IsBattleRecordStarted(),
                                .timedOut = m_oLogicAvatar.IsBattleTimeout()});
}

void CGameStateControl::StopCurrentBattle(bool timeout, bool userStop) {
  m_bStopAIRunloop = true;
  m_oLogicAvatar.StopCurrentBattle(timeout, userStop);
}

void CGameStateControl::Clear() {
  projectiles_->Clear();
  m_oObjectMgr.DeleteAllObjects();
  m_oGraphicMgr.DeleteAllObjects();
}

CProjectile* CGameStateControl::CreateProjectile(int, int casterId, int targetId, const SkillData& skill,
                                                 double flightTime) {
  return projectiles_->CreateProjectile(casterId, targetId, skill, flightTime);
}

void CGameStateControl::CreateSkillEffect(int, int casterId, int targetId, const SkillData& skill) {
  projectiles_->CreateSkillEffect(casterId, targetId, skill);
}

CGameHero* CGameStateControl::GetMyHero() {
  const CLogicHero* hero = m_oLogicAvatar.GetVillage().GetMyHero();
  if (!hero) return nullptr;
  const CGameObject* shown = presentationOf(*hero);
  require(shown, "the player's hero is not shown");
  return &shown->obj().hero();
}

void CGameStateControl::RefreshHeroStation() {
  for (obj_t* station : m_oGameLand.objects().getBuildingsByType(HERO_STATION)) station->refreshHeroStation();
}

void CGameStateControl::ReleaseHeroByType(int belongType) {
  const CLogicHero* hero = m_oLogicAvatar.GetVillage().GetHeroByBelongType(belongType);
  if (!hero) return;
  presentationOf(*hero)->Release();
  obj_t* station = m_oGameLand.objects().getBuildingById(hero->GetServerData().HeroBuildingId);
  if (!station) return;
  m_oGameLand.objects().removeBuilding(*station);
  station->gameObj().Release();
}

TalkWindow& CGameStateControl::talkWindow() { return turnToTalk; }

Node* CGameStateControl::skyNode() { return &m_oGameLand.skyNode(); }

void CGameStateControl::ShakeScreen() {
  shakeFrame = 0;
  MapScene::notify(&MapSceneListener::reset_shake);
}

void CGameStateControl::stepShake() {
  if (!shakeFrame) return;
  if (*shakeFrame > kShakeFrames) {
    shakeFrame.reset();
    MapScene::notify(&MapSceneListener::reset_shake);
  } else {
    MapScene::notify(&MapSceneListener::shake, kShakeOffsets[(*shakeFrame)++ % kShakeOffsets.size()]);
  }
}

// The simulation cannot reach the map, so the tips of the storages that show the change are refreshed from here.
void CGameStateControl::OnResourceChange(CostType resource, int stored, int capacity) {
  cclog("resource {}: {} of {}", static_cast<int>(resource), stored, capacity);
  m_oGameLand.housing().changeCapacityTipsByType(CLogicVillage::GetResourceSubType(resource));
}

void CGameStateControl::OnPosSkill(int, Point tile, const SkillData& skill) {
  if (skill.m_sSpellEffect.empty()) return;
  playEffect(skill.m_sSpellEffect, nullptr, m_oGameLand.grids().tileToPixelCoords(tile));
}

void CGameStateControl::OnCreateGraphiObj(CLogicCharacter& unit, Point tile, bool isEnemy) {
  if (isEnemy) audio::playeBattleEffect(audio::ClanEnterBattle);
  if (unit.IsDonate() && unit.IsEnemy()) {
    Listeners<BattleSceneListener>::notify(&BattleSceneListener::addLostArmy, unit.GetType(), false,
                                           unit.GetLogicData().lv);
  }
  m_oGameLand.objects().addSoldierAtTile(obj_factory::createSoldierAtBattleByLogic(m_oGameLand, unit), tile, true);
}

void CGameStateControl::addAimAtTile(Point tile) { m_oGameLand.ground().addAimAtTile(tile); }

void CGameStateControl::OnKillDefHero() {
  m_nKillDefHero = std::min(m_nKillDefHero + 1, kKillBanners);
  playEffect(fmt::format("killhero_{}", m_nKillDefHero), &nowSceneObj(), kKillBannerAt, kKillBannerZ);
}

void CGameStateControl::OnCommandPreExcute(CCommand& command) { cclog("command {} starts", command.GetId()); }

void CGameStateControl::OnCommandTick(CCommand& command) { cclog("command {} goes on", command.GetId()); }

void CGameStateControl::OnCommandExcuted(CCommand& command) { cclog("command {} done", command.GetId()); }

void CGameStateControl::OnCommandFailed(int commandId, const std::string& error) {
  cclog("command {} failed: {}", commandId, error);
}

CLogicAvatar* CClientAvatar::GetInstance() {
  const land_t* land = land_t::current();
  return land ? &land->avatar() : nullptr;
}

CLogicAvatar& CClientAvatar::Instance() {
  if (CLogicAvatar* shown = GetInstance()) return *shown;
  if (!idleAvatar) idleAvatar = std::make_unique<CLogicAvatar>();
  return *idleAvatar;
}

}  // namespace stockade
