#include "widgets/pictures/progress.h"

#include <algorithm>

#include "foundation/diagnostics/log.h"
#include "widgets/pictures/sprites.h"
#include "widgets/text/labels.h"

namespace stockade {
namespace {

double share(double value, double maximum) { return maximum > 0 ? value / maximum : 0; }

}  // namespace

// The trough and the fills keep the widest border that their frames allow rather than a corner of 4 points: our
// frames round their ends wider than that. The trough, black_pg.png of 48 by 32, has corners of radius 9 with a bevel
// of radius 8 inside them, and the fills, 32 by 30, corners of 7. With a border of 4 the rest of each arc would lie in
// the part that stretches, and an attribute bar of 390 points would draw it 9.5 times as long in the trough and 15.7
// times in a fill: ends that slope away over 45 to 60 points instead of rounding, the trough's bevel with them.
ProgressBar::ProgressBar(Size size, const BarLook& look)
    : Node(size, anchor::kCenter), full_{size.width - look.inset.width, size.height - look.inset.height} {
  setCascadeOpacity(true);
  add(nineSlice(look.background, size), size.center());
  // The paler fill stands for a next value, and there is none until one is given; the fill keeps its picture's own
  // size until its first update.
  next_ = &addFill(look.nextFill, look);
  resize(*next_, 0);
  fill_ = &addFill(look.fill, look);
  caption_ = &add(label("", std::clamp(size.height * 0.68, 14.0, 26.0), COLOR_WHITE, full_.width - 8), size.center());
}

NineSlice& ProgressBar::addFill(std::string_view frame, const BarLook& look) {
  // Set on the trough's floor, so that a fill made lower than the bar stands on the same line as a full one.
  const Point margin = look.inset.center();
  const Point at{look.isRight ? width() - margin.x : margin.x, margin.y + look.addExtHeight};
  return add(nineSlice(frame, {}), at, look.isRight ? anchor::kBottomRight : anchor::kBottomLeft);
}

// A fill no wider than its picture is squeezed, so that its caps shrink with it and never overlap. Its border is the
// widest that the frame allows: the fills are 30 points high, so a border of 15 would leave no middle row to stretch.
// A negative fraction would turn the squeeze into a mirror: the fill's picture, at its own width, flipped out past the
// bar's start over the trough's rim. Below 0 the fill is as empty as at 0.
void ProgressBar::resize(NineSlice& fill, double fraction, std::optional<double> height) const {
  const double shown = full_.width * std::max(fraction, 0.0);
  const double drawn = std::max(shown, fill.frame() ? fill.frame()->size.width : 1);
  fill.setSize({drawn, height.value_or(full_.height)}).setScaleX(shown / drawn);
}

ProgressBar& ProgressBar::setFraction(double fraction, std::optional<double> barHeight) {
  fraction_ = fraction;
  resize(*fill_, fraction, barHeight.value_or(full_.height));
  return *this;
}

ProgressBar& ProgressBar::updateProgress(double value, double maximum) { return setFraction(share(value, maximum)); }

ProgressBar& ProgressBar::setNext(double value, double maximum) {
  resize(*next_, share(value, maximum));
  return *this;
}

ProgressBar& ProgressBar::setText(std::string_view text) {
  caption_->setText(text);
  return *this;
}

ProgressBar& addProgress(Node& parent, Point at, Size size, const BarLook& look) {
  return parent.add(progressBar(size, look), at, look.isRight ? anchor::kBottomRight : anchor::kBottomLeft);
}

ProgressBar& add2Progress(Node& parent, Point at, Size size, double value, double maximum, std::optional<double> next,
                          const BarLook& look) {
  ProgressBar& bar = parent.add(progressBar(size, look), at, look.isRight ? anchor::kRight : anchor::kLeft);
  // These fills stand half the inset higher than those of a bar set by its corner: they are placed by their middle at
  // the inset's half above the middle of the trough.
  for (NineSlice* fill : {bar.next_, bar.fill_}) fill->setPosition(fill->position() + Point{0, look.inset.height / 2});
  if (next) bar.setNext(*next, maximum);
  bar.updateProgress(value, maximum);
  return bar;
}

Ref<ProgressSprite> createProgress(Picture picture, Size size, ProgressSprite::Fill fill) {
  const auto bar = make<ProgressSprite>(std::move(picture), fill);
  bar->setAnchor(anchor::kLeft);
  bar->stretchTo({size.width > 0 ? size.width : bar->width(), size.height > 0 ? size.height : bar->height()});
  return bar;
}

CUIProgressBar::CUIProgressBar(const Picture& background, Size size, const Picture& bar1, const Picture& bar2,
                               std::optional<double> bar1Cap, std::optional<double> bar2Cap)
    : Node(size == Size{} ? background.size() : size, anchor::kLeft) {
  // The background stretches only at the one point at half its frame's width and three fifths of its height.
  constexpr double kStretchX = 0.5, kStretchY = 0.6;
  constexpr double kStretchedBarX = 3;
  constexpr double kLabelSize = 26, kLabelHeightShare = 0.1;
  const Size drawn = background.size();
  add(make<NineSlice>(background, Rect{drawn.width * kStretchX, drawn.height * kStretchY, 1, 1}, this->size()),
      this->size().center());
  const std::pair<const Picture*, std::optional<double>> bars[] = {{&bar1, bar1Cap}, {&bar2, bar2Cap}};
  for (const auto& [picture, cap] : bars) {
    if (!picture->frame) continue;
    Ref<NineSlice> stretched = cap ? nineSlice(*picture, {}, *cap) : nineSlice(*picture, {});
    bars_.push_back({&add(std::move(stretched), {kStretchedBarX, height() / 2}, anchor::kLeft),
                     &add(createProgress(*picture), {0, height() / 2})});
    bars_.back().cut->setVisible(false);
    // The second shows at its own width until it is first set.
    bars_.back().stretched->setVisible(bars_.size() == 2);
  }
  label_ = &add(createLabel("", kLabelSize, COLOR_WHITE), this->size().at(0.5, kLabelHeightShare));
}

void CUIProgressBar::SetBarProgress(int number, double fraction) {
  if (fraction < 0) return;
  if (number < 1 || number > std::ssize(bars_)) return cclog("the progress bar {} not exist!", number);
  const auto [stretched, cut] = bars_[number - 1];
  const double target = width() * fraction;
  const bool isShort = target < cut->width();
  cut->setPercent(target / cut->width() * 100).setVisible(isShort);
  stretched->setSize({target, stretched->height()}).setVisible(!isShort);
}

}  // namespace stockade
