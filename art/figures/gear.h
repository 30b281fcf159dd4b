// What figures hold. The grip is at the handle's origin; a thing runs along z and strikes towards y.
#pragma once

#include "figures/rig.h"

namespace stockade::art::gear {

void sword(const Model& hand, float length, const Material& blade, const Material& hilt);
void cleaver(const Model& hand, const Material& blade, const Material& back);
void battleAxe(const Model& hand, const Material& blade, const Material& fittings);
void hammer(const Model& hand, float length, const Material& head, const Material& bands);
void pickaxe(const Model& hand);
void spear(const Model& hand);
// Gives the handle of its top.
Model staff(const Model& hand, float height, const Material& wood);
// `draw` is from 0 to about 1; a drawn bow has an arrow.
void bow(const Model& hand, float size, const Material& wood, const Material& tips, float draw);
void roundShield(const Model& hand, float radius, const Material& face, const Material& rim);
void kiteShield(const Model& hand, float size, const Material& face, const Material& rim);
void flame(const Model& m, float size, Rgba color, float time = 0);
// A gem or a lamp with its glow.
void light(const Model& m, float radius, Rgba color);
// The streak that the main hand's weapon leaves in a blow; `reach` is from the shoulder to its point.
void trail(const Skeleton& body, float reach, Rgba color = 0xffffff);

}  // namespace stockade::art::gear
