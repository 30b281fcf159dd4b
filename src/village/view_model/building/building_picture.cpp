#include "village/view_model/building/building_picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "config/pictures.h"
#include "engine/actions/action.h"
#include "engine/engine.h"
#include "foundation/constants/board.h"
#include "foundation/constants/world.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_format.h"
#include "session/village/home.h"
#include "widgets/animation/animations.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr int kLoopTag = 1111;
constexpr int kOnceTag = 1112;
constexpr int kPictureZ = 1;

constexpr int kGunFrames = 36;
constexpr int kGunFrameAtZero = 4;  // Counted from 0.
constexpr double kRecoilPixels = 10;
constexpr double kRecoilSeconds = 0.06;

Ref<Sprite> mapSprite(Picture picture) {
  auto made = make<Sprite>(std::move(picture));
  made->setScale(BUILDING_SCALE_VALUE);
  return made;
}

std::string ruinNameOf(const ArmyRow* body) { return (body ? body->destroy_effect : "") + ".png"; }

// A ruin takes a use of the ruins' sheet before its frame is looked up, and its cleanup gives the use back, however it
// goes: repaired, cleared, or with the whole map.
template <class Choose>
Ref<Sprite> ruinSprite(Choose choose, double scale = 1) {
  const std::string sheet = g_res_prefix + "ui/building/battle_dead.plist";
  resmng::loadPlistRes(sheet);
  auto ruin = make<Sprite>(choose());
  ruin->setScale(scale);
  ruin->on(NodeEvent::Cleanup, [sheet] { resmng::unloadPlistRes(sheet); });
  return ruin;
}

// The ruin that a raid lays marks a missing frame with a stand-in, and says so.
Picture fallenRuinOf(const ArmyRow* body) {
  const std::string name = ruinNameOf(body);
  if (FrameRef frame = engine().frames().find(name)) return frame;
  cclog("there is no ruin {}", name);
  return "home_icon_2/close.png";
}

// A building that waits for its repair lies as one of two ruins, by the size of its picture.
Picture repairRuinOf(Size picture) {
  constexpr double kSmallUnder = 200;  // Points, in both width and height.
  return picture.width < kSmallUnder && picture.height < kSmallUnder ? "build_ruin_1.png" : "build_ruin_2.png";
}

}  // namespace

BuildingPicture::BuildingPicture(const ShownBuilding& building, Node& floor)
    : building_(building), underNode_(floor), sprite_(make<Sprite>()), layer_{sprite_} {
  gatherFrames();
  building.site.add(sprite_, building.middle(), kPictureZ).setCascadeColor(true);
}

Sprite* BuildingPicture::layer(int number) const {
  const bool exists = hasArt() && number >= 1 && number <= std::ssize(layer_);
  return exists ? layer_[static_cast<std::size_t>(number - 1)].get() : nullptr;
}

Rect BuildingPicture::pictureBounds() const {
  if (!hasArt()) return building_.site.localBounds();
  std::vector<FrameRef> frames = spriteInfo_->layer_;
  frames.push_back(spriteInfo_->underLayer_);
  for (const auto& [number, animation] : spriteInfo_->ani_) frames.push_back(animation.frames.back());
  const Rect covered = coveredBy(frames);
  const Point corner = building_.middle() + (covered.origin() - frames.front()->size.center()) * BUILDING_SCALE_VALUE;
  return {corner.x, corner.y, covered.width * BUILDING_SCALE_VALUE, covered.height * BUILDING_SCALE_VALUE};
}

void BuildingPicture::gatherFrames() {
  stopLoops();
  const BuildingRow& row = building_.row;
  const auto fill = getCapacityAndStorePercent(*building_.record, row);
  auto frames = getBuildingNode(row.res_path, row.res, fill ? std::optional(fill->level) : std::nullopt);
  if (frames) requireFirstLayer(*frames);
  spriteInfo_ = std::move(frames);
  sprite_->setScale(hasArt() ? BUILDING_SCALE_VALUE : 1);
}

