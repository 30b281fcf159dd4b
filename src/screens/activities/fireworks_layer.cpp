/*
 * Lets the player drag a rocket onto one of three launchers, and plays the player's and others'
 * fireworks over the home. A drop sends a request; the answer, or a single automatic shot if none
 * comes in time, fills the queue of launcher numbers, which three rocket slots work off. Others'
 * fireworks share these slots but show bursts without flying rockets. Each freed slot starts the
 * next shot, and once nothing is left a short rest restores the button and touches. The flags
 * decide who may start, so their order of change matters.
 */
#include "screens/activities/fireworks_layer.h"

#include <algorithm>
#include <utility>

#include "config/text.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "foundation/random.h"
#include "foundation/text/text_format.h"
#include "screens/activities/page_builders.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "session/village/sub_screen.h"
#include "village/view_model/sign_room.h"
#include "widgets/dialogs/questions.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

using fireworks::fireworksAmount;
using fireworks::fireworksOthers;

constexpr double W = kBoard.width;
constexpr double H = kBoard.height;
constexpr Point kButtonAt{W / 2, 0.8 * H};
constexpr std::array kLauncherX{0.25 * W, 0.5 * W, 0.75 * W};
constexpr std::array<Point, 3> kTipsAt{{{0.17 * W, 0.1 * H}, {0.42 * W, 0.1 * H}, {0.67 * W, 0.1 * H}}};
constexpr int kTouchPriority = -128;
constexpr int kAutoFireTag = 999;
// More than the three slots can take: surplus calls find no free slot and return without using up
// a firework.
constexpr int kMostStartedAtOnce = 8;
constexpr int kLeastFreeBagSlots = 5;
constexpr int kMiddleCount = 10;
constexpr double kFlight = 0.3;
constexpr double kLaunchers = 0.2;
constexpr double kFade = 0.5;
// Seconds. Longer than kFlight, so that a rocket launched just before the rest was scheduled has
// burst by the time the rest stops its actions.
constexpr double kOwnEnd = 0.5;
constexpr double kOthersEnd = 0.8;
constexpr double kAutoFire = 1;
constexpr const char* kSheet = "ui/fire_a_gun/fire_a_gun.plist";
constexpr const char* kBurst = "particle/daily_shelling";
constexpr const char* kBurstSound = "audio/effect/monster_armedtortoise_atk";
constexpr double kBurstStartSize = 1;
constexpr double kBurstSizeVariance = 50;

struct Range {
  int least, most;
};
struct LauncherAim {
  Range angle, x, y;  // Degrees; hundredths of the board's width and height.
};
// Indexed by launcher number less one. The outer launchers mirror each other, 50 to 70 degrees
// against 110 to 130, and the three widths do not overlap, so bursts stay on their launcher's
// side.
constexpr std::array<LauncherAim, 3> kAims{{
    {{50, 70}, {10, 35}, {60, 90}},
    {{80, 100}, {40, 60}, {65, 90}},
    {{110, 130}, {65, 90}, {60, 90}},
}};

int drawFrom(Range range) { return sharedRandom().between(range.least, range.most); }

// A wait of whole hundredths between 0.30 and 0.50 s.
double burstWait() { return tools::getRanDecimal(0.3, 0.5); }

bool homeIsShown() { return homeHud() && global::isOwnHome(); }

}  // namespace

