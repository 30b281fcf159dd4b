// The people of the village. Each is a Sculptor, with one rank.
#pragma once

#include "figures/figure.h"

namespace stockade::art {

Model villager(const Model& m, int rank, const Cue& cue);
Model builder(const Model& m, int rank, const Cue& cue);
Model alchemist(const Model& m, int rank, const Cue& cue);

}  // namespace stockade::art
