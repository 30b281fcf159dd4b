// Names for players who have not chosen one, and for robots.
#pragma once

#include <string>

#include "foundation/text/typed_texts.h"

namespace stockade {

// Two or three parts, drawn from the shared generator until they fit a name and the word filter lets them pass; spaced
// in the regional edition.
std::string randomGainName(int sex);

}  // namespace stockade
