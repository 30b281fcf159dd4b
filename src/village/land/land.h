// The map of one village. It owns the simulation and everything that stands on it, and drives them once a frame.
// It takes no touches: its scene hands them to selection(), or drops troops where guard() allows.
#pragma once

#include <memory>

#include "engine/scene/node.h"
#include "village/land/grids.h"
#include "village/land/ground.h"
#include "village/land/guard_area.h"
#include "village/land/housing.h"
#include "village/land/map_objects.h"
#include "village/land/obj.h"
#include "village/land/pather.h"
#include "village/land/selection.h"
#include "village/land/villagers.h"
#include "village/land/wall_row.h"

namespace stockade {

class CGameStateControl;
class CLogicAvatar;
class CLogicVillage;
class SkillLayer;
class VillageListener;
class VipListener;
struct battleData;

struct BattleEnding {
  bool started = false;
  bool won = false;
  bool recordStarted = false;
  bool timedOut = false;
};

class land_t final : public Node {
 public:
  // Starts empty and running; the map before it stops for good. It is filled by layOutHome, layOutBattle or
  // layOutReplay. `battle` is read only here.
  explicit land_t(VillageMode mode = VILLAGEMODE_HOME, const battleData* battle = nullptr);
  ~land_t() override;

  // The newest map, until its cleanup; else null. The second is null too unless it shows the player's own village.
  static land_t* current();
  static land_t* homeLand();

  VillageMode mode() const { return mode_; }
  bool isOwnHome() const { return mode_ == VILLAGEMODE_HOME; }
  bool isOnWar() const { return mode_ == VILLAGEMODE_BATTLE || mode_ == VILLAGEMODE_REPLAY; }
  // Laid out in the stage editor: nobody lives there, and nothing that moves is told to the server.
  bool isEditing() const { return editing_; }
  void setEditing(bool editing) { editing_ = editing; }
  // From its own cleanup on, which comes before that of the views.
  bool isCleanedUp() const { return m_bIsCleanup; }

  // From bottom to top. All share the map's own space.
  Node& guardNode() const { return guardNode_; }
  // Grass and the shadows of buildings: with the ground, the picture's backdrop, which the window keeps while it
  // stays the same. What moves or changes every frame goes elsewhere.
  Node& grassNode() const { return grassNode_; }
  Node& figureShadowNode() const { return figureShadowNode_; }  // The shadows of figures, which move.
  Node& floorNode() const { return floorNode_; }
  Node& objsNode() const { return objsNode_; }
  Node& skyNode() const { return skyNode_; }
  Node& infoNode() const { return infoNode_; }  // Names, levels and bars.
  // In the sky layer, under the figures that fly; the older skills' bullets fly in it.
  SkillLayer& GetSkillBatchNode() const { return skillNode_; }

  const grids_t& grids() const { return kMapGrid; }
  // The tile under a world point, with its fractions, wherever it lies.
  Point tileAt(Point world) const { return grids().pixelToTileCoords(toLocal(world)); }
  // The same, held to the map, its far edges included.
  Point convertTouchToTilePos(Point world) const;

  CGameStateControl& control() const { return *control_; }
  CLogicAvatar& avatar() const;
  CLogicVillage& village() const;

  MapObjects& objects() { return objects_; }
  pather_t& pather() { return pather_; }
  const pather_t& pather() const { return pather_; }
  Ground& ground() { return ground_; }
  GuardArea& guard() { return guard_; }
  Selection& selection() { return selection_; }
  WallRow& wallRow() { return wallRow_; }
  Housing& housing() { return housing_; }
  Villagers& villagers() { return villagers_; }

  // The frame update and the second ticker. Either call may be repeated.
  void ExecuteNewAI();
  void StopNewAI();
  // Only a mark, which the older battle AI reads.
  void stopAllAIs() { isStopAllAIs_ = true; }
  bool isStopAllAIs() const { return isStopAllAIs_; }

  // Has the scene show the settlement, or goes home when there is nothing to settle.
  void battleEndWithWin(const BattleEnding& ending);
  // Opens the choice of a hero, once per map: after a moment when `initial`, else after a dialogue. A ScriptError
  // away from the own home.
  void shouldShowHeroChoose(bool initial);

  double passedTime_ = 0;  // The older recorder's clock, in seconds. The map does not advance it.

 protected:
  void onCleanup() override;

 private:
  Node& addLayer(int z = 0);
  void retire();

  VillageMode mode_;
  Node& guardNode_;
  Node& grassNode_;
  Node& backdropEnd_;
  Node& figureShadowNode_;
  Node& floorNode_;
  Node& objsNode_;
  Node& skyNode_;
  SkillLayer& skillNode_;
  Node& infoNode_;

  pather_t pather_;
  MapObjects objects_{*this};
  Ground ground_{*this};
  GuardArea guard_{*this};
  Selection selection_{*this};
  WallRow wallRow_{*this};
  Housing housing_{*this};
  Villagers villagers_{*this};
  std::unique_ptr<CGameStateControl> control_;
  std::unique_ptr<VillageListener> sessionView_;
  std::unique_ptr<VipListener> vipView_;
  std::vector<Subscription> listening_;

  Timer m_oNewAITick;
  Timer m_oSecondTicker;
  bool isStopAllAIs_ = false;
  bool m_bShowHeroChoose = false;
  bool m_bIsCleanup = false;
  bool editing_ = false;
};

}  // namespace stockade
