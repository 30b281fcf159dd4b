// Hair, hats and clothes. What takes a head fits a ball of radius 1.
#pragma once

#include "figures/rig.h"

namespace stockade::art::wear {

// The base of the styles down to braids. They call it themselves, so a figure needs just one of
// them.
void hair(const Model& head, Rgba color);
void spikyHair(const Model& head, Rgba color);
void longHair(const Model& head, Rgba color);
void bun(const Model& head, Rgba color);
// Takes the whole Skeleton, since the tail swings with the wind and wave of the pose.
void ponytail(const Skeleton& body, Rgba color, const Material& tie);
void braids(const Skeleton& body, Rgba color, const Material& tie);
void tonsure(const Model& head, Rgba color);
void moustache(const Model& head, Rgba color, float size = 1);
// Brings a moustache of its own, in a slightly lighter colour. length lowers the point of the
// chin, in head radii.
void beard(const Model& head, Rgba color, float length);
void spectacles(const Model& head, const Material& frame);
void goggles(const Model& head);  // Pushed up on the brow.

// These give the handle of their crown, for a plume.
Model helmet(const Model& head, const Material& shell, const Material& rim);
// The handle lies at the top of the felt, so it rises with height.
Model brimmedHat(const Model& head, const Material& felt, const Material& band, float brim, float height = 0.85f);

void headband(const Skeleton& body, const Material& cloth);
void kerchief(const Model& head, const Material& cloth);
void peakedCap(const Model& head, const Material& cloth);
void featherCap(const Model& head, const Material& cloth, Rgba feather);
void pointedHat(const Skeleton& body, const Material& felt, const Material& band, float height);
void hood(const Model& head, const Material& cloth, const Material& edge);
void crown(const Model& head, const Material& metal, Rgba gem);
void cheekGuards(const Model& head, const Material& metal);
void horns(const Model& head, const Material& horn, float size = 1);
// crown is the handle that helmet or brimmedHat returns, not a head: the socket is set at its
// origin, which for a head would be the middle of the skull.
void plume(const Model& crown, Rgba color, const Pose& pose, float size = 1);
// Three feathers that fan out towards x.
void wing(const Model& root, const Material& feathers);

// length multiplies the drop from the neck, which already follows the build and crouch of the
// body. Brings its own collar, as scarf does.
void cape(const Skeleton& body, const Material& cloth, float length = 1);
void scarf(const Skeleton& body, const Material& cloth);
void collar(const Skeleton& body, const Material& material, float thickness = 0.3f);
void pauldrons(const Skeleton& body, const Material& plate, const Material& rim, float size = 1);
void breastplate(const Skeleton& body, const Material& plate, const Material& badge);
void apron(const Skeleton& body, const Material& cloth);
void sash(const Skeleton& body, const Material& strap);
// Includes a leather sash as its strap.
void quiver(const Skeleton& body, Rgba fletching);

}  // namespace stockade::art::wear
