// Turns the design of a figure into every picture that its model descriptors name.
#pragma once

#include <string>
#include <vector>

#include "baker/catalog.h"
#include "figures/pose.h"
#include "solid/model.h"

namespace stockade::art {

// Builds a figure with its feet at the origin, and gives the handle of its head, a ball of radius 1. Rank 0 is the
// plainest look.
using Sculptor = Model (*)(const Model& m, int rank, const Cue& cue);

struct Figure {
  Sculptor sculpt;
  std::vector<std::string> models;  // By rank.
  // The side of a frame, in points. The game puts the health bar 0.18 of it above the centre, so this fits the height.
  float frame = 340;
  double scale = 1;  // Pixels per point: more for those whom screens show enlarged.
};

void addFigures(Catalog& catalog, const std::vector<Figure>& figures);

// As the map shows it: the ground beneath it lies a little below the frame's centre, where the game puts its shadow.
Bitmap paintFigure(const Figure& figure, int rank, const Cue& cue);

}  // namespace stockade::art
