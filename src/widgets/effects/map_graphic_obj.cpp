/*
 * Drives one sprite through the steps of a list as a small state machine. SetShowByName picks a
 * list and sets Starting; Tick then enters the first step, counts its ticks down and moves from
 * step to step until the list rests. RunAction and SetStaticFrame lay a hold over this, during
 * which nothing is counted, so after StopOutAction a playing list goes on where it stood. Released
 * is final.
 */
#include "widgets/effects/map_graphic_obj.h"

#include "foundation/diagnostics/log.h"

namespace stockade {

// steps() reads list_, so list_ has to be declared before sprite_ and ticksLeft_. The model needs
// a first list with at least one step.
CMapGraphicObj::CMapGraphicObj(const ModelDescriptor& model)
    : model_(model),
      list_(model.lists.find(ModelDescriptor::kFirstList)),
      sprite_(make<Sprite>(pictureNamed(steps().front().filename))),
      ticksLeft_(steps().front().ticks()) {}

void CMapGraphicObj::SetShowByName(std::string_view key, bool force) {
  const auto list = model_.lists.find(key);
  if (list == model_.lists.end()) {
    cclog("没有：{}的", key);
    return;
  }
  if (phase_ == Phase::Released || (list == list_ && !held_ && !force)) return;
  StopOutAction();
  // Pictures are kept by step index alone. Between two lists of 4 steps each, pictureOf would find
  // the size unchanged and go on showing the old list's pictures.
  if (list != list_) pictures_.clear();
  list_ = list;
  phase_ = Phase::Starting;
}

void CMapGraphicObj::SetFlipX(bool flipped) {
  sprite_->setFlipX(flipped);
  if (second_) placeSecond();
}

void CMapGraphicObj::placeSecond() {
  const bool mirrored = sprite_->flippedX();
  // On a sprite 100 wide, a second picture at 30 stands at 70 when mirrored.
  const double x = mirrored ? sprite_->width() - secondAt_.x : secondAt_.x;
  second_->setFlipX(mirrored).setPosition(x, secondAt_.y);
}

void CMapGraphicObj::SetZOrder(int z) {
  if (sprite_->parent()) sprite_->setZ(z);
}

void CMapGraphicObj::RunAction(Action action) {
  StopOutAction();
  held_ = true;
  waitingAction_ = std::move(action);
}

void CMapGraphicObj::SetStaticFrame(Picture picture) {
  StopOutAction();
  held_ = true;
  waitingPicture_ = std::move(picture);
}

void CMapGraphicObj::StopOutAction() {
  if (!std::exchange(held_, false)) return;
  sprite_->stopAction(MAP_GRAPHIC_ACTION_TAG);
  waitingAction_.reset();
  waitingPicture_.reset();
}

void CMapGraphicObj::Remove() {
  removing_ = true;
  // Resting lets the next Tick release the sprite, unless it is held; a list that is still
  // Starting plays first.
  if (phase_ == Phase::Playing) phase_ = Phase::Resting;
}

void CMapGraphicObj::Release() {
  // The sprite's cleanup may release the player again.
  if (std::exchange(phase_, Phase::Released) != Phase::Released) sprite_->remove();
}

bool CMapGraphicObj::Tick() {
  if (phase_ == Phase::Released) return true;
  if (held_) {
    applyHold();
    return false;
  }

  // The tick on which a list starts already counts for its first step.
  if (phase_ == Phase::Starting) enterStep(0);
  if (removing_ && phase_ == Phase::Resting) {
    Release();
    return true;
  }
  // A first step of 3 ticks is entered and counted in the same tick, so it gives way two ticks
  // later; a following step of 3 gives way after three.
  if (phase_ == Phase::Playing && --ticksLeft_ <= 0) leaveStep();
  return false;
}

void CMapGraphicObj::applyHold() {
  if (const auto action = std::exchange(waitingAction_, std::nullopt)) sprite_->run(*action, MAP_GRAPHIC_ACTION_TAG);
  if (const auto picture = std::exchange(waitingPicture_, std::nullopt)) sprite_->setFrame(*picture);
}

void CMapGraphicObj::leaveStep() {
  const std::optional<int> loopIndex = steps()[stepIndex_].loopIndex;
  // loopIndex counts from 1, so 3 leads back to index 2. A value past the end finishes the list,
  // and so does 0, which wraps to a huge index.
  const std::size_t next = loopIndex ? static_cast<std::size_t>(*loopIndex - 1) : stepIndex_ + 1;
  if (next < steps().size()) {
    enterStep(next);
    return;
  }
  phase_ = Phase::Resting;
  if (statusKey().starts_with("attack")) sprite_->setFrame(pictureOf(0));
}

const Picture& CMapGraphicObj::pictureOf(std::size_t index) {
  if (pictures_.size() != steps().size()) pictures_.assign(steps().size(), std::nullopt);
  std::optional<Picture>& picture = pictures_[index];
  if (!picture) picture = pictureNamed(steps()[index].filename);
  return *picture;
}

void CMapGraphicObj::enterStep(std::size_t index) {
  const AnimationStep& step = steps()[index];
  phase_ = Phase::Resting;  // So that a refused step fails once, and not in every frame.
  requireKeepTime(step, steps());
  phase_ = Phase::Playing;
  stepIndex_ = index;
  ticksLeft_ = step.ticks();

  if (step.kind == StepKind::Frame || step.kind == StepKind::Frame2) {
    sprite_->setFrame(pictureOf(index));
    // Undoes just what a Hide step did, so a sprite that was hidden through SetVisible alone stays
    // hidden.
    if (std::exchange(hiddenByStep_, false)) sprite_->setVisible(true);
    if (second_) second_->setVisible(false);
    if (step.kind == StepKind::Frame2) showSecondPicture(step);
  } else if (step.kind == StepKind::Hide) {
    sprite_->setVisible(false);
    hiddenByStep_ = true;
  }
  playSoundOf(step);
}

void CMapGraphicObj::showSecondPicture(const AnimationStep& step) {
  if (!second_) second_ = sprite_->add<Sprite>();
  const Picture picture(step.filename2);
  if (!picture.frame) cclog("资源缺少，查看配置和资源文件2:{}", step.filename2);

  second_->setFrame(picture).setVisible(true);
  // Kept unmirrored, so that SetFlipX can place the picture anew from it.
  secondAt_ = step.secondAt;
  placeSecond();
}

}  // namespace stockade