ui_daily_shelling_t::ui_daily_shelling_t() : Node(kBoard) {
  resmng::holdPlistRes(*this, {kSheet});
  engine().audio().preloadEffect(g_res_prefix + kBurstSound);
  // Measured before the loop below, where muzzleOf() needs the height to place the flares.
  launcherSize_ = Picture("barrel01.png").size();
  const double h = launcherSize_.height;
  minMoveY_ = h / 2 + 50;

  button_ = &add(sprite("Shell.png"), kButtonAt);
  const Size buttonSize = button_->size();
  buttonBox_ = {kButtonAt.x - buttonSize.width / 2, kButtonAt.y - buttonSize.height / 2, buttonSize.width,
                buttonSize.height};
  badge_ = &button_->add(sprite("smallGround.png"), {buttonSize.width, buttonSize.height}, {0.8, 0.8});
  count_ = &badge_->add(createIBMLable(fireworksAmount, 18, COLOR_WHITE), badge_->size().center());
  showBadge();
  // The names and bars of the buildings under them come down below them, as below the HUD's counters.
  for (Node* piece : {static_cast<Node*>(button_), static_cast<Node*>(badge_)}) markOverMap(*piece);

  // The launchers wait hidden just below the bottom edge, from where setCannonShow() slides them
  // up. Rockets are drawn over flares, at 2 against 1.
  for (int i = 0; i < 3; ++i) {
    launchers_[i] = &add(sprite("barrel0" + std::to_string(i + 1) + ".png"), {kLauncherX[i], -h / 2});
    launchers_[i]->setVisible(false);
    require(Picture("firework.png").frame != nullptr, "createBatchNode no frame firework.png");
    slots_[i].rocket = &add(sprite("firework.png"), kButtonAt, 2);
    slots_[i].rocket->setVisible(false);
    require(Picture("light.png").frame != nullptr, "createBatchNode no frame light.png");
    flares_[i] = &add(sprite("light.png"), muzzleOf(i + 1), anchor::kBottom, 1);
    flares_[i]->setVisible(false);
    // Started once and left running, shown or not. The rest of the class just shows, hides and
    // moves the flares; stopping a flare's actions would end its pulse for good.
    flares_[i]->run(forever(sequence(tintTo(0.5, COLOR_WHITE), tintTo(0.5, Color{100, 100, 100}))));
    static constexpr std::array kTips{"One.png", "Ten.png", "All.png"};
    tips_[i] = &add(sprite(kTips[i]), kTipsAt[i]);
    tips_[i]->setVisible(false);
  }

  onTouch({.priority = kTouchPriority,
           .began = [this](const Touch& touch) { return touchBegan(touch); },
           .moved = [this](const Touch& touch) { touchMoved(touch); },
           .ended = [this](const Touch& touch) { touchEnded(touch); },
           .cancelled = [this](const Touch& touch) { touchEnded(touch); }});
  g_layer = this;
}

// The badge goes with the last firework and comes back with the next, as no badge of the game reads 0.
void ui_daily_shelling_t::showBadge() { badge_->setVisible(fireworksAmount > 0); }

void ui_daily_shelling_t::onCleanup() {
  // The queue lives outside the layer, so what is left in it would otherwise be fired by the next
  // layer.
  fireworks::emissionQeueue_1.clear();
  // What was won and not shown yet goes to the bag all the same.
  fireworks::showGetGoods();
  // Cleared only while it still points here, so that a newer layer stays reachable.
  if (g_layer.get() == this) g_layer = nullptr;
  Node::onCleanup();
}

// Counts the occupied slots, and so also those that others' fireworks hold without a visible
// rocket.
int ui_daily_shelling_t::rocketsInTheAir() const {
  return static_cast<int>(std::ranges::count(slots_, false, &Slot::isEmissionEnd));
}

void ui_daily_shelling_t::updateCount() {
  count_->setText(groupedDigits(fireworksAmount));
  showBadge();
}

// Launchers are numbered from 1. The point lies 30 below the top of a raised launcher, whose foot
// is at 0: at a height of 100 that is y = 70.
Point ui_daily_shelling_t::muzzleOf(int launcher) const {
  return {kLauncherX[launcher - 1], launcherSize_.height - 30};
}

bool ui_daily_shelling_t::touchBegan(const Touch& touch) {
  if (isTouchForbid_ || isSelfEmissionStart_) return false;
  // A second touch while the rocket is held sends it back. The first finger's later moves and its
  // lift then find the flag cleared and do nothing.
  if (isTouchedFlameFlower_) {
    isTouchedFlameFlower_ = false;
    rollbackBtn();
    return false;
  }
  const Point at = touch.at;
  if (at.x < buttonBox_.x || at.x > buttonBox_.right() || at.y < buttonBox_.y || at.y > buttonBox_.top()) {
    // The count's badge, which reaches past the rocket's corner, stands over the map as the rocket does: a touch on it
    // takes nothing up, and selects nothing behind it either.
    return button_->visible() && badge_->visible() && badge_->worldBounds().contains(at);
  }
  // The first slot's rocket doubles as the one under the finger. It is free here, as neither own
  // nor others' firing can be under way past the test at the top.
  isTouchedFlameFlower_ = true;
  button_->setVisible(false);
  slots_[0].rocket->setPosition(kButtonAt).setVisible(true);
  return true;
}

