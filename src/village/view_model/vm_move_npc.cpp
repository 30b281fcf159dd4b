/*
 * Turns a unit's tile, facing and action into a played figure plus a separate shadow on the
 * ground. The figure is made from the model of the unit's row before the object itself exists, and
 * both bases are built on its sprite. Callers join it to a map once, after which positions set
 * both nodes and actions pick a list of the model by name and facing. The last tile given and the
 * map's object layer are remembered, because stopping and dying fall back on them. Death either
 * removes the figure, leaves it fainted or hides it under a tombstone of its own.
 */
#include "village/view_model/vm_move_npc.h"

#include <algorithm>
#include <cmath>

#include "config/descriptors/model_descriptor.h"
#include "engine/engine.h"
#include "engine/nodes.h"
#include "foundation/constants/world.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "village/land/land.h"
#include "village/land/obj.h"
#include "village/presentation/game_hero.h"
#include "widgets/effects/graphic_object_manager.h"
#include "widgets/effects/map_graphic_obj.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

constexpr int kOverWallZ = 100;
constexpr int kGraveDepth = 5;  // A tombstone lies just behind whoever stands on it.
constexpr Point kBuilderShift{-4, 4};
constexpr int kClanIcons = 10;

// Smaller y means nearer the viewer and a higher z: y 300 gives -300, which is drawn behind y 200
// at -200.
int depthAt(Point pixel) { return static_cast<int>(-pixel.y); }

// A row that names an empty model, as the spell rows do (a spell's figure is made hidden), takes the stand-in; a
// row without the field is a fault of the tables.
std::string_view modelOf(const ArmyRow& row) {
  // Answered before `res` is looked at, so this type's row may lack the field.
  if (row.type_id == ARMY_ALLIANCE_CASTLE) return "clan_castle_symbol";
  if (!row.res) {
    cclog("id:{} type_id:{} lv:{} name:{}", row.id, row.type_id, row.lv, row.name);
    fail("invalid res");
  }
  if (row.res->empty()) return "soldier_1_2";
  // The view points into the row's own string, so the row must outlive it.
  return *row.res;
}

std::shared_ptr<CMapGraphicObj> makePlayer(const ArmyRow& row) {
  CGraphicObjectManager* effects = CGraphicObjectManager::current();
  require(effects, "a figure needs a village to play it");
  return effects->CreateObject(config::modelDescriptor(modelOf(row)));
}

}  // namespace

std::vector<FrameCache::SheetAhead> figurePagesOf(const ArmyRow& row) {
  // Without this guard modelOf would fail here, during mere reading ahead.
  if (!row.res && row.type_id != ARMY_ALLIANCE_CASTLE) return {};  // Its figure is refused when it is made.
  const std::string_view model = modelOf(row);
  const auto found = config::modelDescriptors().find(model);
  std::vector<FrameCache::SheetAhead> pages;
  if (found == config::modelDescriptors().end()) return pages;
  for (const std::string& sheet : found->second.plist) {
    const std::string path = g_res_prefix + sheet;
    if (!engine().frames().sheetExists(path)) continue;
    pages.push_back({.sheet = path, .pages = engine().frames().pagesOf(path, fmt::format("{}/", model))});
  }
  return pages;
}

vm_move_npc_t::vm_move_npc_t(const ArmyRow& row, bool isHero) : vm_move_npc_t(makePlayer(row), row, isHero) {}

vm_move_npc_t::vm_move_npc_t(int unitType, int level, bool isHero)
    : vm_move_npc_t(config::getArmyConfig(unitType, level), isHero) {}

// Bases are initialised before members, so both read `player` before it is moved from; the body
// must use `player_`. Only the address of `row` is kept, so the row has to outlive the view.
vm_move_npc_t::vm_move_npc_t(std::shared_ptr<CMapGraphicObj> player, const ArmyRow& row, bool isHero)
    : vm_base_t(player->sprite()),
      UnitSigns(player->sprite(), row, isHero),
      player_(std::move(player)),
      config_(&row),
      m_nIsHero(isHero),
      sprite_shadow_(make<Sprite>("shadow_round_1_1.png")),
      offsetInTile_{engine().jitter(0, 0.5), engine().jitter(0, 0.5)} {
  if (row.type_id == ARMY_ALLIANCE_CASTLE) addClanIcon();
  sprite_shadow_->setScale(row.shadow_size * BUILDING_SCALE_VALUE);
  player_->SetScale(BUILDING_SCALE_VALUE);
  if (row.type_id >= ARMY_SPELL_START) setVisible(false);
  if (isHero) AddHeroClickArea();
}

vm_move_npc_t::~vm_move_npc_t() { releaseSilently(); }