void BuildingPicture::drawNormal() {
  const std::size_t count = hasArt() ? spriteInfo_->layer_.size() : 1;
  for (std::size_t i = count; i < layer_.size(); ++i) layer_[i].remove();
  layer_.resize(count);
  drawGround();
  // The blank stands in for art that a level lacks. Like any missing picture it would be logged and survived, not
  // thrown over, but it is part of the tree's art.
  if (!hasArt()) {
    sprite_->setFrame(formatText(global::getBuildingResFormat(building_.row.sub_type), building_.row.level));
    return;
  }

  // A layer that its row hides in the present status stays hidden through a redraw, such as the end of an upgrade;
  // else it would stand there until the status next changed.
  const auto& control = building_.row.control_ani;
  const bool hidesControlled = control && control->hide == m_nAniStatus.value_or(ANI_STATS_NORMAL);
  for (std::size_t i = 0; i < count; ++i) {
    const int number = static_cast<int>(i) + 1;
    if (!layer_[i]) layer_[i] = sprite_->add(make<Sprite>(), Point{}, anchor::kBottomLeft, number);
    layer_[i]->setFrame(spriteInfo_->layer_[i]).setVisible(!hidesControlled || control->layer != number);
  }

  // Each building starts at a moment of its own, so that the village does not move in step.
  loopStart_.cancel();
  if (spriteInfo_->ani_.empty()) return;
  const double wait = (building_.record->id & 1) + engine().jitter(0, 1);
  loopStart_ = building_.site.run(sequence(delay(wait), call([this] { startLoops(); })));
}

void BuildingPicture::drawGround() {
  removeGround();
  if (hasArt() && spriteInfo_->underLayer_ && underNode_) {
    underSprite_ = underNode_->add(mapSprite(spriteInfo_->underLayer_), middleOnMap());
  }
}

void BuildingPicture::startLoops() {
  const auto& control = building_.row.control_ani;
  for (const auto& [number, animation] : spriteInfo_->ani_) {
    Sprite& moving = *layer(number);
    if (!control || control->layer != number || m_nAniStatus == control->stats) {
      moving.stopAction(kLoopTag);
      moving.run(forever(animate(animation)), kLoopTag);
    } else if (control->time == 1) {
      moving.run(animate(animation), kOnceTag);
    }
  }
}

void BuildingPicture::stopLoops() {
  loopStart_.cancel();
  for (const Weak<Sprite>& moving : layer_) {
    if (!moving) continue;
    moving->stopAction(kLoopTag);
    moving->stopAction(kOnceTag);
  }
}

void BuildingPicture::drawScaffold() {
  stopLoops();
  for (std::size_t i = 1; i < layer_.size(); ++i) layer_[i]->setVisible(false);
  sprite_->run(ani_factory_t::createConstructionAni(building_.row.width), ANI_FACTORY_T_BUILDINGANI_TAG);
}

void BuildingPicture::dropScaffold() { sprite_->stopAction(ANI_FACTORY_T_BUILDINGANI_TAG); }

void BuildingPicture::drawFillLevel(int level) {
  if (!hasArt() || !spriteInfo_->capLayerIndex_) return;
  const auto frame = spriteInfo_->capLayer_.find(level);
  Sprite* filled = layer(*spriteInfo_->capLayerIndex_);
  if (filled && frame != spriteInfo_->capLayer_.end()) filled->setFrame(frame->second);
}

void BuildingPicture::chooseWallSide(bool towardsX, bool towardsY) {
  if (!hasArt() || spriteInfo_->wallSide_.empty()) return;
  spriteInfo_->layer_.front() = spriteInfo_->wallSide_[2u * towardsX + towardsY];
}

void BuildingPicture::showRail() {
  if (m_oRail || building_.row.type == BUILDING_TYPE_OBSTACLES) return;
  const std::string sheet = g_res_prefix + "ui/building/rail.plist";
  resmng::loadPlistRes(sheet);
  const int size = std::clamp(building_.row.width - 1, 2, 4);
  m_oRail = building_.site.add(mapSprite(fmt::format("rail_{0}_{0}.png", size)), building_.middle(), kPictureZ);
  // Whether the works end or the whole view goes, the rail's cleanup gives its use of the sheet back.
  m_oRail->on(NodeEvent::Cleanup, [sheet] { resmng::unloadPlistRes(sheet); });
}

void BuildingPicture::setAniStatus(AniStatus status) {
  const auto& control = building_.row.control_ani;
  if (!control || m_nAniStatus == status) return;
  if (Sprite* controlled = layer(control->layer); controlled && control->hide == status) controlled->setVisible(false);

  const bool starts = status == control->stats;
  if (starts || m_nAniStatus == control->stats) m_nAniStatus = status;
  starts ? startAniByLayer(control->layer) : stopAniByLayer(control->layer);
}

