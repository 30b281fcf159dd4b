/*
 * Notes effects by bare file name while it lives, and stops observing as it goes, since the
 * observer writes into this object.
 */
#include "tests/support/widgets/baked_engine.h"

#include "widgets/resources/sheets.h"
#include "widgets/resources/sound_player.h"

namespace stockade {

BakedEngine::BakedEngine() {
  engine().audio().observeEffects(
      [this](std::string_view name) { sounds.emplace_back(name.substr(name.rfind('/') + 1)); });
}

BakedEngine::~BakedEngine() {
  engine().audio().observeEffects({});
  audio::reset();
  resmng::resetPlistCounts();
}

}  // namespace stockade