void ui_daily_shelling_t::touchMoved(const Touch& touch) {
  if (isTouchForbid_ || !isTouchedFlameFlower_) return;
  // The rocket does not follow the finger below minMoveY_, the lower edge of the band in which
  // launchers are chosen, so a finger dragged further down still chooses by its x.
  const Point at{touch.at.x, std::max(touch.at.y, minMoveY_)};
  slots_[0].rocket->setPosition(at);
  reactionMove(getSelectedCannon(at));
  setCannonShow(true);
}

void ui_daily_shelling_t::touchEnded(const Touch& touch) {
  if (isTouchForbid_ || !isTouchedFlameFlower_) return;
  // Cleared before the drop is handled, as a held rocket keeps others' fireworks waiting.
  isTouchedFlameFlower_ = false;
  const Point at{touch.at.x, std::max(touch.at.y, minMoveY_)};
  switch (getSelectedCannon(at)) {
    case 1:
      return requestFireworks(1, 1);
    case 2:
      return requestFireworks(kMiddleCount, 2);
    case 3:
      return requestFireworks(fireworksAmount, 3);
    default:
      return rollbackBtn();
  }
}

int ui_daily_shelling_t::getSelectedCannon(Point at) const {
  // With launchers 100 high the band runs from y = 100 to y = 200. Across, a launcher is chosen
  // within half its width of its middle; the gaps between give 0, which means none.
  const double h = launcherSize_.height;
  if (at.y > 1.5 * h + 50 || at.y < minMoveY_) return 0;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(at.x - kLauncherX[i]) <= launcherSize_.width / 2) return i + 1;
  }
  return 0;
}

// Acts only on a change of launcher. Off the launchers the flares go out while the amount tip
// stays.
void ui_daily_shelling_t::reactionMove(int launcher) {
  if (launcher == nowMoveOn_) return;
  nowMoveOn_ = launcher;
  if (launcher == 0) {
    for (Sprite* flare : flares_) flare->setVisible(false);
    return;
  }
  flares_[launcher - 1]->setPosition(muzzleOf(launcher)).setVisible(true);
  showAmountTips(launcher);
}

void ui_daily_shelling_t::requestFireworks(int count, int launcher) {
  // A stock of 7 dropped on the middle launcher falls short of 10 and leads to the shop question.
  // The first test also catches the third launcher at an empty stock, where count is 0 as well.
  if (fireworksAmount <= 0 || fireworksAmount < count) return enterShopBuyFireworks();
  const PlayerBag& bag = global::g_mainPlayer;
  // With room for 50 and 46 items, 4 places are free and the drop is refused; with 45 items it
  // goes out. Nothing leaves the bag here: that waits for the answer in myFireworks().
  if (bag.bag_max_ - std::ssize(bag.bag_) < kLeastFreeBagSlots) {
    showColorTips(text("ui_daily_shelling_t_bag_space_limit"));
    return rollbackBtn();
  }
  resmng::sendGsData(gamesvr::packCannonFireGuns(count));
  waitsForReply_ = true;
  autoFireworks(launcher);
}

// Stands in for an answer that takes longer than a second: one rocket flies from the chosen
// launcher, however many were asked for, and the bag is not touched.
void ui_daily_shelling_t::autoFireworks(int launcher) {
  if (startAutoResetActionTag_ > 0 || fireworksAmount == 0) return;
  startAutoResetActionTag_ = kAutoFireTag;
  run(sequence(delay(kAutoFire), call([this, launcher] {
                 startAutoResetActionTag_ = 0;
                 waitsForReply_ = false;
                 fireworks::emissionQeueue_1.push_back(launcher);
                 _emissionCannon();
               })),
      kAutoFireTag);
}

void ui_daily_shelling_t::stopAutoFireworksReset() {
  stopAction(kAutoFireTag);
  // Both parts are needed: a tag left above 0 would refuse the next automatic shot and go on
  // holding others' fireworks back.
  startAutoResetActionTag_ = 0;
}

