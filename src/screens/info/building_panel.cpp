// The panel that describes a building, or offers its upgrade.
#include "foundation/platform_facts.h"
#include "screens/info/building_pages.h"
#include "session/clan/clan.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "village/land/home_building.h"
#include "widgets/bases/building_screen.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/resources/sheets.h"
#include "widgets/text/level_title.h"

namespace stockade {
namespace {

// Held with the sheets of every building screen while the panel shows, though our hero sheet has only the hero
// window's portrait ring, which no building's page draws.
constexpr const char* kHeroSheet = "ui/hero/hero_info.plist";

class ui_buildingInfoLayer_t final : public BuildingScreen, private ClanListener {
 public:
  ui_buildingInfoLayer_t(obj_t& building, std::function<bool(Cost)> onUpgrade)
      : BuildingScreen(TARGET_OBJECT_BUILDING_INFO), obj_(building), callBack_(std::move(onUpgrade)) {
    resmng::loadPlistRes(g_res_prefix + kHeroSheet);
    if (callBack_) {
      createUpgradeInfo();
    } else if (building.is(ALLIANCE_CASTLE_TYPE)) {
      // Only the server knows the castle's troops, and the panel stays empty until it has told.
      keep(Listeners<ClanListener>::add(*this));
      resmng::sendGsData(gamesvr::packSearchCastleArmy(global::g_mainPlayer.playerId_));
    } else {
      createInfo();
    }
    guide::Achieve(GUIDE_ADDSCENE, "BUILDING_INFO", {}, this);
    becomeSubScreen();
    reportInFront();
  }

 private:
  void onCleanup() override {
    BuildingScreen::onCleanup();
    resmng::unloadPlistRes(g_res_prefix + kHeroSheet);
  }

  void onCastleArmy() override {
    if (obj_) createInfo();
  }

  void createInfo() {
    window().title().setText(levelTitle(obj_->configData->name, obj_->configData->level));
    content().removeChildren();
    content().add<BuildingInfoPage>(*obj_);
  }

  void createUpgradeInfo() {
    const BuildingRow* next = obj_->nextConfig;
    if (!next) return;
    window().title().setText(levelTitle(obj_->configData->name, next->level));
    auto& page = content().add<BuildingUpgradePage>(*obj_, [this](Cost cost) { upgrade(cost); });
    expose("upgradeButton_", page.upgradeButton());
  }

  void upgrade(Cost cost) {
    guide::Achieve(GUIDE_CLICKBUTTON, "UPGRADE");
    if (callBack_(cost)) setRestoresActionBar(false);
    close();
  }

  Weak<obj_t> obj_;
  std::function<bool(Cost)> callBack_;
};

const Route<to::BuildingInfo> kBuildingInfo([](const to::BuildingInfo& to) -> Ref<Node> {
  obj_t* building = shownBuilding(to.buildingId);
  return building ? make<ui_buildingInfoLayer_t>(*building, to.onUpgrade) : nullptr;
});

}  // namespace
}  // namespace stockade
