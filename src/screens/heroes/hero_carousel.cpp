// The carousel of the hero selection: the heroes turn around an ellipse of 90 places with the finger, and snap on
// until a hero stands in front.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "screens/heroes/hero_selection.h"

namespace stockade {
namespace {

constexpr double kDegreesPerPlace = 4;
constexpr int kBand = 15;  // Places on either side of the front that are bright and drawn on top.
constexpr int kNoSnap = 100;
constexpr int kReverseFront = CUIHeroSelect::kLeftBack - kBand;  // 23
constexpr double kDragShare = 0.7;  // Of the window's width: a drag must begin left of it, and that far is one hero.
constexpr int kPlacesPerHero = 30;
constexpr Color kBehind{122, 122, 122};

// Places run from 1 to 90, so 0 becomes 90 and 91 becomes 1. Only one turn is corrected, which is
// enough for moves of at most 30 places.
int wrapped(int place) {
  if (place > CUIHeroSelect::kPlaces) return place - CUIHeroSelect::kPlaces;
  if (place <= 0) return place + CUIHeroSelect::kPlaces;
  return place;
}

}  // namespace

// Slot 0 stays unfilled, as places count from 1. Scale falls from 1.5 at the front to 0.85 at 15
// places away and beyond.
void CUIHeroSelect::initEllipse() {
  const Size window = size();
  for (int i = 1; i <= kPlaces; ++i) {
    const double angle = kDegreesPerPlace * i * std::numbers::pi / 180;
    const int distance = std::min(std::abs(i - kFront), kBand);
    const bool bright = kFront - kBand < i && i < kFront + kBand;
    ellipsePos_[i] = {
        .position = {window.width * (0.38 + 0.26 * std::cos(angle)), window.height * (0.28 + 0.10 * std::sin(angle))},
        .scale = 1.5 - distance * 0.65 / kBand,
        .z = bright ? 35 : 30,
        .color = bright ? COLOR_WHITE : kBehind};
  }
}

void CUIHeroSelect::showAt(HeroEntry& hero) const {
  const Place& place = ellipsePos_[hero.posIdx];
  hero.btnItem->setAnchor({0.5, 0.1}).setPosition(place.position).setScale(place.scale);
  hero.btnItem->setZ(place.z);
  hero.btnItem->setCascadeColor(true).setColor(place.color);
}

bool CUIHeroSelect::touchBegan(const Touch& touch) {
  if (isLockHero_ || !m_bIsEndAnimatedScroll_) {
    // With no start, the whole gesture is ignored, even if the snap ends while the finger is still
    // down.
    beganX_.reset();
    return true;
  }
  isTouchMoved_ = false;
  preSteps_ = 0;
  moveDirection_ = true;
  beganX_ = touch.at.x < size().width * kDragShare ? std::optional(touch.at.x) : std::nullopt;
  return true;
}

void CUIHeroSelect::touchMoved(const Touch& touch) {
  if (isLockHero_ || !beganX_ || !m_bIsEndAnimatedScroll_) return;
  isTouchMoved_ = true;
  if (touch.at.x == touch.previous.x) return;
  moveDirection_ = touch.at.x > touch.previous.x;
  const double distance = moveDirection_ ? touch.at.x - *beganX_ : *beganX_ - touch.at.x;
  // Rounded up: in a window 1000 wide, 50 points give 50 / 700 * 30 = 2.14, so 3 places.
  const int steps =
      std::min(kPlacesPerHero, static_cast<int>(std::ceil(distance / (size().width * kDragShare) * kPlacesPerHero)));
  // Only the places not yet applied are moved. When the finger turns back, the distance changes
  // sign; a difference of zero or less moves nothing, and storing the new count gives later moves
  // their base.
  moveHeroSprite(steps - preSteps_, moveDirection_);
  preSteps_ = steps;
}

void CUIHeroSelect::touchEnded(const Touch&) {
  if (isLockHero_ || !std::exchange(isTouchMoved_, false)) return;
  startAnimatedScroll();
}

void CUIHeroSelect::moveHeroSprite(int steps, bool isRight) {
  if (steps <= 0) return;
  for (int index = 0; index < std::ssize(heroes_); ++index) {
    HeroEntry& hero = heroes_[index];
    hero.posIdx = wrapped(hero.posIdx + (isRight ? steps : -steps));
    showAt(hero);
    // Only a hero that lands exactly here is selected; one carried past the front by a larger step
    // is not.
    if (hero.posIdx == kFront) {
      selectedType_ = index;
      updateLabelInfo();
    }
  }
  for (HeroEntry& hero : heroes_) hero.btnItem->setEnabled(hero.posIdx == kFront);
}

// Finds the nearest hero that can reach the front in the last drag's direction, then moves all of
// them by that distance, one place a frame. Touches are ignored until the flag is true again, so
// every exit must set it.
void CUIHeroSelect::startAnimatedScroll() {
  m_bIsEndAnimatedScroll_ = false;
  int length = kNoSnap;
  for (const HeroEntry& hero : heroes_) {
    if (moveDirection_) {
      if (kReverseFront <= hero.posIdx && hero.posIdx < kFront) length = std::min(length, kFront - hero.posIdx);
    } else if (hero.posIdx > kFront) {
      length = std::min(length, hero.posIdx - kFront);
    } else if (hero.posIdx <= kReverseFront) {
      // Moving left from here passes place 1 and goes on at 90, hence the added turn.
      length = std::min(length, hero.posIdx + kPlaces - kFront);
    }
  }
  if (length <= 0 || length >= kNoSnap) {
    m_bIsEndAnimatedScroll_ = true;
    return;
  }
  snapLeft_ = length;
  scheduleScript_ = everyFrame([this] {
    if (snapLeft_ == 0) {
      scheduleScript_.cancel();
      m_bIsEndAnimatedScroll_ = true;
      return;
    }
    --snapLeft_;
    moveHeroSprite(1, moveDirection_);
  });
}

}  // namespace stockade
