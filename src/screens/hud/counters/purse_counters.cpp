/*
 * Builds the counters for gold, elixir, gems, builders and shield, and keeps them in step with the
 * player record. The constructor makes gold, elixir and gems; builders and shield come with
 * addBuildersAndShield(), and until it has run their labels are null. The HUD calls follow() again
 * and again, and it compares the record with the last target of each gliding number, so an icon
 * pulses once for a change and not at every call.
 */
#include "screens/hud/counters/purse_counters.h"

#include "foundation/text/text_tools.h"
#include "foundation/time/time_tools.h"
#include "session/activities/activities.h"
#include "session/player/player.h"
#include "widgets/kit.h"
#include "widgets/navigation/over_home.h"
#include "widgets/pieces/hud_pieces.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr double kRightEdge = kBoard.width - 16;
constexpr double kGemsY = 606;
constexpr double kTopY = 724;
constexpr double kBuildersX = 392;
constexpr double kShieldX = 584;
constexpr Size kTopPlate{140, 33};
constexpr int kMostBuilders = 5;

void showResChangeAni(Node& picture) {
  // A second change may come while the picture still pulses, and without the stop two runs would
  // pull at its scale. One run takes 0.8 seconds, twice up to 1.3 and back, and ends at 1 wherever
  // it began.
  picture.stopActions();
  picture.run(repeat(sequence(exponentialOut(scaleTo(0.2, 1.3)), exponentialOut(scaleTo(0.2, 1))), 2));
}

std::string convertShieldTimeToStr(int seconds) {
  return seconds > 0 ? std::string(trimmed(tools::convertSecToStr(seconds))) : text("ui_home_ccLabelShieldNone");
}

std::pair<int, int> builders() { return {g_mainPlayer.builderFree_, g_mainPlayer.builderAmount_}; }

}  // namespace

// amount writes on the bar's label, so bar has to stay declared before it. The stock at hand is
// its first target, so the first follow() pulses nothing unless the stock has changed since.
PurseCounters::Store::Store(HudFrame& frame, std::string_view key, CostType resource, Point at)
    : resource(resource),
      bar(frame.file(key, frame.layer.add(addResProgress(resource, g_mainPlayer.GetResource(resource)), at))),
      amount(bar.amount(), g_mainPlayer.GetResource(resource).stored, GlidingNumber::Form::kGrouped) {}

void PurseCounters::Store::follow() {
  const ResourceStock stock = g_mainPlayer.GetResource(resource);
  if (amount.glideTo(stock.stored)) showResChangeAni(bar.icon());
  bar.setStock(stock);
}

PurseCounters::PurseCounters(HudFrame& frame)
    : frame_(frame),
      gold_(frame, "GOLD", COST_GOLD, {kRightEdge, kTopY - ResourceBar::kSize.height / 2}),
      elixir_(frame, "ELIXIR", COST_ELIXIR, {kRightEdge, 642}),
      builders_(builders()) {
  Node& plate =
      frame.file("JEWEL", frame.layer.add(counterPlate({136, 33}), {kRightEdge - 26, kGemsY}, anchor::kRight));
  jewelSprite_ = &plate.add(sprite("home_icon_2/jewel.png"), plate.size().at(1, 0.5) + Point{6, 0});
  Label& count = plate.add(createIBMLable("", 22), plate.size().at(1, 0.5) - Point{24, 0}, anchor::kRight);
  gems_.emplace(count.setMaxWidth(88), g_mainPlayer.gem_, GlidingNumber::Form::kGrouped);
  if (!frame.isVisit) addPlus({plate.bounds().x, kGemsY}, "ADD_JEWEL", GOODS_TYPE_TREASURE);
}

void PurseCounters::addBuildersAndShield() {
  builderLabel_ = &addTopCounter("BUILDER", kBuildersX, "home_icon_2/builder.png", text("ui_home_ccLabelBuilder"));
  if (g_mainPlayer.builderAmount_ < kMostBuilders)
    addPlus({kBuildersX + kTopPlate.width - 4, kTopY}, "ADD_BUILDER", GOODS_TYPE_RESOURCE);
  ccLabelShieldTime_ = &addTopCounter("SHIELD", kShieldX, "home_icon_2/shield.png", text("ui_home_ccLabelShield"));
  addPlus({kShieldX + kTopPlate.width - 4, kTopY}, "ADD_SHIELD", GOODS_TYPE_SHIELD);
  writeBuildersAndShield();
}

Label& PurseCounters::addTopCounter(std::string_view key, double x, const Picture& picture, std::string_view caption) {
  Node& plate = frame_.file(key, frame_.layer.add(counterPlate(kTopPlate), {x, kTopY}, anchor::kLeft));
  plate.add(sprite(picture), kTopPlate.at(0, 0.55));
  plate.add(label(caption, 16, theme::kCream, 92), kTopPlate.at(0.51, 1) + Point{0, 10});
  return plate.add(createIBMLable("", 22), kTopPlate.at(0.51, 0.5)).setMaxWidth(90);
}

// Filed under no counter's key: a tutorial step that shows a counter shows its bar and icon, and hides its "+".
void PurseCounters::addPlus(Point at, std::string_view click, ShopCategory category) {
  // The button keeps click as a view, not a copy, so the text must outlive it; the callers pass
  // literals, which do.
  const auto buyMore = [click, category] {
    if (reportClick(click)) openShopByType(category);
  };
  // On a large screen only the reach grows, not the picture: the 35-point plus then takes touches
  // over 56 points.
  const double reach = IsNeedLarger() ? 1.6 : 1;
  frame_.addButton(icon("home_icon_2/crossAdd.png", 35), buyMore, at).setHitScale(reach, reach);
}

void PurseCounters::writeBuildersAndShield() {
  // One check serves both labels, since addBuildersAndShield() makes both before it calls this.
  if (!builderLabel_) return;
  builderLabel_->setText(formatText("%d/%d", g_mainPlayer.builderFree_, g_mainPlayer.builderAmount_));
  ccLabelShieldTime_->setText(convertShieldTimeToStr(g_mainPlayer.shieldTime_));
}

void PurseCounters::follow() {
  // The old target is read before glideTo() replaces it, so a fall from 120 to 100 is reported as
  // 120 and 100 even while the label is still on its way to 120.
  if (const int before = gems_->target(); gems_->glideTo(g_mainPlayer.gem_)) {
    activities::onGemsChanged(before, g_mainPlayer.gem_);
    showResChangeAni(*jewelSprite_);
  }
  // One activity rewards the number of builders.
  if (std::exchange(builders_, builders()) != builders() && builderLabel_)
    Listeners<ActivityListener>::notify(&ActivityListener::updateNoticeBadge);
  // Written at every call, because the shield's time can change while the builders stay the same.
  writeBuildersAndShield();
  gold_.follow();
  elixir_.follow();
}

}  // namespace stockade
