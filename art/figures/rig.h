// The one body that all who walk on two legs share, and its face.
#pragma once

#include <optional>

#include "figures/pose.h"
#include "solid/model.h"

namespace stockade::art {

inline constexpr Rgba kFairSkin = 0xffd2a6;
inline constexpr Rgba kTanSkin = 0xf0b07c;
inline constexpr Rgba kBrownSkin = 0xbd7c4e;
inline constexpr Rgba kLeather = 0x8f5a30;
inline constexpr Rgba kDarkLeather = 0x5e3a24;
inline constexpr Rgba kInk = 0x2a1620;

// Matt, and never in deep shade: for faces, feathers and clouds.
constexpr Material soft(Rgba color) {
  Material material(color);
  material.emission = 0.3f;
  return material;
}

// For blades, which stand upright and would mirror nothing but the dark horizon.
constexpr Material polished(Rgba color) { return glowing(color, 0.45f); }

struct Physique {
  float legs = 0.27f;
  float torso = 0.36f;
  float girth = 0.185f;    // Radius of the belly.
  float shoulders = 0.2f;  // From the spine.
  float arm = 0.28f;
  float thickness = 0.06f;  // Radius of a limb.
  float head = 0.27f;       // Radius.
};

// Three points in the space of `side`, where x is outward.
struct Limb {
  Model side;
  Vec3 root, joint, end;
};

struct Skeleton {
  Physique physique;
  Pose pose;
  Model trunk;  // At the hips, leaning but not twisted.
  Model chest;  // At the hips. In it the belly has radius 1 and the neck is 2 high, whatever the physique.
  Model head;   // A ball of radius 1.
  Model main;   // What a hand holds runs along z, with its edge towards y.
  Model off;
  std::array<Limb, 2> arms;
  std::array<Limb, 2> legs;
};

struct Outfit {
  Rgba skin = kFairSkin;
  Material shirt = 0xfff2d4;
  std::optional<Material> sleeves = {};  // Else the shirt's.
  std::optional<Material> gloves = {};
  Material trousers = 0x7a5a48;
  Material boots = kDarkLeather;
  Material belt = kLeather;
  Material hem = kLeather;
  float skirt = 0.3f;  // The share of the legs that the shirt covers.
};

struct Face {
  Rgba skin = kFairSkin;
  Rgba brows = 0x6b3d1e;
  Rgba iris = 0x6a4020;
  float nose = 0.13f;
  float frown = 0;  // Degrees; below 0 is worried.
  bool lashes = false;
};

Skeleton skeletonOf(const Model& m, const Physique& physique, const Pose& pose);
// Everything below the head.
void dress(const Skeleton& body, const Outfit& outfit);

// A place on the head, with y pointing out of it. The angles are from the middle of the face, towards x and up.
Model onHead(const Model& head, float across, float up);
void eyes(const Model& head, const Face& face, Mood mood);
void humanHead(const Skeleton& body, const Face& face);

}  // namespace stockade::art
