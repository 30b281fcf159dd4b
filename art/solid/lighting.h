// The one light of all solid art: a warm sun at the viewer's upper left, and a cool sky.
#pragma once

#include <vector>

#include "solid/camera.h"

namespace stockade::art {

// How much of the sun and of the sky reaches a point, from 0 to 1.
struct Exposure {
  float sun = 1;
  float sky = 1;
};

class Lighting {
 public:
  // `pixel` is the size of a picture's pixel in model units. `backdrop` may be null.
  Lighting(const Model& model, const Model* backdrop, const Camera& camera, float pixel);

  Exposure exposureAt(Vec3 point, Vec3 normal) const;
  // How much darker the model makes a surface that is not its own.
  float shadowAt(Vec3 point, Vec3 normal) const;
  Rgba shade(const Material& material, Rgba color, Vec3 normal, Exposure exposure) const;

 private:
  // What is nearest to a far light, over a grid across its rays.
  class DepthMap {
   public:
    DepthMap(const Model& model, const Model* backdrop, Vec3 towardLight, float cell);

    Vec3 towardLight() const { return towardLight_; }
    // The share of the light that is blocked. Things count less with distance, and not at all beyond `reach`.
    float blocked(Vec3 point, Vec3 normal, float reach, bool byModelOnly, int softness) const;

   private:
    struct Cell {
      float depth = -1e9f;
      bool ofModel = false;
    };

    Vec3 towardLight_;
    float cell_;
    Placement projection_;
    int width_ = 0, height_ = 0;
    std::vector<Cell> cells_;
  };

  float skyBlocked(Vec3 point, Vec3 normal, bool byModelOnly) const;

  Vec3 right_, viewer_;
  DepthMap sun_;
  std::vector<DepthMap> sky_;
};

}  // namespace stockade::art
