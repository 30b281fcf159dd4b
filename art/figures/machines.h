// What is built and not born. Each is a Sculptor.
#pragma once

#include "figures/figure.h"

namespace stockade::art {

Model fireBlimp(const Model& m, int rank, const Cue& cue);
Model clanBanner(const Model& m, int rank, const Cue& cue);

}  // namespace stockade::art
