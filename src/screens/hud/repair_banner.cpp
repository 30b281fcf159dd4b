#include "screens/hud/repair_banner.h"

#include "config/tables/chatter.h"
#include "foundation/random.h"
#include "screens/hud/hud_frame.h"
#include "session/village/repair_clock.h"
#include "session/village/repairs.h"
#include "village/land/land.h"
#include "village/view_model/vm_building.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/kit.h"
#include "widgets/navigation/over_home.h"
#include "widgets/navigation/to_battle.h"

namespace stockade {
namespace {

// It fills the room between the player's status and the resources.
constexpr Size kBannerSize{452, 124};
constexpr Point kBannerAt{574, 702};
constexpr int kBannerZ = 9999;
constexpr double kSecondsPerLine = 15;
constexpr double kLeastFill = 0.03;

void setBroken(land_t& land, int id, bool broken) {
  obj_t* building = land.objects().getBuildingById(id);
  if (!building || (!broken && !building->data().isBreaken)) return;
  building->data().isBreaken = broken;
  building->buildingView().setBroken(broken);
  if (!broken) building->buildingView().removeProgress();
  land.ground().setBuildingGrass(*building, true, broken);
}

void showRepair(land_t& land, int id, int done, int of) {
  if (done >= of) return setBroken(land, id, false);
  if (obj_t* building = land.objects().getBuildingById(id)) building->buildingView().setTimePercent(done, of, true);
}

std::vector<int> idsUnderRepair() {
  std::vector<int> ids;
  for (const BuildingRepair& repair : global::g_repairBuildingData) ids.push_back(repair.id);
  return ids;
}

void Revenge() {
  if (reportClick("BATTLELOG") && isCanClick()) openOverBar(to::BattleLog{.actionBar = true});
}

}  // namespace

void RepairBanner::createRepairBuilding(Node& hud, land_t& land, std::function<void()> onRepaired) {
  const std::vector<int> ids = idsUnderRepair();
  if (repairs::begin()) {
    hud.add(make<RepairBanner>(land, std::move(onRepaired)), kBannerAt, kBannerZ);
    return;
  }
  for (const int id : ids) setBroken(land, id, false);
  onRepaired();
}

RepairBanner::RepairBanner(land_t& land, std::function<void()> onRepaired)
    : Node(kBannerSize, anchor::kCenter), land_(land), onRepaired_(std::move(onRepaired)), ruins_(idsUnderRepair()) {
  add(nineSlice("repair_bg.png", kBannerSize, 30), kBannerSize.center());
  portrait_ = &add(icon("repair_head02.png", 92), {60, 63});
  Node& bubble = add(nineSlice("repair_bubble.png", {212, 68}, 24), {210, 79});
  line_ = &bubble.add(paragraph(text("repair_first_line"), {182, 58}, {.size = 17, .align = Align::Left}), {112, 34});

  const Ref<AmountLabel> price = priceLabel({COST_GEMS, 0}, 20);
  price_ = price.get();
  add(make<PlateButton>(gamesvr::repairBuildingNow, ButtonLook{.size = {118, 68}}), {380, 79})
      .setContent(column({label(text("ui_objAttrLayer_repairBuilding_repair"), 18, COLOR_WHITE, 102), price}, -2));
  bar_ = &add(progressBar({326, 26}), {276, 28});
  showProgress();

  for (const BuildingRepair& repair : global::g_repairBuildingData) {
    setBroken(land, repair.id, true);
    showRepair(land, repair.id, repair.timeProcess, repair.time);
  }
  spreadBars();
  everyFrame([this] { spreadBars(); });
  every(1, [this] { tick(); });
  every(kSecondsPerLine, [this] { talk(); });
}

// Ruins lie side by side after a raid, and their bars would cover each other.
void RepairBanner::spreadBars() {
  std::vector<BuildingSigns*> bars;
  for (const int id : ruins_) {
    if (obj_t* building = land_ ? land_->objects().getBuildingById(id) : nullptr) {
      bars.push_back(&building->buildingView());
    }
  }
  keepBarsApart(bars);
}

void RepairBanner::tick() {
  if (!land_) return;
  if (global::g_repairBuildIsFinish) return finish(true);
  repairs::advance([this](int id) { return land_->objects().getBuildingById(id) != nullptr; },
                   std::bind_front(showRepair, std::ref(*land_)));
  repairs::fractionDone() >= 1 ? finish() : showProgress();
}

void RepairBanner::talk() {
  const auto& lines = config::repair_talk();
  const RepairLineRow& line = lines.begin()[sharedRandom().between(0, lines.size() - 1)];
  portrait_->setFrame(line.strType);
  line_->setText(line.str);
}

void RepairBanner::showProgress() {
  const double done = std::min(repairs::fractionDone(), 1.0);
  price_->setAmount(roundedAmount(global::g_repairBuildNeedGem));
  bar_->setFraction(std::max(done, kLeastFill)).setText(text("repair_progress", static_cast<int>(done * 100)));
}

// A repair that the server ended, paid or not, is told by a tip as well as by the dialog, which the tip floats over.
void RepairBanner::finish(bool told) {
  repairs::end();
  for (const int id : ruins_) setBroken(*land_, id, false);
  remove();
  onRepaired_();
  tell({.title = text("ui_objAttrLayer_repairBuilding_repairTipsTitle"),
        .content = text("ui_objAttrLayer_repairBuilding_repairTipsText"),
        .button = text("ui_objAttrLayer_repairBuilding_repairTipsBtnOK_"),
        .onOk = Revenge});
  if (told) showColorTips(text("ui_objAttrLayer_repairBuilding_repairTipsTitle"));
}

}  // namespace stockade