void vm_move_npc_t::onNodeCleanup() {
  // The shadow and the unit's own tombstone hang on map nodes, not on the figure, so they must be
  // removed by hand. A tombstone laid for DEAD_TOMB is not held in `m_oTomb` and therefore stays.
  player_->Release();
  sprite_shadow_->remove();
  m_oTomb.remove();
}

void vm_move_npc_t::addClanIcon() {
  const int chosen = global::g_mainPlayer.clanIcon_;
  // A choice outside 1 to 10 falls back to the first icon: 0 and 11 both give clanIcon1.png.
  const std::string frame = fmt::format("clanIcon/clanIcon{}.png", chosen >= 1 && chosen <= kClanIcons ? chosen : 1);
  Node& figure = getSpriteNode();
  figure.add(make<Sprite>(frame), figure.size().at(0.5, 0.75), anchor::kBottom).setScale(0.4);
}

void vm_move_npc_t::refreshNewLevel(int unitType, int level) {
  if (m_nIsHero && unitType == config_->type_id) config_ = &config::getArmyConfig(unitType, level);
}

void vm_move_npc_t::setLand(land_t& land) {
  require(!std::exchange(joinedMap_, true), "a figure can join only one map");
  // Kept for flying units too, since their tombstones also go among the objects on the ground.
  objsNode_ = land.objsNode();
  (config_->is_flying ? land.skyNode() : land.objsNode()).add(Ref<Node>(getSpriteNode()));
  land.figureShadowNode().add(sprite_shadow_);
}

void vm_move_npc_t::AddToParent(Node& parent, int z) { player_->AddToParent(parent, z); }

void vm_move_npc_t::setPosition(Point tile, std::optional<double> wallOffset) {
  // Stored without the offset inside the tile, so that stop() can hand it back without adding the
  // offset twice. Tile (10, 12) with offset (0.3, 0.1) is drawn at (10.3, 12.1) but remembered as
  // (10, 12).
  lastTile_ = tile;
  const Point ground = tileToPixelCoords(tile + offsetInTile_);
  setPixelPosition(config_->type_id == ARMY_BUILDER ? ground + kBuilderShift : ground);

  Node& figure = getSpriteNode();
  // The lift comes after setPixelPosition, which has already placed the shadow, so the shadow
  // stays on the ground while the figure rises.
  figure.setY(figure.y() + (config_->is_flying ? AIR_OFFSET : 0) + wallOffset.value_or(0));
  // Depth follows the ground point, so neither the lift nor the builder's shift changes the
  // drawing order.
  figure.setZ(wallOffset ? kOverWallZ : depthAt(ground));
}

// Leaves the depth and the remembered tile alone; a later stop() therefore returns the figure to
// the last tile it was given.
void vm_move_npc_t::setPixelPosition(Point pixel) {
  player_->SetPosition(pixel);
  sprite_shadow_->setPosition(pixel.x, pixel.y - config_->shadow_y_offset);
}

void vm_move_npc_t::setVisible(bool visible) {
  player_->SetVisible(visible);
  sprite_shadow_->setVisible(visible);
}

void vm_move_npc_t::playSendAnimation() {
  getSpriteNode().setScale(platformFacts().tablet ? 0.9 : 1.5).run(scaleTo(0.1, 2.0 / 3));
}

void vm_move_npc_t::setStatus(std::string_view status, std::optional<Facing> facing) {
  const bool attacks = status == "attack" || status == "skill_atk";
  // A missing facing counts as the present one, so repeating "move" without a facing does not
  // restart it.
  if (!attacks && status == statusType_ && facing.value_or(direction_) == direction_) return;
  statusType_ = status;
  direction_ = facing.value_or(direction_);

  const int drawn = faceDirection(direction_);
  // An attacking balloon plays the same list whatever its facing, though faceDirection has still
  // set the mirroring.
  const int degrees = attacks && config_->type_id == ARMY_BALLOON ? west_south : drawn;
  player_->SetShowByName(fmt::format("{}_{}", statusType_, degrees), attacks);
}

int vm_move_npc_t::faceDirection(Facing facing) {
  const DrawnFacing drawn = drawnFacing(facing);
  player_->SetFlipX(drawn.mirrored);
  return drawn.degrees;
}

std::string_view vm_move_npc_t::shownList() const { return player_->statusKey(); }

void vm_move_npc_t::stand(std::optional<Point> aimPixel) {
  setStatus("wait", aimPixel ? calDirection(getSpriteNode().position(), *aimPixel) : direction_);
}

