/*
 * Frames a building's screen: it loads the shared sheets, places itself at the bottom of the board
 * and adds a window and a content node for derived screens to fill. A unit panel takes the
 * content's place until it closes. The close button consults the tutorial first if the screen has
 * a guide object, and cleanup returns the sheets.
 */
#include "widgets/bases/building_screen.h"

#include "foundation/platform_facts.h"
#include "session/listeners/tutorial.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr double kBottom = 94;
constexpr int kPanelZ = 100;
constexpr const char* kSheets[] = {"ui/army/army.plist", "ui/interface/interface.plist",
                                   "ui/building_command/building_info.plist"};

}  // namespace

BuildingScreen::BuildingScreen(std::optional<TargetObject> guideObject)
    : ui_layer_base_t({.actionBar = true}), guideObject_(guideObject) {
  for (const char* sheet : kSheets) resmng::loadPlistRes(g_res_prefix + sheet);
  setSize(kBuildingScreenSize).setAnchor(anchor::kBottom).setPosition(kBoard.width / 2, kBottom);
  addGrayBackgroundToNode(*this);
  // The button calls the virtual onCloseButton when pressed, so a derived screen's override takes
  // effect.
  window_ = &add(make<Window>(size(), "", [this] { onCloseButton(); }), size().center());
  content_ = &add<Node>(size());
  expose("closeButton", window_->closeButton());
}

void BuildingScreen::onCleanup() {
  ui_layer_base_t::onCleanup();
  for (const char* sheet : kSheets) resmng::unloadPlistRes(g_res_prefix + sheet);
}

void BuildingScreen::showUnitPanel(to::UnitInfo panel) {
  // Replaces any onClose that the caller had set in `panel`.
  panel.onClose = guard([this] {
    reportInFront();
    showContent(true);
  });
  // The content is hidden once a panel exists; if none is made, the screen stays as it was.
  if (const Ref<Node> made = makeScreen(panel)) {
    showContent(false);
    add(made, kPanelZ);
  }
}

void BuildingScreen::showContent(bool shown) {
  content_->setVisible(shown);
  // The title belongs to the window, not to the content node, so it has to be switched separately.
  window_->title().setVisible(shown);
}

void BuildingScreen::reportInFront() {
  if (guideObject_) guide::AchieveTargetGuide(TARGET_GUIDE_NEW_OBJECT, *guideObject_, {}, this);
}

void BuildingScreen::onCloseButton() {
  if (guideObject_) {
    // A refusal by the tutorial leaves the screen open, and the target guide hears nothing of the
    // attempt.
    if (!guide::Achieve(GUIDE_CLICKBUTTON, "CLOSE")) return;
    guide::AchieveTargetGuide(TARGET_GUIDE_CLOSE_WIN, *guideObject_);
  }
  close();
}

}  // namespace stockade
