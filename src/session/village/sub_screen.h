// At most one full-size feature screen is open over the home scene.
#pragma once

#include "session/listeners/sub_screen.h"

namespace stockade::global {

// A sub-screen calls this as it opens; the one before it closes.
void changeNowSubLayer(SubScreen& screen);
// And this from its cleanup; the home screen then shows what it held back.
void subLayerExit(SubScreen& screen);

}  // namespace stockade::global
