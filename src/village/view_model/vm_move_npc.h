// The view of everything that walks: troops, heroes, villagers and builders. It never moves by itself; it is told
// where it stands and what it does. Screens show one by adding its sprite to a node of their own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/frame_cache.h"

#include "village/view_model/unit/facing.h"
#include "village/view_model/unit/unit_signs.h"
#include "village/view_model/vm_base.h"

namespace stockade {

class CMapGraphicObj;
class land_t;
struct ArmyRow;

// The pages that a unit's figure is drawn from, at the row's level, so that they can be read before it shows.
std::vector<FrameCache::SheetAhead> figurePagesOf(const ArmyRow& row);

enum DeathKind : int {
  DEAD_TOMB = 1,       // It goes, and leaves a tombstone to the map.
  DEAD_FAINT = 2,      // A hero stays, knocked out.
  DEAD_SELF_TOMB = 3,  // A hero lies under a tombstone until it is revived.
};

class vm_move_npc_t final : public vm_base_t, public UnitSigns {
 public:
  // The figure is played by the current effect manager, of which there must be one.
  explicit vm_move_npc_t(const ArmyRow& row, bool isHero = false);
  vm_move_npc_t(int unitType, int level, bool isHero = false);
  ~vm_move_npc_t() override;

  const ArmyRow& config() const { return *config_; }
  // Only a hero takes the new row, and its look stays.
  void refreshNewLevel(int unitType, int level);

  // On a map, once; or, without its shadow, anywhere else.
  void setLand(land_t& land);
  void AddToParent(Node& parent, int z = 0);
  // A wall offset lifts it by so many pixels and draws it in front of everything.
  void setPosition(Point tile, std::optional<double> wallOffset = {});
  void setPixelPosition(Point pixel);
  // The tile that it was last given.
  std::optional<Point> lastTile() const { return lastTile_; }
  void setVisible(bool visible);
  Node& shadow() const { return *sprite_shadow_; }
  // A dropped unit pops in.
  void playSendAnimation();

  // `status` is an action of the model, such as "move". Only attacks start again when they are showing already.
  void setStatus(std::string_view status, std::optional<Facing> facing = {});
  const std::string& status() const { return statusType_; }
  Facing facing() const { return direction_; }
  // The list of the model that is playing, such as "move_225".
  std::string_view shownList() const;
  // Mirrors the picture as the facing asks, and answers which of the three drawn facings shows it.
  int faceDirection(Facing facing);
  // The present facing for two equal points.
  Facing calDirection(Point from, Point to) const { return from == to ? direction_ : getDirection(from, to); }

  void stand(std::optional<Point> aimPixel = {});
  // Comes down from any wall, and waits.
  void stop();
  void startMove(double headingDegrees) { setStatus("move", getRobotDirectionByAngle(headingDegrees)); }
  void attack(std::optional<Point> aimPixel, bool skill = false) override;
  void attack_by_position(Point from, Point aim, bool keepUnmirrored);
  void win(Facing facing = west_south) { setStatus("win", facing); }
  void rest(Facing facing = west_south) { setStatus("rest", facing); }

  void showBloodAndAutoFadeOut(double percent, bool isEnemy = false) override { showBlood(percent, isEnemy); }
  // `graveTile` is where the tombstone goes, when that is not where the unit stands.
  void die(DeathKind kind, bool thrown = false, std::optional<Point> graveTile = {});
  // The simulation counts the tombs, so its character must be told too: CGameCharacter::SetNoTomb does both.
  void SetNoTomb() { m_bNoTombs = true; }

  // Only the home scene has it. A tap that the tutorial allows makes the hero talk, and selects it.
  void AddHeroClickArea();
  void RemoveHeroClickArea() { m_oHeroArea.remove(); }

 private:
  vm_move_npc_t(std::shared_ptr<CMapGraphicObj> player, const ArmyRow& row, bool isHero);

  void onNodeCleanup() override;
  void addClanIcon();
  Node* layTombstone(Point at, int z);
  void flyAway();
  void tapHero();

  std::shared_ptr<CMapGraphicObj> player_;
  const ArmyRow* config_;
  bool m_nIsHero;
  Facing direction_ = east_south;
  std::string statusType_ = "wait";

  Ref<Node> sprite_shadow_;
  Point offsetInTile_;  // Keeps the units of one tile apart.
  std::optional<Point> lastTile_;
  bool joinedMap_ = false;
  Weak<Node> objsNode_;

  bool m_bNoTombs = false;
  Weak<Node> m_oTomb;
  Weak<Node> m_oHeroArea;
};

}  // namespace stockade
