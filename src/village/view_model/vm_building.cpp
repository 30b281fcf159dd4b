#include "village/view_model/vm_building.h"
#include "village/presentation/payments.h"

#include "config/text.h"
#include "engine/actions/action.h"
#include "foundation/constants/board.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "session/village/repairs.h"
#include "village/land/land.h"
#include "village/view_model/army_buildings.h"
#include "village/view_model/health_bar.h"
#include "village/view_model/shown_village.h"
#include "village/view_model/vm_resource_buildings.h"
#include "widgets/animation/animations.h"
#include "widgets/effects/graphic_object_manager.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/pictures/progress.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

constexpr int kRaisedZ = 100;
constexpr int kShakeTag = 999;
constexpr int kStageTag = 1400;
constexpr double kEffectTiles = 3;
constexpr double kCollapseSeconds = 0.6;

const ArmyRow* bodyOf(const BuildingRow& row) { return config::army_config().find(row.army_id); }

ShownBuilding shownOn(Node& site, ObjDataPtr record) {
  const BuildingRow& row = config::buildings().at(record->buildingId);
  ShownBuilding building{site, std::move(record), row, bodyOf(row)};
  building.footprint().setParentToFitGrids(site);
  return building;
}

}  // namespace

vm_building_t::vm_building_t(ObjDataPtr shown, Node& infoNode, Node& floorNode)
    : vm_base_t(make<Node>()),
      ShownBuilding(shownOn(getSpriteNode(), std::move(shown))),
      BuildingPicture(*this, floorNode),
      BuildingSigns(*this, *this, infoNode),
      BuildingBubble(*this, *this),
      BuildingHandles(*this, *this),
      GuardPost(static_cast<ShownBuilding&>(*this)),
      TroopRequest(*this, *this, *this) {
  showNormal();
  if (record->is_building == STATE_DESTROYED) showSpent();
  guide::Achieve(GUIDE_ADDSCENE, "VM_BUILDING", {}, &site);
  setAniStatus(ANI_STATS_NORMAL);
  army_buildings::enlist(record->id, row.sub_type);
}

vm_building_t::~vm_building_t() { releaseSilently(); }

// What it has put on the map's layers goes with it; its ground too, or a sold building's would stay behind.
void vm_building_t::onNodeCleanup() {
  removeTips();
  removeProgress();
  removeGround();
  cleanupGuards();
  releaseFrames();
  // A barracks whose purchase or construction is called off leaves the map while the map stays, and the training
  // screens would page to it still. When the whole map goes, the lists are the next map's already.
  if (owner() && !owner()->land().isCleanedUp()) army_buildings::strikeOff(record->id);
}

// The record is the view's own and never missing; a level that the table lacks is the table's own ScriptError.
void vm_building_t::refreshToNextLevel() { refreshToNextLevel(config::buildings().at(record->buildingId)); }

void vm_building_t::refreshToNextLevel(const BuildingRow& newRow) {
  if (isRemoved()) return;
  row = newRow;
  body = bodyOf(row);
  gatherFrames();
  chooseWallSide(m_nWallSideX, m_nWallSideY);
  cleanupGuards();
  removeRing();
  showNormal();
  refreshTips();
}

void vm_building_t::setPosition(Point pixel, bool raise) {
  site.setPosition(pixel);
  if (raise) site.setZ(kRaisedZ);
  placeGround();
  resetTipsPosition();
}

void vm_building_t::setSelected(bool isSelected) {
  if (isRemoved() || std::exchange(selected, isSelected) == isSelected) return;
  army_buildings::selectId = record->id;
  Sprite& picture = sprite();
  if (!selected) {
    picture.stopAction(BUILDING_T_ACTION_SETSELECTED_TAG);
    picture.setColor(COLOR_WHITE);
    showFullTips();
    removeTips();
    removeArrows();
    return;
  }
  picture.stopAction(BUILDING_T_ACTION_SELECTED_BIG_TAG);
  picture.run(ani_factory_t::createJumpAni(middle()), BUILDING_T_ACTION_SELECTED_BIG_TAG);
  picture.run(ani_factory_t::createTintAni(), BUILDING_T_ACTION_SETSELECTED_TAG);
  setCollision(false);
  hideFullTips();
  createTips();
  createArrows();
  if (row.sub_type == ARMYCAMP_TYPE && owner()) createSoldiersDlg(*owner(), shownSigns());
}

