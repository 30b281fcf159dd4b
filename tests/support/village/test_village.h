// A logged-in session, an engine and a map on its ground. The test plays the scene and the server:
//
//   TestVillage game;
//   game.put(TOWNHALL_TYPE, 3, {20, 20}).gold_stored = 500;
//   const int mine = game.put(GOLDMINE_TYPE, 1, {10, 10}).id;
//   game.showHome();
//   game.obj(mine).building().startUpgrade();
//   game.play(5);
//   EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_BUILDINGS_UPGRADE));
#pragma once

#include <string>
#include <vector>

#include "tests/support/session/stand_ins.h"
#include "tests/support/session/test_session.h"
#include "tests/support/widgets/test_stage.h"
#include "village/ai/train_waiting_list.h"
#include "village/land/land.h"
#include "village/land/listeners.h"

namespace stockade {

// Notes what the village asks of the layers above it, such as "createObjAttrBtnLayer 3". It settles and cancels a
// purchase as the home scene does.
struct FakeMapScene : Listening<MapSceneListener>,
                      Listening<HomeSceneListener>,
                      Listening<ActionBarListener>,
                      Listening<BattleSceneListener> {
  double getScale() const override { return zoom; }
  void shake(Point offset) override { shakes.push_back(offset); }
  void reset_shake() override { shakes.emplace_back(); }

  obj_t* newObj() const override { return bought.get(); }
  void sureBuyBuilding() override { settle("sureBuyBuilding"); }
  void sureBuyHeroStation() override;
  void cancelBuyBuilding() override;

  void createObjAttrBtnLayer(obj_t& obj) override;
  void resetObjAttrBtnLayer(obj_t& obj) override;
  void removeObjAttrBtnLayer() override { calls.push_back("removeObjAttrBtnLayer"); }
  void ShowBattleEnd(bool won, bool recordStarted) override;
  void addLostArmy(int unitType, bool isHero, int level) override;

  std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }

  double zoom = 1;
  Weak<obj_t> bought;
  std::vector<Point> shakes;  // A reset is (0, 0).
  std::vector<std::string> calls;

 private:
  void settle(std::string call);
};

class TestVillage : public TestSession, public KitEngine {
 public:
  explicit TestVillage(std::vector<std::string> overrides = {});

  using KitEngine::takeErrors;

  // Adds a record to global::homeData, with the next id. Change it before the village is shown.
  objData& put(int subType, int level, GridCell tile);

  // Each replaces the scene, looks at the map's middle and runs one frame. The first two also give the player the
  // builders and the housing of global::homeData. A battle's records are changed by it.
  land_t& showHome() { return showVillage(false); }
  land_t& showVisit() { return showVillage(true); }
  land_t& showBattle(const battleData& battle);
  land_t& showReplay(const replayData& replay);
  void leave();

  land_t& land() const { return *land_; }
  // A building of the map's table; a ScriptError when there is none.
  obj_t& obj(int id) const;
  // Starts placing a new building, as the shop does.
  obj_t& buy(int subType, int level, GridCell tile, std::optional<int> goodsId = {});

  void lookAt(Point tile, double zoom = 1);
  // Where that tile shows on the board.
  Point touchAt(Point tile) const { return land().toWorld(kMapGrid.tileToPixelCoords(tile)); }
  // Drags the selected building or row by so many tiles, and lets go.
  void dragSelected(GridCell by);

  // These move the clock and the session too.
  void frames(int count);
  void play(double seconds);

  FakeMapScene above;

 protected:
  static void countBuildersAndHousing();

 private:
  land_t& showVillage(bool isOther);
  land_t& showMap(VillageMode mode, const battleData* battle);

  Weak<land_t> land_;
  std::optional<TrainWaitingList> waitingList_;
};

}  // namespace stockade
