/*
 * Builds small objects as paths round the origin and paints them in layers, where a later shape
 * covers the joints of earlier ones. Two shading helpers, ballInk and slabInk, place their
 * gradients relative to the origin as well, so a shape must be centred there before it is filled
 * or its light falls in the wrong place. The simple tokens build a path and leave it to fillToken
 * to paint, while the others choose their own layers and outlines. Sizes mostly follow the radius
 * or length passed in, and objects laid out in fixed units are scaled to it.
 */
#include "effects/props.h"

namespace stockade::art::fx {
namespace {

constexpr Rgba kSteel = 0xc9d6e2;

// Points upwards; 100 long.
void sword(Canvas& canvas) {
  canvas.rect({-3, 26}, 6, 18, 2).fillOutlined(0x70431f, kInk, 1.6);
  canvas.polygon({{0, -50}, {7, -38}, {6, 26}, {-6, 26}, {-7, -38}}).fillOutlined(kSteel.darker(0.15f), kInk, 1.6);
  canvas.polygon({{0, -50}, {0, 26}, {-6, 26}, {-7, -38}}).fill(kSteel.lighter(0.75f));
  // The guard spans y 23 to 30 and comes last, so it hides the joint at y 26 between blade and
  // grip. The pommel ends at 50.5 and the tip is at -50, which gives the length that crossedSwords
  // divides by.
  canvas.rect({-15, 23}, 30, 7, 3.5).circle({0, 46}, 4.5).fillOutlined(kGold, kInk, 1.6);
}

// Leaves a closed path on the canvas and paints nothing; the caller fills it. The left side
// mirrors the right, so a change to one curve needs the same change with x negated in its partner.
void shieldOutline(Canvas& canvas, double r) {
  cairo_move_to(canvas, 0, -r);
  cairo_curve_to(canvas, r * 0.3, -r * 0.8, r * 0.6, -r * 0.75, r * 0.85, -r * 0.75);
  cairo_curve_to(canvas, r * 0.9, r * 0.2, r * 0.6, r * 0.7, 0, r * 1.05);
  cairo_curve_to(canvas, -r * 0.6, r * 0.7, -r * 0.9, r * 0.2, -r * 0.85, -r * 0.75);
  cairo_curve_to(canvas, -r * 0.6, -r * 0.75, -r * 0.3, -r * 0.8, 0, -r);
  cairo_close_path(canvas);
}

// Fills the current path, a shape of about that radius, in a colour with a darker outline of its own.
void fillToken(Canvas& canvas, double radius, Rgba color) {
  // The outline grows with the token up to a radius of about 27, where 0.13 of it meets the cap of
  // 3.5. A radius of 14 gets 1.82.
  canvas.fillOutlined(slabInk(radius, color), color.darker(0.55f), std::min(radius * 0.13, 3.5));
}

}  // namespace

Ink ballInk(double radius, Rgba color) {
  // The highlight sits about 0.53 of the radius from the centre, so the far edge of the ball is
  // 1.53 radii away from it. A gradient of 1.55 radii therefore reaches its darkest stop just at
  // the lower right rim.
  return Ink::radial({-radius * 0.35, -radius * 0.4}, radius * 1.55,
                     {{0, color.lighter(0.65f)}, {0.42, color}, {1, color.darker(0.45f)}});
}

Ink slabInk(double halfHeight, Rgba color) {
  return Ink::linear({0, -halfHeight}, {0, halfHeight},
                     {{0, color.lighter(0.55f)}, {0.5, color}, {1, color.darker(0.2f)}});
}

void ball(Canvas& canvas, double radius, Rgba color) {
  canvas.circle({}, radius).fillOutlined(ballInk(radius, color), color.darker(0.7f), radius * 0.12);
}

void coin(Canvas& canvas, double radius, double turns) {
  // The absolute cosine makes the coin look alike every half turn. Its width goes from 1 face on
  // to 0.22 at a quarter turn, and that floor keeps the scale used for the face away from zero.
  const double width = 0.22 + 0.78 * std::abs(std::cos(turns * kTurn));
  // The rim thickens as the face narrows: 0.06 of the radius face on and 0.294 at a quarter turn.
  const double edge = radius * 0.3 * (1 - width) + radius * 0.06;
  canvas.ellipse({edge, 0}, radius * width, radius).ellipse({}, radius * width, radius);
  canvas.fillOutlined(0xd98a12, 0x7a4510, radius * 0.12);
  canvas.placed({}, 0, {width, 1}, [&] {
    canvas.circle({}, radius).fill(slabInk(radius, kGold));
    canvas.circle({}, radius * 0.72).stroke(0xe09a16, radius * 0.1);
    canvas.star({}, 5, radius * 0.48, radius * 0.22).fill(0xfff3b0);
  });
}

void droplet(Canvas& canvas, double radius, double turns, Rgba color) {
  const double squash = 1 + 0.12 * wave(turns);
  // Scaling by squash and its inverse keeps the area constant. The tilt runs a quarter turn ahead,
  // so at turns 0 the drop leans most and is unsquashed, and at 0.25 it is upright and 1.12 wide.
  canvas.placed({0, radius * 0.25}, 10 * wave(turns + 0.25), {squash, 1 / squash}, [&] {
    const double r = radius * 0.8;
    cairo_move_to(canvas, 0, -r * 1.75);
    // cairo joins the tip to the start of the arc with a straight line, and closing the path draws
    // the other side. With the tip 1.75 r up, 0.6 radians is almost exactly where those lines
    // touch the circle, so the sides meet it without a corner.
    cairo_arc(canvas, 0, 0, r, -0.6, kTurn / 2 + 0.6);
    cairo_close_path(canvas);
    canvas.fillOutlined(ballInk(r, color), color.darker(0.6f), r * 0.14);
    canvas.ellipse({-r * 0.38, -r * 0.22}, r * 0.18, r * 0.3).fill(kWhite.alpha(0.85f));
  });
}

void plumpStar(Canvas& canvas, double radius, Rgba color) {
  fillToken(canvas.star({}, 5, radius, radius * 0.54), radius, color);
  // Lightens one half of each arm, from the centre to the tip and back by the notch before it,
  // which makes the star look folded. The 0.54 must match the star above or the facets miss its
  // notches.
  for (int i = 0; i < 5; ++i) canvas.polygon({{}, polar(i / 5.0 - 0.25, radius), polar(i / 5.0 - 0.35, radius * 0.54)});
  canvas.fill(kWhite.alpha(0.3f));
}

void cross(Canvas& canvas, double radius, Rgba color) {
  const double arm = radius * 0.36;
  canvas.rect({-radius, -arm}, 2 * radius, 2 * arm, arm / 2).rect({-arm, -radius}, 2 * arm, 2 * radius, arm / 2);
  fillToken(canvas, radius, color);
}

void upArrow(Canvas& canvas, double radius, Rgba color) {
  const double r = radius, stem = r * 0.38;
  canvas.polygon({{0, -r}, {r * 0.9, 0}, {stem, 0}, {stem, r}, {-stem, r}, {-stem, 0}, {-r * 0.9, 0}});
  fillToken(canvas, radius, color);
}

void crown(Canvas& canvas, double radius) {
  at(canvas, {}, 0, radius / 20, [&] {
    // Drawn in units where the half width is 20, hence the scale of radius / 20.
    canvas.polygon({{-20, -9}, {-9, 0}, {0, -15}, {9, 0}, {20, -9}, {15, 14}, {-15, 14}});
    canvas.circle({-20, -10}, 3).circle({0, -16}, 3).circle({20, -10}, 3).fillOutlined(slabInk(16, kGold), kInk, 1.6);
    at(canvas, {0, 6}, [&] { ball(canvas, 3.6, kRed); });
  });
}

void shield(Canvas& canvas, double radius, Rgba color) {
  shieldOutline(canvas, radius);
  canvas.fillOutlined(slabInk(radius, kGold), kInk, radius * 0.055);
  // The same outline at 0.83 of the size, painted over the gold, leaves a rim of it showing.
  shieldOutline(canvas, radius * 0.83);
  canvas.fillOutlined(ballInk(radius, color), color.darker(0.6f), radius * 0.025);
}

void crossedSwords(Canvas& canvas, double length, double degrees) {
  for (const double side : {-1.0, 1.0}) at(canvas, {}, side * degrees, length / 100, [&] { sword(canvas); });
}

void ribbon(Canvas& canvas, double halfWidth, double halfHeight, Rgba color) {
  const double w = halfWidth, h = halfHeight;
  for (const double side : {-1.0, 1.0}) {
    // A side of -1 mirrors the drawing, so the tail is described just once, for the right. It
    // hangs half a height low and starts at w - h, behind the band.
    canvas.placed({0, h * 0.5}, 0, {side, 1}, [&] {
      canvas.polygon({{w - h, -h}, {w + h * 1.4, -h}, {w + h * 0.7, 0}, {w + h * 1.4, h}, {w - h, h}});
      canvas.fillOutlined(color.darker(0.22f), kInk, 2.5);
      // The fold between band and tail. In this shifted space h * 0.5 is the bottom edge of the
      // band: with h = 20 the triangle hangs from y 20 to 30.
      canvas.polygon({{w - h, h * 0.5}, {w, h * 0.5}, {w - h, h}}).fill(color.darker(0.6f));
    });
  }
  // The band goes over both tails to hide their inner ends.
  canvas.rect({-w, -h}, 2 * w, 2 * h, 4);
  canvas.fillOutlined(Ink::linear({0, -h}, {0, h}, {{0, color.lighter(0.22f)}, {1, color.darker(0.12f)}}), kInk, 2.5);
  for (const double y : {-h * 0.76, h * 0.76}) canvas.line({{-w + 5, y}, {w - 5, y}}).stroke(kGold, h * 0.09);
}

void caption(Canvas& canvas, const std::string& text, Xy centre, double size, Rgba color) {
  at(canvas, centre, [&] {
    // A copy in ink, 5% of the size lower, gives the letters a solid shadow beneath the coloured
    // ones.
    canvas.text(text, {0, size * 0.05}, size).fillOutlined(kInk, kInk, size * 0.085);
    canvas.text(text, {}, size).fillOutlined(slabInk(size * 0.4, color), kInk, size * 0.085);
  });
}

}  // namespace stockade::art::fx