void vm_building_t::setMoveBegin() {
  gridsNode().setVisible(true);
  carryGround(true);
}

void vm_building_t::setMoveEnd() {
  gridsNode().setVisible(false);
  carryGround(false);
}

// The effects are drawn for a footprint of one size, and are scaled to this one's.
EffectId vm_building_t::playOnSite(std::string_view effect, Point at, int z) {
  if (isRemoved()) return kNoEffect;
  Node* stage = site.child(kStageTag + z);
  if (!stage) stage = &site.add(make<Node>(), z, kStageTag + z).setScale(row.width / kEffectTiles);
  const EffectId id = playEffect(effect, stage, at / stage->scaleX());
  AddEffect(id);
  return id;
}

void vm_building_t::addClickDust() {
  removeClickDust();
  m_nClickDustId = playOnSite("clickdust", site.size().at(0.5, 1), -1);
}

void vm_building_t::removeClickDust() { releaseEffect(std::exchange(m_nClickDustId, kNoEffect)); }

// The picture stands at depth 1 over the top corner of the footprint, from which the glow's arrows rise (74 points in
// a frame of 130 by 180); at an effect's own depth 0 the picture covers them: of a boosted level 1 gold mine only the
// tip of one arrow showed. At depth 2 the glow stands over the picture and its rail.
void vm_building_t::addBoostEffect() {
  if (m_nBoostEffId == kNoEffect) m_nBoostEffId = playOnSite("effect_hardworking", site.size().at(0.5, 1), 2);
}

// The id goes even when its effect has ended already, so that the next boost shows its own.
void vm_building_t::removeBoostEffect() { releaseEffect(std::exchange(m_nBoostEffId, kNoEffect)); }

void vm_building_t::enterState(ObjectState newState) {
  state = newState;
  army_buildings::updateBuildingStatus(record->id, state);
  dropScaffold();
  if (!IsProduce()) removeProgress();
}

void vm_building_t::setStatusNormal(bool force) {
  if ((underWork() || force) && !isRemoved()) showNormal();
}

void vm_building_t::showNormal() {
  enterState(STATE_NORMAL);
  endHeldRequest();
  removeRail();
  createGuards();
  if (selected) createRing();
  drawNormal();
  // A level without art shows its blank alone.
  if (!hasArt()) return;
  refreshCapacityShow();
  resumeRequest();
}

// A castle under any work holds its wait for troops, as only one that stands may ask for them.
bool vm_building_t::startWorks(ObjectState works) {
  if (state == works || isRemoved()) return false;
  enterState(works);
  stopRequest();
  removeFullTips();
  cleanupGuards();
  removeRing();
  showRail();
  return true;
}

void vm_building_t::setStatusConstruction(double total, double left) {
  if (!startWorks(STATE_CONSTRUCTION)) return;
  drawScaffold();
  if (showsOwnVillage() && !IsProduce()) createProgressAndTime(total, total - left);
}

void vm_building_t::setStatusUpgrade(double total, double left) {
  if (!startWorks(STATE_UPGRADING)) return;
  // The leave to help is the visit's, and only the own village's data clear it: a raid chosen from the friends' list
  // during a visit still finds it set, and must not show the defender how long their works have left.
  const bool helps = global::g_canHelpFriend && !showsWar();
  if ((showsOwnVillage() && !IsProduce()) || helps) createProgressAndTime(total, total - left);
  setAniStatus(ANI_STATS_NORMAL);
}

void vm_building_t::ObstacleRemove(std::function<void()> done) {
  setSelected(false);
  const auto& control = row.control_ani;
  if (control && control->stats == ANI_STATS_WAR && isAnimated(control->layer) && layer(control->layer)) {
    startAniByLayer(control->layer, true, std::move(done));
  } else {
    done();
  }
}

void vm_building_t::setSide(bool towardsX, bool towardsY) {
  if (towardsX == m_nWallSideX && towardsY == m_nWallSideY) return;
  m_nWallSideX = towardsX;
  m_nWallSideY = towardsY;
  chooseWallSide(towardsX, towardsY);
  // Only the picture: a piece under work stays under work when its neighbour comes or goes.
  if (hasArt() && state != STATE_CONSTRUCTION && !isRemoved()) drawNormal();
}