void ui_daily_shelling_t::myFireworks(int count) {
  require(count >= 0, "myFireworks error _amount:{}", count);
  // Stopped first, or the automatic shot would add a rocket to those of the answer.
  stopAutoFireworksReset();
  waitsForReply_ = false;
  if (fireworksAmount == 0 || fireworksAmount < count) return enterShopBuyFireworks();
  global::g_mainPlayer.removeBagItemById({kFireworksGoodsId, count});
  std::deque<int>& queue = fireworks::emissionQeueue_1;
  // A single firework leaves from launcher 1; for more, each draws its own launcher, whichever one
  // the rocket was dropped on.
  if (count == 1) {
    queue.push_back(1);
  } else {
    for (int i = 0; i < count; ++i) queue.push_back(sharedRandom().between(1, 3));
  }
  // For 10 fireworks with the slots free there are eight calls: three launch, five return at once,
  // and the remaining seven in the queue go as slots come free.
  for (int i = 0; i < std::min(kMostStartedAtOnce, count); ++i) _emissionCannon();
}

ui_daily_shelling_t::Slot* ui_daily_shelling_t::freeSlot() {
  const auto found = std::ranges::find(slots_, true, &Slot::isEmissionEnd);
  return found == slots_.end() ? nullptr : &*found;
}

// A freed slot serves the own queue first and then others' fireworks, so that neither starves the other.
void ui_daily_shelling_t::freeSlotAndGoOn(Slot& slot) {
  slot.isEmissionEnd = true;
  // Called with an empty queue too while own firing lasts, since that call is what schedules the
  // rest.
  if (!fireworks::emissionQeueue_1.empty() || isSelfEmissionStart_) _emissionCannon();
  if (isOthersFireStart_) _othersFireWorks();
}

// Launches at most one rocket per call, or schedules the rest when the queue is empty.
void ui_daily_shelling_t::_emissionCannon() {
  hideAllAmountTips(true);
  std::deque<int>& queue = fireworks::emissionQeueue_1;
  if (!queue.empty()) {
    isSelfEmissionStart_ = true;
    Slot* slot = freeSlot();
    // The queue is left as it is; the slot that comes free next calls again.
    if (!slot) return;
    setCannonShow(true);
    slot->isEmissionEnd = false;
    if (fireworksEnding_) endGivesWay_ = true;
    const int launcher = queue.front();
    queue.pop_front();
    const auto [angle, burstAt] = getAngleAndPos(launcher);
    Sprite* flare = flares_[launcher - 1];
    flare->setPosition(muzzleOf(launcher)).setVisible(true);
    // An action still running on this sprite, such as the flight back of rollbackBtn(), would pull
    // it off its course or hide it.
    slot->rocket->stopActions();
    slot->rocket->setPosition(muzzleOf(launcher)).setVisible(true);
    // A slot is taken for 0.6 to 0.8 s: 0.3 of flight and 0.3 to 0.5 of waiting. Under a sub-layer
    // the burst is left out, but the timing runs on and the queue still empties.
    slot->rocket->run(sequence(sineOut(moveTo(kFlight, burstAt)), call([this, angle, burstAt](Node& rocket) {
                                 rocket.setVisible(false);
                                 if (!global::nowSubLayer) doFireworks(angle, burstAt);
                               }),
                               delay(burstWait()), call([this, flare, slot] {
                                 // Put out before the slot goes on, because the next shot may
                                 // light this same flare.
                                 flare->setVisible(false);
                                 freeSlotAndGoOn(*slot);
                                 fireworks::showGetGoods();
                               })));
    return;
  }
  // Several slots may find the queue empty one after another; only the first schedules the rest.
  // The flag is shared with others' fireworks, so one rest is pending at a time.
  if (fireworksEnding_ || !isSelfEmissionStart_) return;
  fireworksEnding_ = true;
  after(kOwnEnd, [this] { endOwnFiring(); });
}

