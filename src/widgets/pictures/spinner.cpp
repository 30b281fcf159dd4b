/*
 * Twelve copies of one picture form a ring that fades from faint to bright, and turning the whole
 * node in steps makes the bright end run round. A weak handle remembers the spinner on show, so a
 * second request gets nothing until that one is gone.
 */
#include "widgets/pictures/spinner.h"

#include <numbers>

#include "engine/actions/action.h"
#include "widgets/pictures/sprites.h"

namespace stockade {
namespace {

constexpr int kDots = 12;
constexpr double kRadius = 30;
constexpr int kOpacityPerDot = 20;
constexpr double kStepSeconds = 0.05;
constexpr double kStepDegrees = 20;

Weak<Node> sharedSpinner;

}  // namespace

Spinner::Spinner() : Node({100, 100}, anchor::kCenter) {
  for (int dot = 0; dot < kDots; ++dot) {
    const double angle = 2 * std::numbers::pi * dot / kDots;
    // Sine for x and cosine for y start the ring at the top: dot 3 lies 30 to the right, turned by
    // 90 degrees, at opacity 80.
    add(sprite("home_icon_2/loading_04.png"), size().center() + Point{std::sin(angle), std::cos(angle)} * kRadius)
        .setScale(0.5)
        .setRotation(360.0 * dot / kDots)
        .setOpacity(kOpacityPerDot * (dot + 1));
  }
  // Wrapping at 360 keeps the angle small however long the wait; a turn takes 18 steps, 0.9
  // seconds.
  run(forever(sequence(delay(kStepSeconds), call([this] { setRotation(std::fmod(rotation() + kStepDegrees, 360)); }))));
}

Ref<Node> loadingAction::createLoadingAction() {
  if (sharedSpinner) return nullptr;
  const Ref<Node> spinner = make<Spinner>();
  // The handle does not own the node, so the caller must keep or add what is returned.
  sharedSpinner = spinner;
  return spinner;
}

void loadingAction::RefreshWaiting(Node& parent, Point at) {
  if (const Ref<Node> spinner = createLoadingAction()) parent.add(spinner, at);
}

void loadingAction::cleanLoadingAction() { sharedSpinner.remove(); }

}  // namespace stockade
