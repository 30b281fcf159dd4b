// The world of one simulation: its mode, its ground, and the register of everything that stands on it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/constants/buildings.h"
#include "foundation/constants/economy.h"
#include "foundation/constants/world.h"
#include "foundation/grid/base_scene.h"
#include "foundation/time/ticker.h"
#include "logic/grid/grid_map.h"
#include "logic/village/roster.h"
#include "logic/village/stand_points.h"
#include "logic/village/stores.h"
#include "logic/village/wall_areas.h"

namespace stockade {

class CLogicAvatar;
class CLogicCharacter;
struct SkillData;
struct tStar;

// What the village tells whoever shows it. Positions are in tiles.
class CLogicVillageListener {
 public:
  // The storages of this resource may need another fill level.
  virtual void OnResourceChange(CostType, int /*stored*/, int /*capacity*/) {}
  // A spell strikes or pulses here.
  virtual void OnPosSkill(int /*skillId*/, Point /*tile*/, const SkillData&) {}
  // A clan troop has come out, and is placed already.
  virtual void OnCreateGraphiObj(CLogicCharacter&, Point /*tile*/, bool /*isEnemy*/) {}
  // A unit has chosen a new target whose centre is here.
  virtual void addAimAtTile(Point /*tile*/) {}
  // A hero that the defender had borrowed has fallen for good.
  virtual void OnKillDefHero() {}

 protected:
  ~CLogicVillageListener() = default;
};

inline constexpr int MIN_ATTACK_ID = 16384;
inline constexpr int MIN_DEF_ID = -16384;

class CLogicVillage final : public CBaseScene, public CTicker {
 public:
  explicit CLogicVillage(CLogicAvatar& avatar) : m_oAvatar(avatar) {}

  // Starts on empty ground of this many tiles. The ground lives as long as the village, with no release of its own:
  // what showed a village may still take its buildings off the ground after the simulation has been cleared.
  void InitVillage(int width, int height, VillageMode mode = VILLAGEMODE_HOME);
  // Empties the village without telling anyone.
  void ClearVillage();
  void Tick() override {}

  VillageMode GetVillageMode() const { return m_iVillageMode; }
  bool IsOnOwnHome() const { return m_iVillageMode == VILLAGEMODE_HOME; }
  bool IsBattlefield() const { return m_iVillageMode == VILLAGEMODE_BATTLE; }
  bool IsReplay() const { return m_iVillageMode == VILLAGEMODE_REPLAY; }
  bool IsOnWar() const override { return IsBattlefield() || IsReplay(); }

  void SetListener(CLogicVillageListener* listener) { m_oListener = listener; }
  CLogicVillageListener* GetListener() const { return m_oListener; }
  // Calls the listener, if there is one.
  template <class Method, class... Args>
  void tell(Method method, Args&&... args) const {
    if (m_oListener) (m_oListener->*method)(std::forward<Args>(args)...);
  }
  void CreateGraphiObj(CLogicCharacter& unit, Point tile, bool isEnemy) const {
    tell(&CLogicVillageListener::OnCreateGraphiObj, unit, tile, isEnemy);
  }
  void PosSkill(int skillId, Point tile, const SkillData& skill) const {
    tell(&CLogicVillageListener::OnPosSkill, skillId, tile, skill);
  }

  // The ground. MOVEBLOCK, weights and paths go by half-tile cell, the other flags by tile.
  GridMap& GetGridMap() { return *m_oGripMap; }
  const GridMap& GetGridMap() const { return *m_oGripMap; }
  int GetPathFinderGridWidth() const override { return 2 * m_nGridWidth; }
  int GetPathFinderGridHeight() const override { return 2 * m_nGridHeight; }
  bool IndexError(int x, int y, int flag) const { return m_oGripMap->IndexError({x, y}, flag); }
  bool IsBlock(int x, int y, int flag) const override { return m_oGripMap->IsBlock({x, y}, flag); }
  void AddBlock(int x, int y, int flag) { m_oGripMap->AddBlock({x, y}, flag); }
  void RemoveBlock(int x, int y, int flag) { m_oGripMap->RemoveBlock({x, y}, flag); }
  double GetWeight(int x, int y) const override { return m_oGripMap->GetWeight({x, y}); }
  void SetWeight(int x, int y, int weight) { m_oGripMap->SetWeight({x, y}, weight); }
  // Whether the cell under a half-tile position is neither blocked nor part of a wall.
  bool isOpenGround(Point position) const;

