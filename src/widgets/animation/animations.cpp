/*
 * Builds the timed actions that callers run on nodes, and loads and unloads the animation sheets.
 * Most functions here return an action that touches no node until the caller runs it; the thrown
 * sprite, the floating amount and the rolling label start theirs at once. Frame loops look their
 * frames up in the engine's store while the action is being built, so a frame has to be there by
 * then.
 */
#include "widgets/animation/animations.h"

#include "engine/engine.h"
#include "foundation/constants/world.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "foundation/random.h"
#include "foundation/text/text_format.h"
#include "widgets/resources/sheets.h"
#include "widgets/text/numbers.h"

namespace stockade::ani_factory_t {
namespace {

constexpr double kSlideSeconds = 0.1;
constexpr double kRollStepSeconds = 0.05;

constexpr std::string_view kScaffoldSheet = "ui/building/support.plist";
// Our art draws the trial figure on the running duck's sheet, under the figure's own names; like the duck, it is of
// the main resource root in every edition.
constexpr std::string_view kTrialFigureSheet = "res/effects/ducks_running.plist";

// Without a callback the action comes back unchanged, since calling an empty std::function would
// throw.
Action then(Action action, std::function<void()> done) {
  return done ? sequence(std::move(action), call(std::move(done))) : action;
}

Color colorOf(ProductResource product) {
  switch (product) {
    case PRODUCT_RESOURCE_GOLD:
      return {251, 216, 96};
    case PRODUCT_RESOURCE_ELIXIR:
      return {14, 112, 199};
    default:
      return COLOR_WHITE;
  }
}

}  // namespace

Action createJumpAni(Point position) {
  // Growing and shrinking take 0.1 seconds each, so the sprite is back at its normal scale just as
  // the hop of 0.2 seconds lands.
  return together(sequence(scaleTo(0.1, BUILDING_SCALE_VALUE * 1.2), scaleTo(0.1, BUILDING_SCALE_VALUE)),
                  jumpTo(0.2, position, 15));
}

Action createTintAni() { return forever(sequence(tintTo(0.5, COLOR_WHITE), tintTo(0.5, {100, 100, 100}))); }

Action createFadeAni() { return forever(sequence(fadeOut(1.4), fadeIn(0.03))); }

Action fadeOutAndFadeIn(std::function<void()> done) {
  // Three rounds of 0.6 seconds, so `done` follows after about 1.8 seconds.
  return then(repeat(sequence(fadeOut(0.3), fadeIn(0.3)), 3), std::move(done));
}

Action subLayerAni() { return sequence(scaleTo(0.1, 1.1), scaleTo(0.1, 1)); }

Action createGiftBoxAni() {
  // The turns are relative and must add up to zero (15 - 30 + 30 - 15), or the box would lean
  // further with each round. A round lasts 1.5 seconds, the last of them at rest.
  return forever(sequence(rotateBy(0.05, 15), elasticInOut(rotateBy(0.15, -30)), delay(0.1),
                          elasticOut(rotateBy(0.15, 30)), rotateBy(0.05, -15), delay(1)));
}

Action createConstructionAni(int footprintWidth) {
  // A footprint of 3 tiles takes support_2_2.png, one of 4 takes support_3_3.png.
  const int scaffold = footprintWidth <= 3 ? 2 : 3;
  return resmng::holdingSheet(
      g_res_prefix + std::string(kScaffoldSheet),
      forever(animate(Animation{{Picture(fmt::format("support_{0}_{0}.png", scaffold)).frame}, 0.1})));
}

Action createUpgradeAni() {
  return resmng::holdingSheet(std::string(kTrialFigureSheet),
                              forever(animate(framesWhilePresent("1/1/%d.png", 0, 9, 0.05))));
}

Action objAttrBtnShowAni(std::function<void()> done) { return objAttrBtnHideAni(0, std::move(done)); }

Action objAttrBtnHideAni(double height, std::function<void()> done) {
  return then(moveTo(kSlideSeconds, {0, height}), std::move(done));
}

void collectAction(Node& sprite, double moveWidth, double moveHeight, int direction) {
  Random& random = sharedRandom();
  // The landing point is in the parent's space, not an offset from where the sprite stands.
  // `direction` mirrors x alone: a width of 100, a draw of 0.5 and direction -1 give x = -50.
  const Point landing{direction * moveWidth * random.real(), moveHeight * random.real()};
  const double turn = random.between(0, 1) == 0 ? 360 : -360;
  // Five turns of 0.2 seconds fill the same second as the move and the fade, so the sprite is
  // removed once all three are done.
  sprite.run(sequence(together(moveTo(1, landing), repeat(rotateBy(0.2, turn), 5), fadeOut(1)), removeSelf()));
}

void createFloatResAmountAni(Node& parent, Point at, ProductResource product, int amount) {
  parent.add(createIBMLable(amount, 20, colorOf(product)), at, 10)
      .run(sequence(together(easeOut(moveBy(0.8, kBoard.at(0, 0.24)), 3), easeIn(fadeOut(1), 3)), removeSelf()));
}

void loadAnimationFromFile(std::string_view sheet) { engine().frames().loadAnimations(sheet); }

void unloadAnimationFromFile(std::string_view sheet) { engine().frames().unloadAnimations(sheet); }

Action newAnimation(std::string_view format, std::string_view icon, int first, int last, double secondsPerFrame) {
  Animation loop{.secondsPerFrame = secondsPerFrame};
  for (int index = first; index <= last; ++index) {
    const std::string name = formatText(format, icon, index);
    loop.frames.push_back(engine().frames().find(name));
    // Checked per index, so that the error names the missing frame. With `last` below `first` the
    // loop is skipped and no frame is required.
    require(loop.frames.back(), "newAnimation not found frameName:{}", name);
  }
  return forever(animate(std::move(loop)));
}

Animation framesWhilePresent(std::string_view format, int first, int last, double secondsPerFrame) {
  Animation found{.secondsPerFrame = secondsPerFrame};
  for (int index = first; index <= last; ++index) {
    FrameRef frame = engine().frames().find(formatText(format, index));
    // A gap ends the search: with frames 0 to 3 and 5 present, the result holds 0 to 3. If the
    // first is absent, the animation has no frames.
    if (!frame) break;
    found.frames.push_back(std::move(frame));
  }
  return found;
}

void autoStepsChangeLabelToEnd(Label& label, int start, int end, int mostSteps, std::string format,
                               std::function<void()> done) {
  // Here `done` is not called and the label's running actions go on. The check also keeps a zero
  // `mostSteps` out of the division below.
  if (start == end || mostSteps < 1) return;
  label.stopActions();
  // Widened before subtracting, as the distance between two ints may not fit an int.
  const std::int64_t distance = std::abs(std::int64_t{end} - start);
  // Rounded up to stay within `mostSteps`: a distance of 25 in at most 10 steps gives a stride of
  // 3, hence eight steps to 24 and a ninth, cut short, to 25.
  const std::int64_t stride = (distance + mostSteps - 1) / mostSteps;
  std::vector<Action> steps;
  for (std::int64_t covered = 0; covered < distance;) {
    covered = std::min(covered + stride, distance);
    const std::string shown = formatText(format, start < end ? start + covered : start - covered);
    const bool last = covered == distance;
    steps.push_back(sequence(delay(kRollStepSeconds), call([&label, shown, last] {
                               label.setText(shown);
                               // Whatever else runs on the label ends with the roll; the end callback still follows.
                               if (last) label.stopActions();
                             })));
  }
  label.run(then(sequence(std::move(steps)), std::move(done)));
}

}  // namespace stockade::ani_factory_t
