#include "village/view_model/building/building_signs.h"

#include <algorithm>

#include "config/text.h"
#include "foundation/constants/world.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/time/time_tools.h"
#include "session/village/repairs.h"
#include "village/view_model/building/building_handles.h"
#include "village/view_model/sign_room.h"
#include "widgets/pictures/progress.h"
#include "widgets/text/labels.h"

namespace stockade {
namespace {

constexpr Size kProgressSize{140, 30};
// The fill is 20 high, and the trough shows a rim of 2 around it.
constexpr double kFillHeight = 20;
constexpr double kTroughRim = 2;
constexpr double kLeastBarWidth = 84;  // Still holds a time such as "59m 59s".
// The time stands on the bar's upper edge, over everything else of the bar.
constexpr double kTimeSize = 15;
constexpr double kTimeY = kProgressSize.height / 5 + 16;
constexpr int kTimeZ = 1000;
constexpr double kIconWidth = 46;
constexpr double kLift = 30;  // Of the lowest sign above the footprint's top corner.
// A hero who rests on its station wears its name tag from 27 to 43 points above the station's corner, where a bar
// 30 high centred at the lift of 30 would cover it; at 72 the bar's trough begins 14 points above the name.
constexpr double kStationLift = 72;

constexpr double kTipSize = 20;
constexpr double kSignGap = 4;  // Between the answer buttons and the name above them.
constexpr Color kTipColor{251, 226, 146};
bool blockedByRepairs(bool ofRepair) { return !ofRepair && !global::g_repairBuildingData.empty(); }

std::string levelText(const BuildingRow& row) { return fmt::format("{}: {}", text("vm_building_t_level"), row.level); }

// Our tables begin every row at level 1, so the things that have no level at all are told by their kind: the stones,
// trees and graves that lie on the map, and the builders' huts. A trap or a decoration of a single level still says
// "Level: 1", as a clan castle says even "Level: 0".
bool hasLevel(const BuildingRow& row) {
  if (row.sub_type == ALLIANCE_CASTLE_TYPE) return true;
  const bool levelless =
      row.type == BUILDING_TYPE_OBSTACLES || row.type == BUILDING_TYPE_TOMB || row.sub_type == HUTOFBUILDER_TYPE;
  return row.level > 0 && !levelless;
}

// A small building gets a shorter bar, so that the bars of neighbours do not run into each other.
Size barSize(const BuildingRow& row) {
  const double footprint = 0.9 * GRASS_CELL_WIDTH * std::max(row.width, 1);
  return {std::clamp(footprint, kLeastBarWidth, kProgressSize.width), kFillHeight + 2 * kTroughRim};
}

}  // namespace

BuildingSigns::BuildingSigns(const ShownBuilding& building, const BuildingHandles& handles, Node& info)
    : building_(building), handles_(handles), infoNode_(info) {}

const ProgressBar* BuildingSigns::progressBar() const { return progressNode_ ? progress_ : nullptr; }

bool BuildingSigns::createProgressAndTime(double total, double done, bool ofRepair) {
  if (blockedByRepairs(ofRepair) || total < 0) return false;
  removeProgress();
  if (!makeProgress()) return false;
  return setTimePercent(done, total, ofRepair);
}

// Without the repair's flag, so that while buildings are under repair only a repair's own bar is made.
bool BuildingSigns::ensureProgress() { return progressNode_ || createProgressAndTime(0, 0); }

bool BuildingSigns::makeProgress() {
  if (!canShow()) return false;

  const Size bar = barSize(building_.row);
  progressNode_ = infoNode_->add<Node>(Size{bar.width, kProgressSize.height}, anchor::kCenter);
  const BarLook look{.fill = "pg_green.png",
                     .background = "pg_gray.png",
                     .nextFill = "pg_green.png",
                     .inset = {2 * kTroughRim, 2 * kTroughRim}};
  progress_ = &progressNode_->add(stockade::progressBar(bar, look), Point{}, anchor::kBottomLeft);
  progressLabel_ = progressNode_->add(label("", kTimeSize, COLOR_WHITE, bar.width - 8), {bar.width / 2, kTimeY},
                                      anchor::kCenter, kTimeZ);
  markBuildingSign(*progressNode_, building_.site, BuildingSign::kCountDown);
  followBuilding();
  return true;
}

void BuildingSigns::fill(double fraction, std::string_view time) {
  progress_->setFraction(std::clamp(fraction, 0.0, 1.0), kFillHeight);
  progress_->fill().setOpacity(255);
  progressLabel_->setText(time);
}

bool BuildingSigns::setTimePercent(double done, double total, bool ofRepair) {
  if (blockedByRepairs(ofRepair) || !ensureProgress()) return false;
  fill(total > 0 ? done / total : 0, tools::convertSecToStr(total - done));
  return true;
}

bool BuildingSigns::setTimeAndPercent(double secondsLeft, double fraction) {
  if (!ensureProgress()) return false;
  fill(fraction, tools::convertSecToStr(secondsLeft));
  return true;
}

bool BuildingSigns::setTimePercentAndSprite(double percent, std::string_view time, std::string_view icon,
                                            bool newIcon) {
  if (blockedByRepairs(false) || !ensureProgress()) return false;
  fill(percent / 100, time);
  if (progressSprite_ && !newIcon) return true;

  require(!icon.empty(), "There is no _spriteFrameName!");
  progressSprite_.remove();
  progressSprite_ = infoNode_->add(make<Sprite>(icon), Point{}, anchor::kBottomRight);
  if (progressSprite_->width() > 0) progressSprite_->setScale(kIconWidth / progressSprite_->width());
  resetTipsPosition();
  return true;
}

void BuildingSigns::removeProgress() {
  progressSprite_.remove();
  progressNode_.remove();
  resetTipsPosition();
}

void BuildingSigns::setHideProgress(bool bar, bool background) {
  if (!progressNode_) return;
  if (bar) progress_->fill().setOpacity(0);
  if (background) progress_->children().front()->setVisible(false);
}

void BuildingSigns::createTips() {
  if (ccLabelName_ || !canShow()) return;
  const BuildingRow& row = building_.row;
  const std::string prefix = building_.record->isBreaken ? text("ui_objAttrLayer_repairBuilding_titleinfo") : "";
  ccLabelName_ = infoNode_->add(label(prefix + row.name, kTipSize, kTipColor));
  markBuildingSign(*ccLabelName_, building_.site, BuildingSign::kCaption);
  if (hasLevel(row)) {
    ccLabelLevel_ = infoNode_->add(label(levelText(row), kTipSize, kTipColor), Point{}, anchor::kBottom);
    markBuildingSign(*ccLabelLevel_, building_.site, BuildingSign::kCaption);
  }
  followBuilding();
}

void BuildingSigns::refreshTips() {
  if (!ccLabelName_ || !ccLabelLevel_) return;
  ccLabelName_->setText(building_.row.name);
  ccLabelLevel_->setText(levelText(building_.row));
}

void BuildingSigns::removeTips() {
  ccLabelName_.remove();
  ccLabelLevel_.remove();
  resetTipsPosition();
}

std::vector<const Node*> BuildingSigns::shownSigns() const {
  std::vector<const Node*> shown;
  for (const Node* sign :
       std::initializer_list<const Node*>{ccLabelName_.get(), ccLabelLevel_.get(), progressNode_.get()}) {
    if (sign && sign->visible()) shown.push_back(sign);
  }
  return shown;
}

Point BuildingSigns::restingBase() const {
  return building_.site.position() + Point{0, building_.row.sub_type == HERO_STATION ? kStationLift : kLift};
}

// Signs that would rise under the HUD come down to its edge, but no further than the building goes down.
double BuildingSigns::hudDrop() const {
  const double stack =
      (progressNode_ ? kProgressSize.height : 0) + (ccLabelLevel_ ? 2 * kTipSize : 0) + (ccLabelName_ ? kTipSize : 0);
  double halfWidth = 0;
  for (const Node* sign : {static_cast<const Node*>(progressNode_.get()), static_cast<const Node*>(ccLabelName_.get()),
                           static_cast<const Node*>(ccLabelLevel_.get())}) {
    if (sign) halfWidth = std::max(halfWidth, sign->width() / 2);
  }
  const Point top = infoNode_->toWorld(restingBase() + Point{0, stack});
  const double scale = infoNode_->toWorld({0, 1}).y - infoNode_->toWorld({0, 0}).y;
  const double under = top.y - hudBottomOver(top.x - halfWidth * scale, top.x + halfWidth * scale);
  return under > 0 && scale > 0 ? std::min(under / scale, building_.site.height()) : 0;
}

// The answer buttons of a building being placed stand about where its name would: the name and the level go up until
// the lowest of them is clear of the buttons' tops.
double BuildingSigns::buttonsLift(Point base) const {
  const Node* buttons = handles_.buyOrNotButtons();
  if (!buttons) return 0;
  // The level stands on the base; the name alone is centred on it.
  const double below = ccLabelLevel_ ? 0 : ccLabelName_->height() / 2;
  double lift = 0;
  for (const Ref<Node>& button : buttons->children()) {
    const Rect box = button->worldBounds();
    const double top = infoNode_->toLocal({box.x, box.top()}).y;
    lift = std::max(lift, top + kSignGap + below - base.y);
  }
  return lift;
}

void BuildingSigns::followBuilding() {
  if (!updateInfoFunc_) updateInfoFunc_ = building_.site.everyFrame([this] { resetTipsPosition(); });
  resetTipsPosition();
}

void BuildingSigns::resetTipsPosition() {
  if (!ccLabelName_ && !progressNode_) return updateInfoFunc_.cancel();

  const double drop = hudDrop();
  Point next = restingBase() - Point{0, drop};
  const Point iconAt = building_.site.position() - Point{0, drop};
  if (progressNode_) {
    progressNode_->setPosition(next);
    if (progressSprite_) progressSprite_->setPosition(iconAt - Point{progressNode_->width() / 2, 0});
    next.y += kProgressSize.height;
  }
  if (ccLabelName_) next.y += buttonsLift(next);
  if (ccLabelLevel_) {
    ccLabelLevel_->setPosition(next);
    next.y += 2 * kTipSize;
  }
  if (ccLabelName_) ccLabelName_->setPosition(next);
  // Under the HUD's buttons the name, the level and a bar would show as scraps between them; the action bar names the
  // building as well, and the bar comes back as the map moves it out.
  for (Node* sign : {static_cast<Node*>(ccLabelName_.get()), static_cast<Node*>(ccLabelLevel_.get()),
                     static_cast<Node*>(progressNode_.get())}) {
    if (sign) sign->setVisible(!isUnderHudButton(sign->worldBounds()));
  }
}

}  // namespace stockade