void BuildingPicture::stopAniByLayer(int number) {
  Sprite* moving = layer(number);
  if (!moving) return;
  moving->stopAction(kLoopTag);
  moving->setFrame(spriteInfo_->layer_[static_cast<std::size_t>(number - 1)]);
}

void BuildingPicture::startAniByLayer(int number, bool once, std::function<void()> done) {
  // A gun is left alone: its still picture would turn it away from its target.
  if (!isAnimated(number) || !layer(number)) return;
  stopAniByLayer(number);
  Sprite& moving = *layer(number);
  moving.setVisible(true);
  const Action play = animate(spriteInfo_->ani_.at(number));
  if (!once) {
    moving.run(forever(play), kLoopTag);
  } else if (done) {
    moving.run(sequence(play, fadeOut(0.3), call(std::move(done))));
  } else {
    moving.run(play, kOnceTag);
  }
}

void BuildingPicture::refreshGun(double degrees) {
  if (!hasArt() || !spriteInfo_->logic_ani_idx) return;
  const int step = std::clamp(static_cast<int>(std::ceil(degrees / 10)), 0, kGunFrames);
  const auto index = static_cast<std::size_t>((step + kGunFrameAtZero) % kGunFrames);
  Sprite* gun = layer(*spriteInfo_->logic_ani_idx);
  if (gun && index < spriteInfo_->logic_ani.size()) gun->setFrame(spriteInfo_->logic_ani[index]);
}

void BuildingPicture::offsetGun(double degrees) {
  const auto& control = building_.row.control_ani;
  Sprite* gun = control && control->shake ? layer(control->layer) : nullptr;
  if (!gun) return;
  const double radians = degrees * std::numbers::pi / 180;
  const Point rest = gun == sprite_.get() ? building_.middle() : Point{};
  const Point kick = Point{std::cos(radians), std::sin(radians)} * kRecoilPixels;
  gun->run(sequence(moveTo(kRecoilSeconds, rest - kick), moveTo(kRecoilSeconds, rest)));
}

void BuildingPicture::showSpent() {
  if (!hasArt()) return;
  setLayersOpacity(0);
  const auto ruin = [this] { return Picture(ruinNameOf(building_.body)); };
  spentRuin_ = sprite_->add(ruinSprite(ruin), sprite_->size().center());
  if (global::homeData.isOther) building_.site.setVisible(false);
}

void BuildingPicture::setBroken(bool broken) {
  spriteDestory.remove();
  sprite_->setVisible(!broken);
  if (underSprite_) underSprite_->setVisible(!broken);
  if (!broken) return;
  const auto ruin = [this] { return repairRuinOf(sprite_->size()); };
  spriteDestory = building_.site.add(ruinSprite(ruin, BUILDING_SCALE_VALUE), building_.middle(), kPictureZ);
}

void BuildingPicture::removeRecoverState() {
  setLayersOpacity(255);
  spentRuin_.remove();
}

void BuildingPicture::setLayersOpacity(int opacity) {
  for (const Weak<Sprite>& shown : layer_) {
    if (shown) shown->setOpacity(opacity);
  }
}

Point BuildingPicture::middleOnMap() const { return building_.site.toParentTransform().apply(building_.middle()); }

void BuildingPicture::placeGround() {
  if (underSprite_) underSprite_->setPosition(middleOnMap());
}

// The carried ground is centred on the picture, as it lies under a building that stands: our ground frames are not of
// the building's size, so a corner laid on the picture's corner would slip aside.
void BuildingPicture::carryGround(bool carried) {
  m_oMoveUnder.remove();
  if (!carried || !underSprite_) return;
  m_oMoveUnder = sprite_->add(make<Sprite>(underSprite_->frame()), sprite_->size().center(), -1);
}

void BuildingPicture::collapse() {
  stopLoops();
  dropScaffold();
  removeRail();
  removeGround();
  sprite_->removeChildren();
  sprite_->setOpacity(0);
  spriteInfo_.reset();
}

void BuildingPicture::layRuin() {
  sprite_->setVisible(false);
  const auto ruin = [this] { return fallenRuinOf(building_.body); };
  if (underNode_) underNode_->add(ruinSprite(ruin, BUILDING_SCALE_VALUE), middleOnMap());
}

}  // namespace stockade