// An answer that comes late, after the automatic shot, can fill the queue while the rest after that shot is pending:
// that rest would stop the new rockets in flight and leave the queue, whose fireworks have left the bag, unflown. It
// gives way, and the last of those shots brings the rest again.
void ui_daily_shelling_t::endOwnFiring() {
  fireworksEnding_ = false;
  if (std::exchange(endGivesWay_, false) || !fireworks::emissionQeueue_1.empty()) return;
  fireworks::showGetGoods();
  button_->setVisible(true);
  updateCount();
  // Cleared before othersFireWorks() below, which would otherwise be held back by it.
  isSelfEmissionStart_ = false;
  resetAllRocketSpriteStatus();
  setCannonShow(false);
  setSpriteUnvisible();
  // Others' fireworks that shared the slots may have ended meanwhile without an end of their own, which waits for
  // whichever end comes first: they end now, or go on.
  if (!isOthersFireStart_) return othersFireWorks();
  // At least one call even when none are left: with 0 it finds nothing to start and schedules the
  // end that allows touches again.
  for (int i = 0; i < std::clamp(fireworksOthers, 1, kMostStartedAtOnce); ++i) _othersFireWorks();
}

// Others' fireworks forbid touches and hide the rocket: started while the player holds the rocket, or waits for the
// answer to a drop, they would take it out of the finger or the air. They wait for the rest that follows.
bool ui_daily_shelling_t::holdsOthersBack() const {
  return isSelfEmissionStart_ || isOthersFireStart_ || isTouchedFlameFlower_ || waitsForReply_ ||
         startAutoResetActionTag_ > 0;
}

void ui_daily_shelling_t::othersFireWorks() {
  if (!homeIsShown() || global::nowSubLayer || fireworksOthers <= 0 || holdsOthersBack()) return;
  isOthersFireStart_ = true;
  hideAllAmountTips(true);
  isTouchForbid_ = true;
  button_->setVisible(false);
  setCannonShow(false);
  setSpriteUnvisible();
  // As many as were counted now: each start lowers the count.
  const int starts = std::min(kMostStartedAtOnce, fireworksOthers);
  for (int i = 0; i < starts; ++i) _othersFireWorks();
}

// Starts one burst per call, or schedules the end when none are left. No rocket flies, and the
// drawn launcher serves just to aim the burst.
void ui_daily_shelling_t::_othersFireWorks() {
  if (fireworksOthers > 0) {
    isOthersFireStart_ = true;
    Slot* slot = freeSlot();
    if (!slot) return;
    setCannonShow(false);
    hideAllAmountTips(true);
    --fireworksOthers;
    slot->isEmissionEnd = false;
    if (!global::nowSubLayer) {
      const auto [angle, burstAt] = getAngleAndPos(sharedRandom().between(1, 3));
      doFireworks(angle, burstAt);
    }
    // The hidden rocket is merely the slot's clock here. Stopping its actions would lose the call
    // that frees the slot.
    slot->rocket->run(sequence(delay(burstWait()), call([this, slot] { freeSlotAndGoOn(*slot); })));
    return;
  }
  if (fireworksEnding_ || !isOthersFireStart_) return;
  fireworksEnding_ = true;
  after(kOthersEnd, [this] {
    fireworksEnding_ = false;
    isOthersFireStart_ = false;
    isTouchForbid_ = false;
    // Own shots that an answer started meanwhile keep the button hidden until their own end.
    button_->setVisible(!isSelfEmissionStart_);
  });
}

void ui_daily_shelling_t::doFireworks(double angle, Point at) {
  if (audio::SwitchEffect) engine().audio().playEffect(g_res_prefix + kBurstSound);
  auto burst = make<ParticleEmitter>(kBurst);
  burst->setRemovesWhenDone(true).setEmissionAngle(angle).setStartSize(kBurstStartSize, kBurstSizeVariance);
  // Added to the scene and not to this layer, so a burst plays out even if the layer is removed.
  nowSceneObj().add(burst, at, 100);
}

std::pair<double, Point> ui_daily_shelling_t::getAngleAndPos(int launcher) {
  const LauncherAim& aim = kAims[launcher - 1];
  const double angle = drawFrom(aim.angle);
  // Divided by 100.0, as whole numbers would give 0 for every draw below 100. A draw of 50 lands
  // at half the width.
  const double x = drawFrom(aim.x) / 100.0 * W;
  const double y = drawFrom(aim.y) / 100.0 * H;
  return {angle, {x, y}};
}

