#include "tests/support/widgets/baked_engine.h"

#include <gmock/gmock.h>

#include "config/data_folder.h"
#include "foundation/log.h"
#include "widgets/resources/sheets.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

EngineOptions overBakedResources() {
  EngineOptions options;
  options.resourceRoots = {std::filesystem::path(config::dataFolders().back()).parent_path() / "res"};
  return options;
}

}  // namespace

BakedEngine::BakedEngine() : Engine(overBakedResources()) {
  takeMissing();
  audio().observeEffects([this](std::string_view name) { sounds.emplace_back(name.substr(name.rfind('/') + 1)); });
}

BakedEngine::~BakedEngine() {
  audio().observeEffects({});
  audio::reset();
  resmng::resetPlistCounts();
  EXPECT_THAT(takeMissing(), testing::IsEmpty());
}

}  // namespace stockade
