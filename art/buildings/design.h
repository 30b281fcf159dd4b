// A kind of building as models, and how they become the frames that the map and the panels ask for.
#pragma once

#include <string>
#include <vector>

#include "baker/catalog.h"
#include "buildings/grade.h"
#include "solid/painter.h"

namespace stockade::art {

// Models stand on z = 0 around the middle of their footprint. The faces towards +y (lit) and +x show.
using Build = void (*)(const Model&, const Grade&);
using Pose = void (*)(const Model&, const Grade&, float);

// A part that changes, painted over the body.
struct MovingPart {
  enum class Kind {
    Loop,  // The pose is the time, from 0 up to 1.
    Rise,  // The same, but played once and ending at 1.
    Fill,  // The pose is how full it is, from 0 to 1.
    Gun,   // The model is turned to aim with its front; the pose is not used.
  };

  Kind kind;
  Pose pose;
  int frames = 6;  // Of a gun, how many of its 36 frames differ.
};

struct Design {
  std::string name;  // The rows' `res`, without the level's number if it has one.
  Build body = nullptr;
  std::vector<MovingPart> parts;
  int levels = 1;
  Tier firstTier = kTimber;
  Tier lastTier = kMarble;
  Build floor = nullptr;  // What troops walk over.
  // Below ui/buildings/, the lone picture of each level; # stands for the level.
  std::string picture;

  Grade grade(int level) const;
};

// Adds the frames of every row of the building table that has one of these designs.
void addBuildings(Catalog& catalog, const std::vector<Design>& designs);

// All layers of a building in one model. For painters, which run once every recipe has named its designs.
Model wholeBuilding(const std::string& name, int level);

// The map's camera with the smallest frame that holds the models and has their origin at its centre.
Camera frameAround(const std::vector<Model>& models);
// A model alone, as it stands on the map.
Bitmap paintOnMap(const Model& model);
// The picture of a shop's offer.
void addShopPicture(Catalog& catalog, const std::string& sheet, const std::string& res, std::function<Model()> build);
// The picture of a building of one tile for its panel: as the map shows it, but finer, on a page of its own that the
// game reads only when the panel shows it.
void addPanelPicture(Catalog& catalog, const std::string& res, std::function<Model()> build);

}  // namespace stockade::art