void ui_daily_shelling_t::showAmountTips(int tip) {
  if (tip == preShowAmountTips_) return;
  if (preShowAmountTips_ > 0) tips_[preShowAmountTips_ - 1]->run(sequence(fadeOut(kFade), vanish()));
  Sprite* shown = tips_[tip - 1];
  // A tip that was fading out still has its vanish() to come, which would hide it again after it
  // was shown.
  shown->stopActions();
  shown->setOpacity(0).setVisible(true);
  shown->run(fadeIn(kFade));
  // From tip 1 over 2 to 3 in quick succession, 2 fades out and 1, perhaps still fading, is hidden
  // at once.
  for (int i = 1; i <= 3; ++i) {
    if (i != tip && i != preShowAmountTips_) tips_[i - 1]->setVisible(false);
  }
  preShowAmountTips_ = tip;
}

void ui_daily_shelling_t::hideAllAmountTips(bool reset) {
  if (preShowAmountTips_ > 0) tips_[preShowAmountTips_ - 1]->run(sequence(fadeOut(kFade), vanish()));
  // Without the reset showAmountTips() would take the tip for shown and not bring it back on the
  // same launcher.
  if (reset) preShowAmountTips_ = 0;
}

void ui_daily_shelling_t::setCannonShow(bool raise) {
  // touchMoved() calls this on each move; without the test the slide would start over each time.
  if (raise == isCannonShow_) return;
  isCannonShow_ = raise;
  const double h = launcherSize_.height;
  if (!raise) hideAllAmountTips(true);
  for (int i = 0; i < 3; ++i) {
    Sprite* launcher = launchers_[i];
    // Ends the opposite slide, whose vanish() would hide launchers that are rising again.
    launcher->stopActions();
    if (raise) {
      launcher->setVisible(true);
      launcher->run(moveTo(kLaunchers, {kLauncherX[i], h / 2}));
    } else {
      launcher->run(sequence(moveTo(kLaunchers, {kLauncherX[i], -h / 2}), vanish()));
    }
  }
}

void ui_daily_shelling_t::setSpriteUnvisible() {
  for (Sprite* flare : flares_) flare->setVisible(false);
  for (Slot& slot : slots_) slot.rocket->setVisible(false);
  flares_[0]->setPosition(kButtonAt);
  // Forgotten, so that the next drag onto the same launcher counts as a change and lights its
  // flare.
  nowMoveOn_ = 0;
}

void ui_daily_shelling_t::resetAllRocketSpriteStatus() {
  for (Slot& slot : slots_) {
    slot.rocket->stopActions();
    slot.rocket->setVisible(false);
    // Set by hand, because the stopped actions included the call that would have freed the slot.
    slot.isEmissionEnd = true;
  }
}

// The common way back after a drop off the launchers, a full bag, a second touch or the shop
// question. The button returns only when the rocket has landed, and then others' fireworks that
// were held back may start.
void ui_daily_shelling_t::rollbackBtn() {
  stopAutoFireworksReset();
  waitsForReply_ = false;
  slots_[0].rocket->stopActions();
  slots_[0].rocket->run(sequence(moveTo(kFlight, kButtonAt), call([this] {
                                   setSpriteUnvisible();
                                   button_->setVisible(true);
                                   updateCount();
                                   othersFireWorks();
                                 })));
  // Already false when the landing call above runs, which comes 0.3 s later.
  isSelfEmissionStart_ = false;
  setCannonShow(false);
}

void enterShopBuyFireworks() {
  const auto rollBack = [] {
    // Looked up when the question is answered, as the layer may be gone by then. Either answer
    // brings the rocket back.
    if (ui_daily_shelling_t* layer = ui_daily_shelling_t::g_layer.get()) layer->rollbackBtn();
  };
  ask({.title = text("ui_daily_shelling_t_fireworks_shortage"),
       .content = text("ui_daily_shelling_t_fireworks_enterShop"),
       .onOk =
           [rollBack] {
             rollBack();
             pages::dailyShellingGotoShop();
           },
       .onCancel = rollBack});
}

}  // namespace stockade