void vm_building_t::refreshCapacityShow() {
  const auto fill = getCapacityAndStorePercent(*record, row);
  if (!fill || !hasArt()) return;
  drawFillLevel(fill->level);
  // The purse knows the player's own stores only.
  const bool full = fill->percent >= 100 && showsOwnVillage() && global::g_mainPlayer.getStorageIsFull(*fill->resource);
  addFullTips(full ? std::optional(text("ui_vm_building_full")) : std::nullopt);
}

std::optional<Cost> vm_building_t::payForRecovery() {
  if (record->is_building != STATE_DESTROYED) return {};
  for (const CostType currency : {COST_GOLD, COST_GEMS, COST_ELIXIR}) {
    const int price = row.reover_cost.amountOf(currency).value_or(0);
    if (price <= 0 || !payments::pay(currency, price)) continue;
    record->is_building = STATE_NORMAL;
    removeRecoverState();
    return Cost{currency, price};
  }
  return {};
}

void vm_building_t::undoRecovery(Cost paid) {
  payments::credit(paid.type, paid.amount);
  record->is_building = STATE_DESTROYED;
  showSpent();
}

void vm_building_t::updateRecoverState() {
  if (payForRecovery()) gamesvr::packSetAutoRecoverBuilding(record->id);
}

void vm_building_t::beHurt(double damage, bool isEnemy) {
  const bool stood = curHp() > 0;
  vm_base_t::beHurt(damage, isEnemy);
  if (stood && !sprite().hasAction(kShakeTag)) sprite().run(shake(0.1, 0.8, 0), kShakeTag);
}

void vm_building_t::showBloodAndAutoFadeOut(double percent, bool) {
  if (isRemoved()) return;
  if (!bloodProgress_) {
    // The holder's foot stands on the top of the pixels that the frames cover, not on the top of the frame, which may
    // hold empty rows above the building (docs/village.md).
    Sprite& picture = sprite();
    const double top = picture.size().height / 2 + (pictureBounds().top() - middle().y) / picture.scaleY();
    const BarLook look{.fill = "pg_red.png", .background = "pg_gray.png", .inset = {4, 4}, .addExtHeight = 1};
    bloodProgress_ = picture.add(make<HealthBar>(Size{146, 22}, Size{110, 12}, look, HealthBar::Fade{2, 0.5}),
                                 {picture.size().width / 2, top}, kRaisedZ);
  }
  bloodProgress_->show(percent);
}

void vm_building_t::attack(std::optional<Point> aimPixel, bool keepAttacking) {
  ++m_nAttackTimes;
  const auto& control = row.control_ani;
  if (control && control->stats == ANI_STATS_WAR && control->time.value_or(m_nAttackTimes) >= m_nAttackTimes) {
    startAniByLayer(control->layer, !keepAttacking);
  }
  if (aimPixel) letGuardAttack(*aimPixel);
}

void vm_building_t::die() {
  if (isRemoved()) return;
  if (body && body->die_sound_id != 0) audio::playeBattleEffect(body->die_sound_id);
  if (row.type == BUILDING_TYPE_TRAPS) return RemoveFromParentAndCleanup();

  bloodProgress_.remove();
  removeFullTips();
  cleanupGuards();
  collapse();
  playOnSite("effect_buildbreaked_1", middle(), 2);
  site.run(sequence(delay(kCollapseSeconds), call([this] { layRuin(); })));
}

// The laboratory, the spell factory and the cannon look and behave as any building does: the kinds that they once had
// added only hooks without effect, which nothing calls, so they get the common view (docs/village.md).
std::unique_ptr<vm_building_t> makeBuildingView(ObjDataPtr record, Node& infoNode, Node& floorNode) {
  switch (config::buildings().at(record->buildingId).sub_type) {
    case TOWNHALL_TYPE:
    case GOBLIN_MAIN_BUILDING_TYPE:
    case GOLDSTROAGE_TYPE:
    case ELIXIRSTROAGE_TYPE:
    case DARKELIXIRCOLLECTORSTORAGE_TYPE:
      return std::make_unique<vm_res_storage_t>(std::move(record), infoNode, floorNode);
    case GOLDMINE_TYPE:
    case ELIXIRCOLLECTOR_TYPE:
    case DARKELIXIRCOLLECTOR_TYPE:
      return std::make_unique<vm_res_maker_t>(std::move(record), infoNode, floorNode);
    default:
      return std::make_unique<vm_building_t>(std::move(record), infoNode, floorNode);
  }
}

}  // namespace stockade
