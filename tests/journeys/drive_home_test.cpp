// What the driver keeps in its home between runs.
#include <gmock/gmock.h>

#include "platform/storage/files.h"
#include "tests/support/drive/journey.h"
#include "tests/support/foundation/temp_folder.h"

namespace stockade {
namespace {

// Plants a time file in a fresh home before each game starts, then compares the game's wall clock
// with the default start or the planted second.
TEST(DriveHome, ATimeFileThatNoRunWroteStartsTheClockAfresh) {
  // The first two parse as finite doubles, so being a number is not enough to be accepted.
  for (const char* written : {"-1e308", "1e308", "nan", "noon"}) {
    const TempFolder home;
    writeWholeFile(home / "time", written);
    // Declared after its folder, so the game is destroyed first.
    Journey game({.home = home.path()});
    EXPECT_EQ(game.gameTime().wallSeconds(), VirtualClock::kDefaultStart) << written;
  }
  const TempFolder home;
  writeWholeFile(home / "time", "1790000000");
  Journey game({.home = home.path()});
  EXPECT_EQ(game.gameTime().wallSeconds(), 1'790'000'000);
}

}  // namespace
}  // namespace stockade