  std::optional<GridPath> CreatePath(Point from, Point to, FindType type, int blockFlag, bool useWeights) {
    return m_oGripMap->CreatePath(from, to, type, blockFlag, useWeights);
  }
  std::optional<WayToTarget> FindNearTarget(Point from, Point to, FindType type, bool useWeights) {
    return m_oGripMap->FindNearTarget(from, to, type, useWeights);
  }
  int WalkingSteps(Point from, Point to, bool useWeights, int fewerThan) {
    return m_oGripMap->WalkingSteps(from, to, useWeights, fewerThan);
  }
  std::optional<GridCell> BreakerFindNearTarget(Point from, Point to, FindType type, bool useWeights) {
    return m_oGripMap->BreakerFindNearTarget(from, to, type, useWeights);
  }

  // A building's footprint, on its own tile unless another is given.
  void AddBuildingBlock(const CLogicBuilding& building, std::optional<GridCell> tile = {});
  void RemoveBuildingBlock(const CLogicBuilding& building, std::optional<GridCell> tile = {});
  // Opens the way through a fallen building or wall. Its tiles stay built on.
  void RemoveMoveBlock(const CLogicBuilding& building);

  // Divides the map along the walls that stand now. The areas stay as they are when walls fall.
  void SplitArea();
  // Null on a wall and off the map.
  const WallArea* GetAreaByPos(GridCell tile) const { return areas_.at(tile); }

  // The objects whose tile this is, by ascending id; a building's tile is its corner.
  std::vector<CLogicGameObject*> GetSectionSet(GridCell tile) const;
  // The same, but unless `allObjects` only those with hit points; absent off the map.
  std::optional<std::vector<CLogicGameObject*>> QueryGridGameObjects(GridCell tile, bool allObjects = false) const;
  // Null when no wall stands there.
  CLogicBuilding* wallAt(GridCell tile) const;

  // Called by an object whenever its position is set. The first placement enters it into the village.
  void MoveObjectTo(CLogicGameObject& object, GridCell oldTile, GridCell newTile, bool initial);
  // Expires the object and reports its loss, once. A building's footprint stays.
  void RemoveObject(CLogicGameObject& object);

  void ForEach(CampSelector camp, const std::function<void(CLogicGameObject&)>& visit) const {
    roster_.forEach(camp, visit);
  }
  // These hold only living objects with hit points, and change as they die.
  const ById<CLogicGameObject>& GetFriendMap() const { return roster_.friends(); }
  const ById<CLogicGameObject>& GetEnemyMap() const { return roster_.enemies(); }
  const ById<CLogicBuilding>& GetBuildingsOf(BuildingKind kind) const { return roster_.buildingsOf(kind); }
  CLogicBuilding* townHall() const { return roster_.townHall(); }

  // The heroes of the village's own side. A lookup is null when there is no such hero.
  const ById<CLogicHero>& GetFriendHero() const { return roster_.friendHeroes(); }
  CLogicHero* GetHeroByBelongType(int belongType) const { return roster_.friendHero(belongType); }
  CLogicHero* GetMyHero() const;
  CLogicHero* GetClanHero() const;
  // The attacker's own hero.
  CLogicHero* GetAtkHero() const { return roster_.attackersHero(); }

  int GenAtkSoldierId() { return ++m_nCurAttackId; }
  int GenDefSoldierId() { return ++m_nCurDefId; }

  // Gold, elixir and dark elixir, as the town hall and the storages hold them.
  static BuildingSubType GetResourceSubType(CostType resource) { return storageTypeOf(resource); }
  ResourceStock GetResource(CostType resource) const { return stockOf(roster_, resource); }
  // Takes when the amount is negative. What does not fit, or is not there, is dropped.
  void AddResource(CostType resource, int amount);

  // The id is a PlayerBuildingId in a raid or replay, else an object id. Without such a building it is the point of
  // the town hall, or else of some other building.
  StandPoint GenBuildingPointById(int id) const;
  std::vector<StandPoint> GenBuildingPointsByArea(const TileBox& box) const { return standPointsIn(*m_oGripMap, box); }

  // Turn a blessing or a lucky star of one side into buffs.
  void AddWish(int wishId, bool isAttacker);
  void AddStar(const tStar& star, bool isAttacker);

 private:
  void enter(CLogicGameObject& object);
  void AddCharacter(CLogicGameObject& unit);
  void startWar();
  void RemoveBuilding(CLogicBuilding& building);
  void leaveGrid(CLogicGameObject& object, GridCell tile);

  CLogicAvatar& m_oAvatar;
  CLogicVillageListener* m_oListener = nullptr;
  VillageMode m_iVillageMode = VILLAGEMODE_HOME;
  int m_nGridWidth = 0;
  int m_nGridHeight = 0;
  std::unique_ptr<GridMap> m_oGripMap;
  WallAreas areas_;
  VillageRoster roster_;
  bool m_bWarStarted = false;
  int m_nCurAttackId = MIN_ATTACK_ID;
  int m_nCurDefId = MIN_DEF_ID;
};

}  // namespace stockade
