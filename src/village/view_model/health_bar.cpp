/*
 * Shows hit points as a bar that can fade out after a wait. Opacity cascades from the holder to
 * the bar and its parts, so fading the holder fades everything.
 */
#include "village/view_model/health_bar.h"

#include "engine/actions/action.h"
#include "widgets/pictures/progress.h"

namespace stockade {

HealthBar::HealthBar(Size size, std::string_view fill, std::optional<Fade> fade)
    : Node(size, anchor::kBottom),
      bar_(add(progressBar(size, {.fill = fill, .background = "pg_gray.png", .nextFill = fill, .inset = {4, 4}}),
               size.center())),
      fade_(fade) {
  setCascadeOpacity(true);
  bar_.setCascadeOpacity(true);
}

HealthBar::HealthBar(Size holder, Size bar, const BarLook& look, std::optional<Fade> fade)
    : Node(holder, anchor::kBottom), bar_(addProgress(*this, {}, bar, look)), fade_(fade) {
  setCascadeOpacity(true);
  bar_.setCascadeOpacity(true);
}

void HealthBar::show(double percent) {
  // A fade still running from the last call would go on dimming the bar, so it is stopped before
  // the opacity is restored.
  stopActions();
  setOpacity(255);
  bar_.setFraction(percent / 100);
  if (fade_) run(sequence(delay(fade_->delay), fadeOut(fade_->seconds)));
}

double HealthBar::percent() const { return bar_.fraction() * 100; }

}  // namespace stockade
