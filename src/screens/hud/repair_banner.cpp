#include "screens/hud/repair_banner.h"

#include "config/tables/chatter.h"
#include "foundation/constants/board.h"
#include "foundation/platform_facts.h"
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
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr std::string_view kSheets[] = {"ui/battlelog/enemy_raid.plist",
                                        "ui/battle_damage_repair/battle_damage_repair.plist"};
constexpr Size kBannerSize{492, 114};
// Its lower left corner would be at a quarter of the width, 116 points under the top, but our top rows are full there:
// the experience bar reaches x 302 and the VIP badge 352 in the top 53 points, the bonus badge 139 points down to
// x 270, the offers' gift 135 points down from x 740, the resources start at x 808, and the fireworks' rocket stands
// 110 to 200 points down in the middle. So the banner keeps its size and stands under them all, clear of the feature
// buttons down the left, which end at x 265.
constexpr Point kBannerAt{300, WIN_SIZE.height - 320};
constexpr Size kButtonSize{146, 55};
constexpr Size kBarSize{360, 21};
constexpr double kBarStartWidth = 10;
constexpr Size kLineBox{200, 60};
constexpr int kPriceBeforeTheFirstTick = 10;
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
  if (obj_t* building = land.objects().getBuildingById(id))
    building->buildingView().createProgressAndTime(of, done, true);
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
    : Node(kBannerSize, anchor::kBottomLeft),
      land_(land),
      onRepaired_(std::move(onRepaired)),
      ruins_(idsUnderRepair()) {
  for (const std::string_view sheet : kSheets) resmng::loadPlistRes(g_res_prefix + std::string(sheet));
  on(NodeEvent::Cleanup, [] {
    for (const std::string_view sheet : kSheets) resmng::unloadPlistRes(g_res_prefix + std::string(sheet));
  });

  add(nineSlice("repair_bg.png", kBannerSize, 30), kBannerSize.center());
  portrait_ = &add(icon("repair_head02.png", 92), {54, 57});
  // Our bubble is the raid sheet's cream parchment, which the defence log writes on in ink too: white would not read.
  Node& bubble =
      add(nineSlice("enemy_raid/message_bubble.png", {kLineBox.width + 20, kLineBox.height + 12}, 14), {216, 70});
  line_ = &bubble.add(paragraph(text("repair_first_line"), kLineBox, {.size = 17, .align = Align::Left}),
                      bubble.size().center() + Point{0, 3});

  const Ref<AmountLabel> price = priceLabel({COST_GEMS, kPriceBeforeTheFirstTick}, 20);
  price_ = price.get();
  add(make<PlateButton>(gamesvr::repairBuildingNow, ButtonLook{.size = kButtonSize}), {406, 72})
      .setContent(column({label(text("ui_objAttrLayer_repairBuilding_repair"), 18, COLOR_WHITE, 126), price}, -4));
  bar_ = &add(progressBar(kBarSize, {.fill = "loading/loading_01.png", .background = "pg_black.png", .inset = {0, 4}}),
              {280, 19});
  bar_->setFraction(kBarStartWidth / kBarSize.width).setText(text("repair_progress", 0));

  for (const BuildingRepair& repair : global::g_repairBuildingData) {
    setBroken(land, repair.id, true);
    showRepair(land, repair.id, repair.timeProcess, repair.time);
  }
  every(1, [this] { tick(); });
  every(kSecondsPerLine, [this] { talk(); });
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
  const double done = repairs::fractionDone();
  price_->setAmount(roundedAmount(global::g_repairBuildNeedGem));
  if (done > kLeastFill && done < 1) bar_->setFraction(done);
  bar_->setText(text("repair_progress", static_cast<int>(std::min(done, 1.0) * 100)));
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
