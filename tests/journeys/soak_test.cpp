// The monkey on the whole game. The long soaks run from the command line: see docs/journeys.md.
#include <gmock/gmock.h>

#include "tests/support/drive/journey.h"

namespace stockade {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

TEST(Soak, ShortRunsOnEachPresetEndWithTheSameVillage) {
  for (const Preset preset : {Preset::kStarter, Preset::kLate}) {
    Journey game({.preset = preset});
    game.login();
    game.soak(3, 200);
  }
}

TEST(Soak, ANewLoginThatShowsAnotherVillageFails) {
  Journey game({.preset = Preset::kLate});
  game.login();
  game.editPlayer([](server::Player& player) { player.purse[COST_GEMS] += 7; });
  EXPECT_THAT([&] { game.soak(1, 0); }, ThrowsMessage<ScriptError>(HasSubstr("gems")));
}

}  // namespace
}  // namespace stockade
