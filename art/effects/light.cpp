/*
 * Paints light out of glows, gradients and strokes, and holds the helpers by which effects place,
 * flatten and fade what they draw. Motion is kept apart from the picture: `scatter` and `rising`
 * work out where each piece is at time `t` and call a function that draws it there. `sparks` and
 * `glitter` thus share one flight and differ in what they paint. `burst` combines glow, ring,
 * sparks and flash into one hit.
 */
#include "effects/light.h"

namespace stockade::art::fx {
namespace {

// Calls `draw` with where each piece of a spray is now and was a moment ago, and how much of it is left.
void scatter(double t, const Spray& spray, const std::function<void(Xy now, Xy before, double left)>& draw) {
  Dice dice(spray.seed);
  for (int i = 0; i < spray.count; ++i) {
    const double angle = (i + dice.between(0, 0.8f)) / spray.count;
    const double reach = spray.reach * dice.between(0.6f, 1);
    const double size = dice.between(0.65f, 1);
    // The way outwards follows `slowing`, while the drop grows with the square of the time and
    // reaches `fall` at 1.
    const auto place = [&](double when) {
      return polar(angle, reach * slowing(when)) + Xy{0, spray.fall * when * when};
    };
    // The earlier point trails by 0.22, but near the start by 60 % of the time so far: at t = 0.1
    // it is taken at 0.04, at t = 0.5 at 0.28. It so never comes from before the launch. Times
    // outside 0 to 1 draw nothing, and callers rely on that.
    if (t > 0 && t < 1) draw(place(t), place(std::max(t - 0.22, t * 0.4)), size * (1 - t * t));
  }
}

}  // namespace

void faded(Canvas& canvas, double opacity, const std::function<void()>& draw) {
  if (opacity <= 0) return;
  // `draw` paints into a group of its own, which is then laid down once with the opacity. The push
  // and the pop must stay a pair, so `draw` may not leave a group of its own open.
  cairo_push_group(canvas);
  draw();
  cairo_pop_group_to_source(canvas);
  cairo_paint_with_alpha(canvas, opacity);
}

void at(Canvas& canvas, Xy origin, const std::function<void()>& draw) { at(canvas, origin, 0, 1, draw); }

void at(Canvas& canvas, Xy origin, double degrees, double zoom, const std::function<void()>& draw) {
  // A scale of zero cannot be inverted, and cairo stops drawing after such an error. Effects that
  // grow from nothing or shrink to it pass such zooms, and this leaves them out.
  if (zoom > 0.02) canvas.placed(origin, degrees, {zoom, zoom}, draw);
}

void flat(Canvas& canvas, const std::function<void()>& draw) { canvas.placed({}, 0, {1, kGroundSquash}, draw); }

void twinkle(Canvas& canvas, Xy centre, double radius, Rgba color) {
  at(canvas, centre, 0, radius / 10, [&] {
    canvas.glow({}, 9, thinned(color, 0.8));
    cairo_move_to(canvas, 0, -10);
    // Each curve has both control points at the waist an eighth of a turn before its tip, which
    // pulls the sides in. The last tip is the starting point {0, -10}, so the outline closes. The
    // upright points are 10 long, the level ones 8.
    for (int i = 0; i < 4; ++i) {
      const Xy waist = polar(i / 4.0 - 0.125, 1.7), tip = polar(i / 4.0, i % 2 ? 10 : 8);
      cairo_curve_to(canvas, waist.x, waist.y, waist.x, waist.y, tip.x, tip.y);
    }
    canvas.fill(Ink::radial({}, 10, {{0.2, kWhite.alpha(color.a)}, {1, color.lighter(0.45f)}}));
  });
}

void streak(Canvas& canvas, Xy tail, Xy head, double width, const Ink& ink) {
  const double heading = std::atan2(head.y - tail.y, head.x - tail.x);
  cairo_move_to(canvas, tail.x, tail.y);
  // The half circle faces forwards, and closing the path draws the sides to the tail. If both
  // points coincide, as for a drop that has just started, a half disc is left.
  cairo_arc(canvas, head.x, head.y, width / 2, heading - kTurn / 4, heading + kTurn / 4);
  cairo_close_path(canvas);
  canvas.fill(ink);
}

void neon(Canvas& canvas, Rgba color, double width, const std::function<void()>& trace) {
  const std::pair<double, Rgba> layers[] = {
      {4, thinned(color, 0.12)}, {2.8, thinned(color, 0.25)}, {1.6, thinned(color, 0.9)}, {0.65, color.lighter(0.85f)}};
  for (const auto& [widening, shade] : layers) {
    // The path is traced again for each layer because a stroke uses it up, so `trace` is called
    // four times and must add the same path each time.
    trace();
    canvas.stroke(shade, width * widening);
  }
}

void lightning(Canvas& canvas, Xy from, Xy to, double width, Rgba color, int seed) {
  constexpr int kLegs = 5;
  const Xy along = to + from * -1;
  Dice dice(seed);
  std::vector<Xy> points{from};
  for (int i = 1; i < kLegs; ++i) {
    const double aside = dice.between(0.03f, 0.16f) * ((i + seed) % 2 ? 1 : -1);
    // The second term is at right angles to the bolt and swaps sides from point to point. The
    // jitter of 0.3 of a leg is less than half, so the points stay in order along the way.
    points.push_back(from + along * ((i + dice.between(-0.3f, 0.3f)) / kLegs) + Xy{-along.y, along.x} * aside);
  }
  points.push_back(to);
  neon(canvas, color, width, [&] { canvas.line(points); });
}

void flash(Canvas& canvas, double radius, Rgba color, int seed) {
  if (radius <= 0) return;
  constexpr int kCorners = 18;
  Dice dice(seed);
  std::vector<Xy> outline;
  for (int i = 0; i < kCorners; ++i) {
    // Long and short corners take turns, so 18 corners make 9 spikes.
    const double reach = i % 2 ? dice.between(0.34f, 0.44f) : dice.between(0.65f, 1);
    outline.push_back(polar((i + dice.between(-0.3f, 0.3f)) / kCorners, radius * reach));
  }
  canvas.glow({}, radius * 1.1, thinned(color, 0.7));
  canvas.polygon(outline).fill(Ink::radial({}, radius, {{0.25, kWhite}, {0.5, color.lighter(0.5f)}, {0.9, color}}));
}

void rays(Canvas& canvas, double radius, int count, double turns, Rgba color) {
  if (radius <= 0) return;
  for (int i = 0; i < count; ++i) {
    // Wide and narrow beams alternate. With an odd `count` two wide ones would meet where the
    // wheel closes.
    const double angle = turns + static_cast<double>(i) / count, half = (i % 2 ? 0.14 : 0.26) / count;
    canvas.polygon({{}, polar(angle - half, radius), polar(angle + half, radius)});
  }
  canvas.fill(
      Ink::radial({}, radius, {{0.1, color.lighter(0.8f)}, {0.55, thinned(color, 0.6)}, {0.97, color.alpha(0)}}));
}

void shockwave(Canvas& canvas, double radius, Rgba color) {
  if (radius <= 0) return;
  const std::vector<ColorStop> rim{
      {0.55, color.alpha(0)}, {0.86, thinned(color, 0.5)}, {0.94, color.lighter(0.75f)}, {1, color.alpha(0)}};
  canvas.circle({}, radius).fill(Ink::radial({}, radius, rim));
}

void pillar(Canvas& canvas, double radius, double height, Rgba color) {
  // Rings stacked upwards give the soft sides and the curved foot of a cylinder.
  constexpr int kRings = 48;
  for (int i = 0; i < kRings; ++i) {
    const double share = static_cast<double>(i) / kRings;
    const Rgba shade = thinned(color.lighter(0.6f * static_cast<float>(1 - share)), 0.13 * (1 - share) * (1 - share));
    // A stroke is five ring spacings wide, so the rings overlap: a height of 96 puts them 2 apart
    // and makes them 10 wide.
    canvas.ellipse({0, -height * share}, radius, radius * kGroundSquash).stroke(shade, height / kRings * 5);
  }
}

void sparks(Canvas& canvas, double t, const Spray& spray) {
  scatter(t, spray, [&](Xy now, Xy before, double left) {
    canvas.glow(now, spray.size * left * 1.8, thinned(spray.color, 0.5));
    streak(canvas, before, now, spray.size * left, spray.color);
    streak(canvas, (before + now) * 0.5, now, spray.size * left * 0.55, spray.color.lighter(0.85f));
  });
}

void glitter(Canvas& canvas, double t, const Spray& spray) {
  scatter(t, spray, [&](Xy now, Xy, double left) { twinkle(canvas, now, spray.size * left, spray.color); });
}

void rising(Canvas& canvas, double t, const Updraught& air, const std::function<void()>& draw) {
  constexpr double kGoldenTurn = 0.382;
  Dice dice(air.seed);
  for (int i = 0; i < air.count; ++i) {
    // The golden turn keeps successive feet from lining up. The square root spreads them evenly
    // over the area between half the radius and the whole.
    const Xy foot = onGround(i * kGoldenTurn + air.seed * 0.13, air.radius * std::sqrt(dice.between(0.25f, 1)));
    const double size = dice.between(0.7f, 1);
    const double age = wrapped(t + (i + 0.5) / air.count);
    // The size falls to nothing where the age wraps, so the jump from top to foot is not seen.
    at(canvas, foot + Xy{0, -air.height * age}, 0, size * std::sqrt(swell(age)), draw);
  }
}

void burst(Canvas& canvas, double t, double radius, Rgba color, int seed) {
  canvas.glow({}, radius * 0.8, thinned(color, 0.7 * (1 - t)));
  shockwave(canvas, radius * 0.85 * slowing(t), thinned(color, fadeFrom(t, 0.25)));
  sparks(canvas, t, {9, radius * 0.92, radius * 0.11, color, seed});
  // The argument of `swell` reaches 1 at about t = 0.7, and `flash` draws nothing for a radius
  // that is not above 0.
  flash(canvas, radius * 0.8 * swell(0.2 + t * 1.15), color, seed);
}

}  // namespace stockade::art::fx
