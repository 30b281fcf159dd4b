/*
 * Runs the sliding panel with the current target. refreshWindow sets the texts, starts or ends the
 * animated tip and the guide as the target becomes claimable or not, and removes the panel once no
 * target is left. hide and show both go through slide, which changes m_bIsHide at the start of a
 * move and holds m_bIsMove until its end; calls that come in between are ignored. openTargets
 * opens the milestones screen and puts the panel away.
 */
#include "screens/targets/target_window.h"

#include "foundation/platform_facts.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "widgets/animation/animations.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/kit.h"
#include "widgets/navigation/over_home.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Size kPanel{233, 122};
constexpr Size kTab{40, 84};
constexpr double kBottom = 286;
constexpr double kSlideSeconds = 0.1;
constexpr double kTipsFrameSeconds = 0.1;
constexpr std::string_view kTipsSheet = "effects/target_tips.plist";

// Loading and unloading both take the path from here, so that they name the same sheet.
std::string tipsSheet() { return g_res_prefix + std::string(kTipsSheet); }

const Route<to::TargetWindow> kTargetWindow([](const to::TargetWindow&) { return make<ui_target_window_t>(); });

}  // namespace

// The panel slides away only if the screen did open. It may also be gone already, since
// refreshWindow removes it after the last target.
void openTargets() {
  if (openOverBar(to::Targets{})) {
    if (ui_target_window_t::g_layer) ui_target_window_t::g_layer->hide();
  }
}

ui_target_window_t::ui_target_window_t() : Node(Size{kPanel.width + kTab.width, kPanel.height}) {
  g_layer = this;
  // At x = -233 the panel lies beyond the left edge and only the tab, which begins at 0, is in
  // view. This matches the initial true of m_bIsHide; the two must change together.
  setPosition(Point{-kPanel.width, kBottom});
  panel_ = &add(nineSlice("home_icon_2/target_bg1.png", kPanel, 16), Point{kPanel.width / 2, kPanel.height / 2});
  auto& tap = panel_->add(make<Button>(kPanel, [this] { onPanelTapped(); }), kPanel.center());
  tap.setPressScale(1);
  m_oInfoLabel =
      &panel_->add(paragraph("", {kPanel.width * 0.9, 70}, {.size = 20, .color = COLOR_WHITE, .outlined = true}),
                   Point{kPanel.width / 2, kPanel.height - 44});
  m_oClickShowLabel = &panel_->add(label("", 18, theme::kGreen, kPanel.width * 0.9), Point{kPanel.width / 2, 20});
  m_oArrowBg = &add(sprite("home_icon_2/target_bg2.png"), Point{kPanel.width + kTab.width / 2 - 2, kPanel.height / 2});
  m_oArrowBg->add(iconButton(
                      "home_icon_2/target_button.png", [this] { onSwitch(); }, 34),
                  m_oArrowBg->size().center());
  keep(Listeners<TargetViewListener>::add(*this));
  keep(Listeners<TargetWindowListener>::add(*this));
  // Comes last, as it writes to both labels and hangs the tip on the tab.
  refreshWindow();
}

void ui_target_window_t::refreshWindow() {
  const std::optional<target_manager_t::TargetState> current = target_manager_t::getCurTarget();
  if (!current) {
    g_mainPlayer.bTargetOver = true;
    // Cleared before the removal so that nobody reaches the departing panel through g_layer.
    // bTargetOver stays behind to tell others that the targets are done.
    g_layer = nullptr;
    remove();
    return;
  }
  m_oInfoLabel->setText(config::target_config().at(current->id).info);
  if (current->status == target_manager_t::Status_Reach) {
    m_oClickShowLabel->setText(text("ui_target_window_click_get")).setColor(theme::kGold);
    // The tip must come first: ShowTargetWindowGuide starts the guide only while a tip is there.
    ShowTargetTips();
    ShowTargetWindowGuide();
  } else {
    m_oClickShowLabel->setText(text("ui_target_window_click_detail")).setColor(theme::kGreen);
    RemoveTargetTips();
    RemoveTargetWindowGuide();
  }
}

void ui_target_window_t::ShowTargetTips() {
  // refreshWindow may come many times while a target waits to be claimed. Stopping here keeps one
  // tip and one load of the sheet, to match the single unload at its Cleanup.
  if (m_oTargetTips) return;
  resmng::loadPlistRes(tipsSheet());
  Node& tips = m_oArrowBg->add(sprite("target_tips_00000.png"), m_oArrowBg->size().center(), 2);
  // The sheet goes back with the animation, whether RemoveTargetTips takes it or the window ends with it.
  tips.on(NodeEvent::Cleanup, [] { resmng::unloadPlistRes(tipsSheet()); });
  // The tip is drawn above the tab's button and must not take the taps meant for it.
  tips.setTouchEnabled(false);
  tips.run(forever(animate(ani_factory_t::framesWhilePresent("target_tips_%05d.png", 0, 14, kTipsFrameSeconds))));
  m_oTargetTips = tips;
}

void ui_target_window_t::RemoveTargetTips() { m_oTargetTips.remove(); }

// Does not start while another target guide is running.
void ui_target_window_t::ShowTargetWindowGuide() {
  if (m_oTargetTips && !guide::IsTargetGuide()) guide::StartTargetGuide(kWindowGuide);
}

void ui_target_window_t::RemoveTargetWindowGuide() {
  // Ends the guide only if it is this panel's own, so a refresh does not cut short a different
  // one.
  if (guide::IsTargetGuideId(kWindowGuide)) guide::FinishTargetGuide();
}

// The move is relative, so it relies on the checks in hide and show: a second hide in a row would
// carry the panel from -233 to -466.
void ui_target_window_t::slide(double by, bool hidden) {
  m_bIsHide = hidden;
  m_bIsMove = true;
  run(sequence(moveBy(kSlideSeconds, Point{by, 0}), call([this] { m_bIsMove = false; })));
  guide::AchieveTargetGuide(hidden ? TARGET_GUIDE_CLOSE_WIN : TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_TARGET_WINDOW, {},
                            this);
}

void ui_target_window_t::hide() {
  if (!m_bIsMove && !m_bIsHide) slide(-kPanel.width, true);
}

void ui_target_window_t::show() {
  if (!m_bIsMove && m_bIsHide) slide(kPanel.width, false);
}

void ui_target_window_t::onPanelTapped() { openTargets(); }

void ui_target_window_t::onSwitch() {
  if (!isCanClick()) return;
  // With all targets done the tab no longer slides the panel but opens the milestones screen.
  if (g_mainPlayer.bTargetOver) return openTargets();
  m_bIsHide ? show() : hide();
}

}  // namespace stockade
