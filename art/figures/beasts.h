// The troops with feathers, scales or no flesh at all. Each is a Sculptor.
#pragma once

#include "figures/figure.h"

namespace stockade::art {

Model powderDuck(const Model& m, int rank, const Cue& cue);
Model drake(const Model& m, int rank, const Cue& cue);
Model stonefist(const Model& m, int rank, const Cue& cue);

}  // namespace stockade::art
