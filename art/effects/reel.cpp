/*
 * Turns lists of frame names into pictures on a sheet. The two sequence methods differ only in the
 * time they give each frame, and both pass through still, which hands the sheet a closure that
 * centres the origin, paints and then rejects a picture that reaches its border.
 */
#include "effects/reel.h"

#include <stdexcept>

namespace stockade::art::fx {
namespace {

bool touchesEdge(const Bitmap& picture) {
  // The top byte is alpha. Up to 24 of 255 is let through, so the faint fringe of a glow may touch
  // the border.
  const auto shows = [&](int x, int y) { return picture.at(x, y) >> 24 > 24; };
  for (int x = 0; x < picture.width; ++x) {
    if (shows(x, 0) || shows(x, picture.height - 1)) return true;
  }
  for (int y = 0; y < picture.height; ++y) {
    if (shows(0, y) || shows(picture.width - 1, y)) return true;
  }
  return false;
}

}  // namespace

FrameNames run(const std::string& prefix, int first, int last, int digits) {
  FrameNames names;
  for (int number = first; number <= last; ++number) names.push_back(numbered(prefix, number, digits));
  return names;
}

FrameNames picks(const std::string& prefix, const std::vector<int>& numbers, int digits) {
  FrameNames names;
  for (const int number : numbers) names.push_back(numbered(prefix, number, digits));
  return names;
}

const Reel& Reel::once(const FrameNames& frames, Xy size, const Painter& paint) const {
  // Four frames get 0.125, 0.375, 0.625 and 0.875.
  for (size_t i = 0; i < frames.size(); ++i) still(frames[i], size, paint, (i + 0.5) / frames.size());
  return *this;
}

const Reel& Reel::loop(const FrameNames& frames, Xy size, const Painter& paint) const {
  // Four frames get 0, 0.25, 0.5 and 0.75.
  for (size_t i = 0; i < frames.size(); ++i) still(frames[i], size, paint, static_cast<double>(i) / frames.size());
  return *this;
}

const Reel& Reel::still(const std::string& frame, Xy size, const Painter& paint, double t) const {
  sheet_.draw(frame, size.x, size.y, [frame, paint, t](Canvas& canvas) {
    canvas.placed(canvas.centre(), 0, {1, 1}, [&] { paint(canvas, t); });
    if (touchesEdge(canvas.bitmap())) throw std::runtime_error(frame + " is cut off by its frame");
  });
  return *this;
}

}  // namespace stockade::art::fx
