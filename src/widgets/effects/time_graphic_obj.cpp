#include "widgets/effects/time_graphic_obj.h"

#include "foundation/platform_facts.h"

namespace stockade {
namespace {

constexpr int kTrailTag = 1;

double diagonalOf(const Node& node) { return Point{node.width(), node.height()}.length(); }

}  // namespace

CTimeGraphicObj::CTimeGraphicObj(const EffectNode& node, Node* parent) : node_(node) {
  requireKeepTime(step(), node.steps);
  const auto sprite = make<Sprite>(step().kind == StepKind::Frame ? pictureNamed(step().filename) : Picture());
  hiddenByStep_ = step().kind == StepKind::Hide;
  sprite->setPosition(node.offset).setScale(node.scale).setVisible(!hiddenByStep_);
  diagonal_ = diagonalOf(*sprite);
  playSoundOf(step());

  if (!parent) parent = Listeners<EffectStage>::ask(nullptr, &EffectStage::skyNode);
  if (parent) sprite_ = parent->add(sprite);
}

bool CTimeGraphicObj::Tick() {
  if (ended_ || !sprite_ || !sprite_->parent()) {
    removeSprite();
    return true;
  }
  if (!std::exchange(begun_, true)) begin();
  if (++ticksInStep_ >= step().ticks()) leaveStep();
  return false;
}

void CTimeGraphicObj::begin() {
  if (step().kind == StepKind::Color) tintParent(step().tint);
  if (node_.particle.empty()) return;
  trail_ =
      sprite_->parent()->add(make<ParticleEmitter>(g_res_prefix + node_.particle), sprite_->position(), 0, kTrailTag);
  trail_->setVisible(sprite_->visible());
}

void CTimeGraphicObj::leaveStep() {
  std::size_t next = stepIndex_ + 1;
  if (step().loopIndex) {
    ++passes_;
    const auto reached = [this](std::optional<int> limit) { return limit && passes_ >= *limit; };
    const bool over = reached(step().loopCount) || reached(loopLimit_);
    next = over ? node_.steps.size() : static_cast<std::size_t>(*step().loopIndex - 1);
  }

  // Stays ended when the step is refused, so that a broken descriptor fails once and not in every frame.
  ended_ = true;
  if (next == node_.steps.size()) return;
  requireKeepTime(node_.steps[next], node_.steps);
  ended_ = false;
  stepIndex_ = next;
  ticksInStep_ = 0;
  enterStep();
}

void CTimeGraphicObj::enterStep() {
  const bool hides = step().kind == StepKind::Hide;
  // A step shows again only what a "hide" step hid. What the effect's player hid waits for the player: a flight keeps
  // its effect hidden until its second update, since its first stands at the muzzle and is not yet turned along the
  // way, and a first step of a single frame, such as a bullet's, would otherwise show that.
  if (hides || hiddenByStep_) sprite_->setVisible(!hides);
  hiddenByStep_ = hides;

  if (step().kind == StepKind::Frame) {
    sprite_->setFrame(pictureNamed(step().filename));
    if (!std::exchange(diagonalSettled_, true)) diagonal_ = diagonalOf(*sprite_);
  } else if (step().kind == StepKind::Color) {
    tintParent(step().tint);
  } else if (step().kind == StepKind::Shake) {
    Listeners<EffectStage>::notify(&EffectStage::ShakeScreen);
  }
  playSoundOf(step());
}

void CTimeGraphicObj::tintParent(StepTint tint) const {
  if (sprite_ && sprite_->parent()) sprite_->parent()->setColor({tint.r, tint.g, tint.b});
}

void CTimeGraphicObj::removeSprite() {
  sprite_.remove();
  trail_.remove();
}

void CTimeGraphicObj::Release() {
  if (step().kind == StepKind::Color) tintParent({});
  removeSprite();
}

bool CTimeGraphicObj::Skip2Next(bool force) {
  if (node_.notBreak && !force) return false;
  removeSprite();
  return true;
}

void CTimeGraphicObj::SetVisible(bool visible) {
  if (sprite_) sprite_->setVisible(visible);
  if (trail_) trail_->setVisible(visible);
}

void CTimeGraphicObj::SetPosition(Point position) {
  if (!sprite_ || (position_ && !node_.isFollow)) return;
  position_ = position;
  sprite_->setPosition(position + node_.offset);
  if (trail_) trail_->setPosition(position + node_.offset);
}

void CTimeGraphicObj::SetRotation(double clockwiseDegrees) {
  if (follows()) sprite_->setRotation(clockwiseDegrees);
}

void CTimeGraphicObj::SetZOrder(int z) {
  if (sprite_) sprite_->setZ(z);
}

void CTimeGraphicObj::ScaleTo(Point head) {
  if (follows() && diagonal_ != 0) sprite_->setScaleY((head - position_.value_or(Point{})).length() / diagonal_);
}

void CTimeGraphicObj::SetProjectileAnchorPoint(Point anchor) {
  if (follows()) sprite_->setAnchor(anchor);
}

}  // namespace stockade
