// Lists the frames of an effect, each painted from how far along it is.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "baker/catalog.h"

namespace stockade::art::fx {

// Paints about the frame's centre, which is the origin. `t` runs from 0 to 1.
using Painter = std::function<void(Canvas&, double t)>;
using FrameNames = std::vector<std::string>;

// run("puff_", 0, 2, 3) is puff_000.png, puff_001.png and puff_002.png.
FrameNames run(const std::string& prefix, int first, int last, int digits);
FrameNames picks(const std::string& prefix, const std::vector<int>& numbers, int digits);

class Reel {
 public:
  // The sheet "effects/<name>". `scale` should suit the size at which the descriptors show it.
  Reel(Catalog& catalog, const std::string& name, double scale = 2) : sheet_(catalog.sheet("effects/" + name, scale)) {}
  explicit Reel(SheetRecipe sheet) : sheet_(sheet) {}

  // Each frame shows the middle of its share of the time, so neither the first nor the last is blank.
  const Reel& once(const FrameNames& frames, Xy size, const Painter& paint) const;
  // `t` is 0 in the first frame and would be 1 in the one after the last.
  const Reel& loop(const FrameNames& frames, Xy size, const Painter& paint) const;
  const Reel& still(const std::string& frame, Xy size, const Painter& paint, double t = 0) const;

 private:
  SheetRecipe sheet_;
};

}  // namespace stockade::art::fx
