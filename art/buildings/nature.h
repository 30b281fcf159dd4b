// Trees and rocks, for the obstacles and for the landscape around the village.
#pragma once

#include "buildings/grade.h"
#include "solid/model.h"

namespace stockade::art::kit {

void pine(const Model& m, Rgba needles = 0x2c9450);
void broadleaf(const Model& m, Rgba leaves = kLeaf, int seed = 1);
// A rock with a cap of moss.
void crag(const Model& m, Vec3 radii, Rgba stone, int seed);
void toadstool(const Model& m, float size, Rgba cap = kRed);

}  // namespace stockade::art::kit
