/*
 * Shows a running research and keeps its count-down and finishing price current. The constructor
 * lays out the fixed captions and leaves the name, the figures and the price to be filled in, so
 * showResearch has to run before the panel says anything useful. It swaps the picture and title,
 * forgets the times last shown and passes on to showTimeLeft, which can then be called by itself
 * as time runs. That method compares each value with the one last shown and rewrites only what
 * differs.
 */
#include "screens/research/research_view.h"

#include "config/pictures.h"
#include "config/tables/army.h"
#include "session/village/purchases.h"
#include "widgets/kit.h"
#include "widgets/text/level_title.h"

namespace stockade {
namespace {

constexpr std::array kUnitWords{"ui_time_day", "ui_time_hour", "ui_time_min", "ui_time_sec"};
constexpr Point kFigureAt{100, 88};
constexpr Size kFigure{170, 160};
constexpr double kTextX = 368;
constexpr double kTextWidth = 340;
constexpr double kFinishX = 636;
// In the count-down's units.
constexpr std::size_t kMinutes = 2;
constexpr std::size_t kSeconds = 3;

}  // namespace

ResearchView::ResearchView(OnTap onFinish) : Node(kSize) {
  add(well(kSize), kSize.center());
  add(inkLabel(text("ui_laboratory_upgrade_tips_upgrading"), 18, theme::kInk, kTextWidth), {kTextX, 153});
  name_ = &add(label("", 26, theme::kGold, kTextWidth), {kTextX, 124});

  add(inkLabel(text("ui_laboratory_upgrade_tips_total_time"), 18, theme::kInk, kTextWidth), {kTextX, 88});
  add(stretched("interface/arrow.png", {kTextWidth, 68}), {kTextX, 44});
  countDown_ = &add(row({}, 0), {kTextX, 44});
  for (std::size_t i = 0; i < units_.size(); ++i) {
    units_[i] = {&countDown_->add(createIBMLable("", 30)), &countDown_->add(label(text(kUnitWords[i]), 20))};
  }
  units_[kSeconds].figure->setAnchor(anchor::kRight);

  add(inkLabel(text("ui_laboratory_upgrade_tips_finish"), 18, theme::kInk, 170), {kFinishX, 118});
  // The price starts at 0 gems while costLabelNum_ is -1, so the first real price is written even
  // if it is 0 too.
  finishButton_ =
      &add(costButton({COST_GEMS, 0}, std::move(onFinish), {.size = {160, 66}, .fontSize = 30, .iconScale = 0.7}),
           {kFinishX, 66});
}

void ResearchView::showResearch(const Research& research) {
  figure_.remove();
  figure_ = add(fitted(global::army_info_png(research.type), kFigure), kFigureAt);
  name_->setText(levelTitle(config::getArmyConfig(research.type, research.level).name, research.level));
  // Forgetting both values forces a full layout, even when the new research has exactly as many
  // seconds left as the last one shown.
  shownSeconds_ = -1;
  shown_ = {};
  showTimeLeft(research);
}

void ResearchView::showTimeLeft(const Research& research) {
  const int seconds = static_cast<int>(research.leftTime);
  if (std::exchange(shownSeconds_, seconds) != seconds) {
    const tools::SignificantTime time = tools::convertSecToTable(seconds, true);
    const Shown shown{time.d.value_or(0), time.h.value_or(0), time.m.value_or(0), time.s.value_or(0)};
    // Minutes going from 5 to 4 lay the row out again; 42 seconds becoming 41 within the same
    // minute only rewrites one label. The all-zero test covers the first display, where 0 minutes
    // would otherwise look unchanged.
    if (shown[kMinutes] != shown_[kMinutes] || shown_ == Shown{}) {
      layOutCountDown(time);
    } else {
      units_[kSeconds].figure->setText(std::to_string(shown[kSeconds]));
    }
    shown_ = shown;
  }

  // Checked outside the test on the seconds, so a new price shows even if the whole second has not
  // changed.
  const int gems = research.finishGem();
  if (std::exchange(costLabelNum_, gems) == gems) return;
  finishButton_->setPrice({COST_GEMS, gems});
  finishButton_->setPriceColor(global::getColor3ByCost(COST_GEMS, gems));
}

void ResearchView::layOutCountDown(const tools::SignificantTime& time) {
  const std::array values{time.d, time.h, time.m, time.s};
  for (std::size_t i = 0; i < units_.size(); ++i) {
    units_[i].figure->setText(std::to_string(values[i].value_or(0))).setVisible(values[i].has_value());
    units_[i].word->setVisible(values[i].has_value());
  }
  countDown_->arrange();
}

Ref<Node> laboratoryIntro() {
  constexpr double kX = 450;
  constexpr double kWidth = 510;
  const auto intro = make<Node>(ResearchView::kSize);
  intro->add(well(intro->size()), intro->size().center());
  intro->add(fitted("army/woman.png", kFigure), kFigureAt);
  intro->add(label(text("ui_laboratory_normal_tips_big"), 28, theme::kGold, kWidth), {kX, 128});
  intro->add(paragraph(text("ui_laboratory_normal_tips_small"), {kWidth, 84}, {.size = 20}), {kX, 62});
  return intro;
}

}  // namespace stockade
