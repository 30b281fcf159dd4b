// The troops of human shape. Each is a Sculptor.
#pragma once

#include "figures/figure.h"

namespace stockade::art {

Model swordhand(const Model& m, int rank, const Cue& cue);
Model fletcher(const Model& m, int rank, const Cue& cue);
Model cutpurse(const Model& m, int rank, const Cue& cue);
Model bruiser(const Model& m, int rank, const Cue& cue);
Model emberwright(const Model& m, int rank, const Cue& cue);
Model mender(const Model& m, int rank, const Cue& cue);

}  // namespace stockade::art
