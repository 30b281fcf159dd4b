// The shorthands that keep the data files short: level curves and texts in both editions (see docs/data.md).
#pragma once

#include "config/edition.h"
#include "config/reading/json.h"

namespace stockade::config {

// `value` with every shorthand in it worked out, for row `step` (from 0) of the `count` rows that an entry stands for.
Json expand(const Json& value, Edition edition, int step = 0, int count = 1);

}  // namespace stockade::config
