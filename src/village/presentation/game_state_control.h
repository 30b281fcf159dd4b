// Owns the simulation of one map and everything that shows it, and steps them in a fixed order each frame.
#pragma once

#include <memory>

#include "foundation/objects/commands.h"
#include "foundation/objects/object_manager.h"
#include "logic/avatar.h"
#include "logic/village.h"
#include "village/presentation/game_object.h"
#include "village/presentation/game_village.h"
#include "village/presentation/home_clock.h"
#include "village/presentation/talk_window.h"
#include "widgets/effects/graphic_object_manager.h"

namespace stockade {

class CGameClanHeroListMgr;
class CGameHero;
class CProjectile;
class FriendHelp;
class Projectiles;

// The kinds of presentation object, under which the presentation control files their creation functions.
enum PresentationKind : int {
  GAMECHARACTER = 1,
  GAMEBUILDING = 2,
  GAMEHERO = 3,
};
using PresentationObjectManager = CGameObjectManager<CGameObject, obj_t&>;

class CGameStateControl final : public CLogicVillageListener, public CCommandManagerListener, public EffectStage {
 public:
  CGameStateControl(land_t& land, VillageMode mode, const battleData* battle);
  ~CGameStateControl() override;

  // That of land_t::current(); a ScriptError without a map.
  static CGameStateControl& Instance();

  // Presentation objects, logic clock, projectiles, the battle's end, shake, effects. The first two stand still once
  // the battle has stopped. At home the presentation objects get the time the clock has moved (HomeClock).
  void Update(double frameTime);
  // The end is reported with the next frame when either flag is set.
  void StopCurrentBattle(bool timeout = false, bool userStop = false);
  // Releases every projectile, presentation object and effect.
  void Clear();

  land_t& GetOldLand() const { return m_oGameLand; }
  CLogicAvatar& avatar() { return m_oLogicAvatar; }
  CBattleRecorder& GetBattleRecorder() { return m_oLogicAvatar.GetBattleRecorder(); }
  // By the ids of their logic objects; made by kind (PresentationKind) from their map object.
  PresentationObjectManager& GetGameObjectManager() { return m_oObjectMgr; }
  CGraphicObjectManager& GetGraphicObjectManager() { return m_oGraphicMgr; }
  CGameVillage& GetGameVillage() { return m_oGameVillage; }
  CGameClanHeroListMgr& GetClanHeroListMgr() { return *m_oClanHeroListMgr; }
  FriendHelp& friendHelp() { return *friendHelp_; }
  // Shared by the maps of one run: a new map keeps the turn that was open.
  static TalkWindow& talkWindow();

  // Null when there is nothing to show. The flight time is in nominal seconds.
  CProjectile* CreateProjectile(int skillId, int casterId, int targetId, const SkillData& skill, double flightTime);
  void CreateSkillEffect(int skillId, int casterId, int targetId, const SkillData& skill);

  // The village's own hero of belong type HERO_SELF, or null.
  CGameHero* GetMyHero();
  void RefreshHeroStation();
  // Takes that hero and its station off the map.
  void ReleaseHeroByType(int belongType);

  Node* skyNode() override;
  void ShakeScreen() override;

  void OnResourceChange(CostType resource, int stored, int capacity) override;
  void OnPosSkill(int skillId, Point tile, const SkillData& skill) override;
  void OnCreateGraphiObj(CLogicCharacter& unit, Point tile, bool isEnemy) override;
  void addAimAtTile(Point tile) override;
  void OnKillDefHero() override;
  // Each stage of a command is logged; no map's command manager has listeners yet.
  void OnCommandPreExcute(CCommand& command) override;
  void OnCommandTick(CCommand& command) override;
  void OnCommandExcuted(CCommand& command) override;
  void OnCommandFailed(int commandId, const std::string& error) override;

 private:
  void noticeBattleEnd();
  void stepShake();

  land_t& m_oGameLand;
  std::unique_ptr<UnitSpawner> spawner_;
  CLogicAvatar m_oLogicAvatar;
  CGraphicObjectManager m_oGraphicMgr;
  PresentationObjectManager m_oObjectMgr;
  CGameVillage m_oGameVillage;
  std::unique_ptr<Projectiles> projectiles_;
  std::unique_ptr<CGameClanHeroListMgr> m_oClanHeroListMgr;
  std::unique_ptr<FriendHelp> friendHelp_;
  HomeClock homeClock_;
  double coveredSeconds_ = 0;  // Home time that went by under a window that hides the whole board.

  bool m_bStopAIRunloop = false;
  bool m_bBattleHasEnd = false;
  int m_nKillDefHero = 0;
};

// The simulation of the map that is shown, for screens and handlers.
namespace CClientAvatar {

// Null without a map.
CLogicAvatar* GetInstance();
// Without a map, an empty home that nothing drives.
CLogicAvatar& Instance();

}  // namespace CClientAvatar
}  // namespace stockade
