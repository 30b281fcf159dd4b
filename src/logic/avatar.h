// The root of one simulation: a home village, a visit, a raid or a replay. It owns the logic clock and all it drives.
#pragma once

#include <memory>

#include "foundation/constants/world.h"
#include "foundation/objects/object_manager.h"
#include "foundation/random.h"
#include "foundation/time/second_ticker.h"
#include "foundation/time/ticker.h"
#include "logic/objects/game_object.h"
#include "logic/services.h"

namespace stockade {

class CBattleRecorder;
class CCommandManager;
class CLogicGlobalBuffManager;
class CLogicGroupManager;
class CLogicSkillManager;
class CLogicVillage;
struct battleData;

// One logic tick in nominal time, of which a second has 25 frames.
inline constexpr double kTickSeconds = 0.1;
inline constexpr double kTickMilliseconds = 100;
inline constexpr int kTicksPerSecond = 10;

// Logic objects are made by their class (createBuilding, createCharacter and createHero), not by creation functions
// filed under LOGICBUILDING, LOGICCHARACTER and LOGICHERO: the three take different rows and records (a building row
// with its army row and record, a unit row with its unit record, a hero record), which one function type filed by
// number could carry only as a bundle unpacked and cast again inside each. Each object keeps its number as its kind().
using LogicObjectManager = CGameObjectManager<CLogicGameObject>;

// Call StepFrame() once a frame. A logic tick then runs the deferred calls, the objects, the skills,
// the village and, in a raid or replay, the recorder.
class CLogicAvatar {
 public:
  // The village has the map's size and this mode from the start, the one size of every map of the game, so that no
  // caller can find a village without ground, not even in the avatar that a screen gets before any map is shown: a
  // query of its tiles or objects would otherwise read a grid that is not there. Of
  // `battle` only the attacker's forces are counted; logic/battle/battlefield.h lays out the rest.
  explicit CLogicAvatar(const battleData* battle = nullptr, VillageMode mode = VILLAGEMODE_HOME,
                        SimulationServices services = {});
  CLogicAvatar(const CLogicAvatar&) = delete;
  CLogicAvatar& operator=(const CLogicAvatar&) = delete;
  ~CLogicAvatar();

  CTickerManager& GetTickMgr() { return m_oTickMgr; }
  // Not driven by the logic clock: the map steps it in real time.
  SecondTicker& GetSecTickMgr() { return m_oSecTickMgr; }
  LogicObjectManager& GetGameObjectManager() { return m_oObjectMgr; }
  CCommandManager& GetCommandMgr() { return *m_oCommandMgr; }
  CLogicVillage& GetVillage() { return *m_oVillage; }
  CLogicSkillManager& GetSkillManager() { return *m_oSkillMgr; }
  CLogicGlobalBuffManager& GetLogicGlobalBuffManager() { return *m_oLogicGlobalBuffManager; }
  CLogicGroupManager& GetGroupMgr() { return *m_oGroupMgr; }
  CBattleRecorder& GetBattleRecorder() { return *m_oBattleRecorder; }

  UnitSpawner& spawner() { return spawner_ ? *spawner_ : headlessSpawner_; }
  const PlayerCircumstances& circumstances() const { return circumstances_ ? *circumstances_ : noCircumstances_; }
  Random& random() { return random_ ? *random_ : ownRandom_; }

  // These make an object, which enters the village when it is given its first position. In a raid or replay a building
  // whose record says that it is under work starts out so. A unit's side is the sign of its id.
  CLogicBuilding& createBuilding(const ObjDataPtr& record);
  CLogicCharacter& createCharacter(const ArmyRow& row, UnitRecord record);
  CLogicHero& createHero(const HeroRecordPtr& record);

  // Ask once a frame, after the clock, and stop the clock at the first yes. Asking can change the recorder's counts.
  bool IsBattleEnd();
  // Runs one frame: first a replay's drops that are due, as a player makes them between frames, then the frame's
  // logic ticks, unless a replay has come to where its raid ended.
  void StepFrame();
  void StopCurrentBattle(bool timeout = false, bool userStop = false);
  bool IsBattleStarted() const;
  bool IsBattleRecordStarted() const;
  bool IsBattleTimeout() const;

  // Its map is gone: late replies must leave the village alone.
  void SetRemoved() { m_bIsRemoved = true; }
  bool IsRemoved() const { return m_bIsRemoved; }

  // Forgets every command, object and skill, without telling listeners or the recorder.
  void Clear();
  // Takes the objects, the skills and the village off the clock, then clears them. The recorder stays on it: the
  // clock is dropped with the simulation, and a recorder ticked over a cleared village finds nothing to count.
  void Release();

 private:
  UnitSpawner* spawner_;
  const PlayerCircumstances* circumstances_;
  Random* random_;
  UnitSpawner headlessSpawner_;
  PlayerCircumstances noCircumstances_;
  Random ownRandom_{kBattleSeed};

  CTickerManager m_oTickMgr{TICK_FRAMES};
  SecondTicker m_oSecTickMgr;
  LogicObjectManager m_oObjectMgr;
  std::unique_ptr<CCommandManager> m_oCommandMgr;
  std::unique_ptr<CLogicVillage> m_oVillage;
  std::unique_ptr<CLogicSkillManager> m_oSkillMgr;
  std::unique_ptr<CLogicGlobalBuffManager> m_oLogicGlobalBuffManager;
  std::unique_ptr<CBattleRecorder> m_oBattleRecorder;
  std::unique_ptr<CLogicGroupManager> m_oGroupMgr;
  bool m_bIsRemoved = false;
};

}  // namespace stockade