void vm_move_npc_t::stop() {
  // Passing no wall offset is what drops the lift and restores the ordinary depth. A unit placed
  // only by pixels has no tile and stays where it is.
  if (lastTile_) setPosition(*lastTile_);
  setStatus("wait", east_south);
}

void vm_move_npc_t::attack(std::optional<Point> aimPixel, bool skill) {
  setStatus(skill ? "skill_atk" : "attack",
            aimPixel ? calDirection(getSpriteNode().position(), *aimPixel) : direction_);
}

void vm_move_npc_t::attack_by_position(Point from, Point aim, bool keepUnmirrored) {
  setStatus("attack", calDirection(from, aim));
  // Must follow setStatus, which sets the mirroring anew on every attack.
  if (keepUnmirrored && config_->type_id == ARMY_MORTAR_MAN) player_->SetFlipX(false);
}

void vm_move_npc_t::die(DeathKind kind, bool thrown, std::optional<Point> graveTile) {
  if (IsReleased()) return;
  if (config_->die_sound_id != 0) audio::playeBattleEffect(config_->die_sound_id);
  // A row without a death effect skips the kinds below altogether: no tombstone, no fainting, just
  // removal.
  if (config_->die_effect.empty()) return RemoveFromParentAndCleanup();

  // The grave is the tile passed in, else the last tile, else the figure's own position.
  if (!graveTile) graveTile = lastTile_;
  const Point grave = graveTile ? tileToPixelCoords(*graveTile) : getSpriteNode().position();
  switch (kind) {
    case DEAD_TOMB:
      playEffect("common_dead", nullptr, grave);
      if (!m_bNoTombs) layTombstone(grave, depthAt(grave) - kGraveDepth);
      // A thrown figure must outlive this call, as its flight removes it at the end.
      return thrown ? flyAway() : RemoveFromParentAndCleanup();
    case DEAD_FAINT:
      stand();
      RemoveNameAndLevel();
      RemoveBlood();
      AddEffectToNode("hero_effect_swirl");
      return;
    case DEAD_SELF_TOMB:
      // No step back in depth is needed, because the figure is hidden rather than standing on the
      // stone.
      m_oTomb = layTombstone(grave, depthAt(grave));
      if (m_oTomb) m_oTomb->setAnchor(anchor::kTop);
      return setVisible(false);
  }
}

Node* vm_move_npc_t::layTombstone(Point at, int z) {
  // A unit that never joined a map has nowhere to leave a stone, so callers must expect null.
  if (!objsNode_) return nullptr;
  return &objsNode_->add(make<Sprite>("tombstone_1/tombstone_1.png"), at, z).setScale(BUILDING_SCALE_VALUE);
}

// Up from the spring trap, spinning, and down off to one side.
void vm_move_npc_t::flyAway() {
  // Whole numbers from `least` to `most`, both included.
  const auto between = [](int least, int most) { return std::floor(engine().jitter(least, most + 1)); };
  // The angle is drawn once per call, so all turns of one leg are equal. Five turns take 0.5 s,
  // slightly longer than the 0.4 s rise; nine match the 0.9 s fall.
  const auto spin = [&](int turns) { return repeat(rotateBy(0.1, between(45, 180)), turns); };
  Node& figure = getSpriteNode();
  const Point start = figure.position();
  const double drift = between(0, 100);
  const Point peak = start + Point{drift, between(400, 500)};
  // From (500, 600) with drift 40, rise 450 and drop 350, the peak is (540, 1050) and the end
  // (580, 250). A start at y 200 would end at 0, not -150.
  const Point end{start.x + 2 * drift, std::max(0.0, start.y - between(300, 400))};
  figure.run(sequence(together(spin(5), moveTo(0.4, peak), scaleTo(0.4, 1, 1.2)),
                      together(spin(9), moveTo(0.9, end), scaleTo(0.9, 1.2, 1)), removeSelf()));
}

void vm_move_npc_t::AddHeroClickArea() {
  if (m_oHeroArea || !global::isInHome || IsReleased()) return;
  Node& figure = getSpriteNode();
  const Size area{0.2 * figure.width(), 0.35 * figure.height()};
  m_oHeroArea = figure.add(make<Button>(area, [this] { tapHero(); }), figure.size().at(0.5, 0.6));
  m_oHeroArea->setTouchPriority(kMenuPriority + 1);  // After whatever lies over the map.
}

void vm_move_npc_t::tapHero() {
  // Without an owner the tutorial is not even asked, and the lines below rely on the owner being
  // there.
  if (!owner() || !guide::Achieve(GUIDE_CLICKBUTTON, "hero")) return;
  owner()->hero().createHeroDlg();
  owner()->land().selection().touchAtHero(*owner());
}

}  // namespace stockade
