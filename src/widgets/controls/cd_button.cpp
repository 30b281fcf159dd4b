#include "widgets/controls/cd_button.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "widgets/pictures/sprites.h"
#include "widgets/text/numbers.h"

namespace stockade {
namespace {

constexpr double kContentScale = 0.9;
constexpr double kContentHeightShare = 0.55;  // Of the background, where the content sits.
constexpr double kCountSize = 20;
constexpr double kCountPlateHeight = 28;
constexpr double kCountPlateCap = 7;
// The plate's ends are the halves of a ring: numItemGround.png is a red face of radius 12.3 points in a white rim, in a
// frame of 32 drawn on a plate of 28. The red begins 4 points in from either end at the middle line and 7.5 at the
// height of a digit's top and foot; 6 points at each end keep the number's sides on the red rather than the rim.
constexpr double kCountPadding = 12;
constexpr int kOverlayZ = 5;
constexpr int kCountPlateZ = 10;
constexpr int kCountZ = 11;

}  // namespace

ui_cd_button_t::ui_cd_button_t(std::optional<double> cdSeconds, Look look, std::function<void()> onTap)
    : cdSeconds_(cdSeconds), look_(std::move(look)) {
  Ref<Node> face;
  if (look_.background.empty()) {
    auto content = sprite(look_.content);
    content_ = content.get();
    face = std::move(content);
  } else {
    auto bg = sprite(look_.background);
    background_ = bg.get();
    face = make<Node>(bg->size());
    face->add(std::move(bg), face->size().center(), anchor::kCenter);
    content_ =
        &face->add(sprite(look_.content), {face->width() / 2, face->height() * kContentHeightShare}, anchor::kCenter);
    content_->setScale(kContentScale);
  }
  setSize(face->size()).setAnchor(anchor::kCenter);
  menu_ = &add(make<Menu>());
  item_ = &menu_->add(make<Button>(std::move(face), std::move(onTap)), size().center());
  // One picture in every state and no press effect: the press scale is kept as its maker gave it, and not shown.
  item_->setPressScale(1);
}

void ui_cd_button_t::setCdWithPercent(double percent) {
  // A button without a time of its own has nothing to sweep over; it stays as it is.
  if (cdSeconds_) startCd(*cdSeconds_, percent);
}

void ui_cd_button_t::setCdWithTimeAndPercent(double seconds, double percent) { startCd(seconds, percent); }

Sprite& ui_cd_button_t::addOverlay(const Sprite& over) {
  auto& overlay = item_->add(make<ProgressSprite>(over.frame(), ProgressSprite::Fill::Clockwise),
                             item_->toLocal(over.toWorld(over.size().center())), anchor::kCenter, kOverlayZ);
  overlay.setScale(over.scaleX() * (&over == content_ ? (background_ ? 1 : kContentScale) : 1));
  return overlay;
}

void ui_cd_button_t::startCd(double seconds, double percent) {
  if (onCd_) return;
  onCd_ = true;
  setBtnEnabled(false);
  const double from = std::clamp(percent, 0.0, 100.0);
  // Only what is left of the cool-down is swept: a button that had 75 % behind it comes live after a quarter, when
  // the server's cool-down ends. Sweeping the whole time from there would keep a food that the server already allows
  // greyed for up to a whole cool-down longer.
  const double left = std::max(seconds, 0.0) * (100 - from) / 100;
  if (background_) {
    auto& bg = static_cast<ProgressSprite&>(addOverlay(*background_));
    bg.setPercent(from).run(progressFromTo(left, from, 100));
    bgTimer_ = &bg;
  }
  auto& content = static_cast<ProgressSprite&>(addOverlay(*content_));
  content.setPercent(from).run(sequence(progressFromTo(left, from, 100), call([this] { endCd(); })));
  contentTimer_ = &content;
}

void ui_cd_button_t::endCd() {
  if (auto* bg = bgTimer_.get()) bg->remove();
  if (auto* content = contentTimer_.get()) content->remove();
  bgTimer_ = nullptr;
  contentTimer_ = nullptr;
  onCd_ = false;
  setBtnEnabled(true);
}

void ui_cd_button_t::clearCd() { endCd(); }

std::optional<double> ui_cd_button_t::sweepPercent() const {
  if (const auto* content = contentTimer_.get()) return content->percent();
  return std::nullopt;
}

void ui_cd_button_t::setBtnEnabled(bool enabled) {
  item_->setEnabled(enabled);
  content_->setGrey(!enabled);
  if (background_) background_->setGrey(!enabled);
}

void ui_cd_button_t::setBtnVisible(bool visible) { menu_->setVisible(visible); }

void ui_cd_button_t::updateCount(int count) {
  const Point corner{item_->width(), item_->height()};
  if (!count_) {
    count_ = &item_->add(createIBMLable(count, kCountSize), corner, anchor::kCenter, kCountZ);
  } else {
    count_->setText(std::to_string(count));
  }
  if (auto* plate = countPlate_.get()) plate->remove();
  // A single digit keeps the ring round.
  const double width = std::max(count_->width() + kCountPadding, kCountPlateHeight);
  countPlate_ = &item_->add(nineSlice("numItemGround.png", {width, kCountPlateHeight}, kCountPlateCap), corner,
                            anchor::kCenter, kCountPlateZ);
}

void ui_cd_button_t::setContentSpritePos(Point at) { content_->setPosition(at); }

void ui_cd_button_t::setBgSpritePos(Point at) {
  if (background_) background_->setPosition(at);
}

}  // namespace stockade
