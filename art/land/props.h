// What stands in the landscape around the village.
#pragma once

#include "solid/model.h"

namespace stockade::art {

enum class Prop { Pine, Tree, Bush, Rock, Cliff, Flowers, Mine, Pier, Boat };

// Variants differ in size, shape and colour.
inline constexpr int kPropVariants = 6;

Model buildProp(Prop prop, int variant);
Model mineSignpost();

}  // namespace stockade::art
