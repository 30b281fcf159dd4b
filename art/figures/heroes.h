// The five heroes. Each is a Sculptor, with one rank.
#pragma once

#include "figures/figure.h"

namespace stockade::art {

Model captainRowan(const Model& m, int rank, const Cue& cue);
Model marshalBrann(const Model& m, int rank, const Cue& cue);
Model dameIsolde(const Model& m, int rank, const Cue& cue);
Model brotherAlder(const Model& m, int rank, const Cue& cue);
Model wrenTheSwift(const Model& m, int rank, const Cue& cue);

}  // namespace stockade::art
