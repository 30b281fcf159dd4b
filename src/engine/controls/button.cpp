/*
 * Turns touches into taps on buttons. A press starts in begin(), which asks buttonAt() for the
 * button under the touch: a lone button answers with itself, a menu with one of its children.
 * follow() then presses the button or lets it up as the touch moves, and finish() taps it if the
 * touch ends on it. The touch id marks a press as under way, and hold() is where the held button
 * changes. With a repeat set, a timer taps meanwhile, and the release no longer does.
 */
#include "engine/controls/button.h"

#include <algorithm>

#include "engine/controls/callback.h"
#include "engine/graphics/sprite.h"

namespace stockade {
namespace {

// How far a touch moves, in points, before it is a drag.
constexpr double kDragDistance = 10;
// Below anything else that is added to a button.
constexpr int kFaceZ = -1;

// Areas whose repeat timer was started, for stopAllRepeating(). The references are weak, so an
// area that has gone leaves an empty entry, which begin() clears out.
std::vector<Weak<PressArea>>& repeatingAreas() {
  static std::vector<Weak<PressArea>> areas;
  return areas;
}

}  // namespace

PressArea::PressArea() { listen(); }

void PressArea::listen() {
  onTouch({.swallows = !letsDragsThrough_,
           .began = [this](const Touch& touch) { return begin(touch); },
           .moved = [this](const Touch& touch) { follow(touch); },
           .ended = [this](const Touch& touch) { finish(held_ && held_->isHit(touch.at)); },
           .cancelled = [this](const Touch&) { finish(false); },
           .isControl = true});
}

// Registers the handlers again, because listen() reads the flag into `swallows`.
void PressArea::setLetsDragsThrough(bool lets) {
  letsDragsThrough_ = lets;
  listen();
}

void PressArea::setRepeat(RepeatPress repeat) { repeat_ = std::move(repeat); }

void PressArea::stopRepeating() { repeatTimer_.cancel(); }

void PressArea::stopAllRepeating() {
  for (const Weak<PressArea>& area : std::exchange(repeatingAreas(), {})) {
    if (area) area->stopRepeating();
  }
}

// Drops the press without a tap or a call of `onStep`. With the id gone, later events of that
// touch do nothing.
void PressArea::onExit() {
  touchId_.reset();
  hold(nullptr);
}

bool PressArea::begin(const Touch& touch) {
  // A free area compares the touch's id with itself and so takes any touch. While touch 1 is held,
  // touch 2 is refused.
  Button* button = touchId_.value_or(touch.id) == touch.id ? buttonAt(touch.at) : nullptr;
  if (!button) return false;
  touchId_ = touch.id;
  repeats_ = 0;
  hold(button);
  if (repeat_) {
    // Also drops this area's own old entry, since hold() has just cancelled its timer, so no area
    // is listed twice.
    std::erase_if(repeatingAreas(), [](const Weak<PressArea>& area) { return !area || !area->repeatTimer_; });
    repeatingAreas().emplace_back(this);
    repeatTimer_ = after(repeat_->delay, [this] {
      // The new timer must be in place before the first repeat. If that tap stops the repeating,
      // it is this timer that has to be cancelled. With the default times, taps come at about 0.5,
      // 0.6 and 0.7 seconds.
      repeatTimer_ = every(repeat_->interval, [this] { repeatTap(); });
      repeatTap();
    });
  }
  return true;
}

void PressArea::follow(const Touch& touch) {
  if (!touchId_) return;
  if (letsDragsThrough_ && (touch.at - touch.start).length() > kDragDistance) return finish(false);
  if (!held_) return;
  // Sliding off lets the button up, and sliding back presses it again.
  held_->setPressed(held_->isHit(touch.at));
  // Sliding back presses the button again but does not restart the repeating.
  if (!held_->pressed()) stopRepeating();
}

void PressArea::finish(bool tapped) {
  // Lets a press finish only once: after a drag has ended it, the touch's own end finds no id.
  if (!std::exchange(touchId_, std::nullopt)) return;
  // Kept because hold(nullptr) empties `held_`. The button is let up before its callback runs.
  const Weak<Button> button = held_;
  hold(nullptr);
  if (tapped && button && repeats_ == 0) button->tap();
  // Reached by cancelled presses too. The tap may have taken this area off the scene, hence
  // running().
  if (repeat_ && running()) callBack(repeat_->onStep, 0);
}

void PressArea::hold(Button* button) {
  stopRepeating();
  if (held_) held_->setPressed(false);
  held_ = button;
  if (held_) held_->setPressed(true);
}

void PressArea::repeatTap() {
  // The button may have been disabled or hidden during the press.
  if (!held_ || !held_->enabled() || !held_->shown()) return stopRepeating();
  ++repeats_;
  if (std::ranges::count(repeat_->steps, repeats_) > 0) callBack(repeat_->onStep, repeats_);
  // `onStep` may have ended the press, so `held_` is checked again.
  if (held_) held_->tap();
}

Button::Button(Ref<Node> face, std::function<void()> onTap) : Button(Size{}, std::move(onTap)) {
  setFace(std::move(face));
}

Button::Button(Picture face, std::function<void()> onTap) : Button(make<Sprite>(std::move(face)), std::move(onTap)) {}

Button::Button(Size size, std::function<void()> onTap) : onTap_(std::move(onTap)) {
  setSize(size).setAnchor(anchor::kCenter).setCascadeColor(true).setCascadeOpacity(true);
}

Button& Button::onTap(std::function<void()> callback) {
  onTap_ = std::move(callback);
  return *this;
}

void Button::tap() {
  if (enabled_) callBack(onTap_);
}

Button& Button::setFace(Ref<Node> face) {
  replaceFace(face_, std::move(face));
  // The size stays positive even if a mirrored face has a negative one. Only this face sets the
  // button's size, and an empty one leaves it as it was.
  if (face_) setSize({std::abs(face_->scaledSize().width), std::abs(face_->scaledSize().height)});
  return *this;
}

Button& Button::setPressedFace(Ref<Node> face) {
  replaceFace(pressedFace_, std::move(face));
  return *this;
}

Button& Button::setDisabledFace(Ref<Node> face) {
  replaceFace(disabledFace_, std::move(face));
  return *this;
}

void Button::replaceFace(Ref<Node>& slot, Ref<Node> face) {
  // One node may serve as several faces.
  const auto isFace = [this](const Ref<Node>& node) {
    return node == face_ || node == pressedFace_ || node == disabledFace_;
  };
  if (face && !isFace(face)) {
    add(face, Point{}, anchor::kBottomLeft, kFaceZ);
    // Brings the lower left corner to the origin: bounds that begin at (-20, -10) move the face to
    // (20, 10).
    face->setPosition(-face->bounds().origin());
  }
  const Ref<Node> old = std::exchange(slot, std::move(face));
  // Asked after the slot has changed, so a node that still serves as another face stays.
  if (old && !isFace(old)) old->remove();
  showFace();
}

void Button::showFace() {
  // Disabled goes before pressed, and a missing special face falls back to the normal one.
  const Ref<Node>& special = !enabled_ ? disabledFace_ : pressed_ ? pressedFace_ : face_;
  const Ref<Node>& current = special ? special : face_;
  for (const Ref<Node>* face : {&face_, &pressedFace_, &disabledFace_}) {
    // Compares nodes, not slots, so a node in two slots is not hidden by the one that is out of
    // use.
    if (*face) (*face)->setVisible(*face == current);
  }
  setDrawScale(pressed_ && enabled_ ? pressScale_ : 1);
}

Button& Button::setPressScale(double scale) {
  pressScale_ = scale;
  return *this;
}

Button& Button::setEnabled(bool enabled) {
  enabled_ = enabled;
  showFace();
  return *this;
}

Button& Button::setPressed(bool pressed) {
  pressed_ = pressed;
  showFace();
  return *this;
}

Button& Button::setHitScale(double across, double up) {
  hitScale_ = {across, up};
  return *this;
}

bool Button::isHit(Point world) const {
  if (!enabled_ || !shown()) return false;
  // Measured from the centre: a button of 100 by 40 with a hit scale of 1.5 and 2 reaches 75 to
  // each side and 40 up and down.
  const Point fromCenter = toLocal(world) - size().center();
  return std::abs(fromCenter.x) <= width() * hitScale_.x / 2 && std::abs(fromCenter.y) <= height() * hitScale_.y / 2 &&
         !isClippedAt(world);
}

bool Button::isOnFace(Point world) const {
  const Point local = toLocal(world);
  return local.x >= 0 && local.y >= 0 && local.x <= width() && local.y <= height();
}

// Under a menu it answers with nothing, or both would take the same touch.
Button* Button::buttonAt(Point world) { return !dynamic_cast<Menu*>(parent()) && isHit(world) ? this : nullptr; }

Button* Menu::buttonAt(Point world) {
  const std::vector<Ref<Node>>& all = children();
  Button* reached = nullptr;
  for (auto child = all.rbegin(); child != all.rend(); ++child) {
    auto* button = dynamic_cast<Button*>(child->get());
    if (!button || !button->touchEnabled() || !button->isHit(world)) continue;
    if (button->isOnFace(world)) return button;
    // Reached only through its enlarged area. The frontmost such button is kept, in case no button
    // further back has the point on its own face.
    if (!reached) reached = button;
  }
  return reached;
}

}  // namespace stockade
