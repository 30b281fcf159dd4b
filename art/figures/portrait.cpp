/*
 * Paints single figures for the screens, either whole or from the shoulders up, and can set the
 * result on a card. A sculptor first fills an empty model; then a camera is fitted to the whole
 * model or aimed by the head handle that the sculptor returned.
 */
#include "figures/portrait.h"

#include "solid/painter.h"

namespace stockade::art {
namespace {

Camera facing(Vec2 frame) { return {.frame = frame, .focus = {}, .yaw = 24, .pitch = 12}; }

}  // namespace

Bitmap fullLength(const Model& model, Vec2 size) {
  // The margin and the outline grow with the height: 320 points give an outline of 1.9.
  return paint(model, facing(size).fitted(model, size.y / 24),
               {.scale = kPortraitScale, .outline = 0.9f + size.y / 320});
}

Bitmap fullLength(Sculptor sculpt, int rank, Vec2 size) {
  const Model model;
  sculpt(model, rank, {});
  return fullLength(model, size);
}

Bitmap bust(Sculptor sculpt, int rank, Vec2 size) {
  constexpr float kHeadRadiiAcross = 3.9f;
  const Model model;
  const Model head = sculpt(model, rank, {});
  Camera camera = facing(size);
  camera.focus = head.where({0, 0.15, -0.05});
  // Measures one head radius in the model, so heads fill the frame alike whatever the figure's
  // scale. A height of 195 and a radius of 0.3 give 195 / 3.9 / 0.3, about 167 points for each
  // unit.
  camera.unit = size.y / kHeadRadiiAcross / (head.where({0, 1, 0}) - head.where()).length();
  return paint(model, camera, {.scale = kPortraitScale});
}

Bitmap onCard(const Bitmap& picture, Rgba color) {
  // The bitmap counts pixels, the canvas points.
  const double side = picture.width / kPortraitScale;
  Canvas canvas(side, side, kPortraitScale);
  const auto card = [&](double inset) -> Canvas& {
    // The corner radius shrinks with the inset, which keeps nested outlines evenly apart.
    return canvas.rect({inset, inset}, side - 2 * inset, side - 2 * inset, side / 7 - inset);
  };
  canvas.placed({}, 0, {1, 1}, [&] {
    cairo_clip(card(1));
    card(0).fill(Ink::radial({side / 2, side * 0.42}, side * 0.72,
                             {{0, color.lighter(0.65f)}, {0.6, color}, {1, color.darker(0.25f)}}));
    canvas.star(canvas.centre(), 12, side, side / 4).fill(rgba(0xffffff, 0.14f));
    canvas.paste(picture, canvas.centre());
  });
  card(2.6).stroke(rgba(0xffffff, 0.45f), 1.4);
  // Runs along the outline of the clip and covers its edge.
  card(1).stroke(color.darker(0.75f), 2);
  return canvas.bitmap();
}

}  // namespace stockade::art
