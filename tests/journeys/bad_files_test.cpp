// Damaged and unwritable files of the client: each gives way to a default or a message, and play goes on.
#include <gmock/gmock.h>

#include "engine/engine.h"
#include "engine/graphics/image.h"
#include "platform/device/window_services.h"
#include "platform/storage/files.h"
#include "session/player/player.h"
#include "tests/support/drive/journey.h"
#include "tests/support/foundation/temp_folder.h"
#include "village/land/land.h"

namespace stockade {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAvatar = "home_icon_2/player_border.png";
constexpr const char* kSettings = "home_icon_2/settings.png";

// Lists the folder's own entries in no fixed order, so a caller cannot tell which store is which.
// A companion such as a.db-wal has the extension .db-wal and is left out.
std::vector<fs::path> storesIn(const fs::path& folder) {
  std::vector<fs::path> stores;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".db") stores.push_back(entry.path());
  }
  return stores;
}

// Each round has a fresh home: one journey creates the files, they are spoilt, and a second
// journey must still show as many buildings. The inner scope ends the first journey before its
// files are touched, and the home outlives both.
TEST(BadFiles, DamagedOrUnwritableStoresGiveWayToEmptyOnes) {
  for (const bool isDamaged : {true, false}) {
    SCOPED_TRACE(isDamaged ? "damaged" : "unwritable");
    const TempFolder home;
    std::size_t buildings = 0;
    {
      Journey game({.preset = Preset::kLate, .home = home.path()});
      game.login();
      buildings = land_t::homeLand()->objects().buildings().size();
    }
    // The preferences, the player's own store and the remembered account.
    const std::vector<fs::path> stores = storesIn(home / "client");
    ASSERT_EQ(stores.size(), 2U);
    for (const fs::path& store : stores) {
      // SQLite could take pages from a leftover -wal file, so the companions go and only the
      // spoilt store is found.
      for (const char* companion : {"-wal", "-shm"}) removeFile(store.string() + companion);
    }
    for (const fs::path& file : {stores[0], stores[1], home / "client/lastUser.info"}) {
      ASSERT_TRUE(fs::exists(file)) << file;
      if (isDamaged) {
        // The NUL is added as a char, since inside the literal it would end the string early: 8192
        // + 1 + 2 = 8195 bytes.
        ASSERT_TRUE(writeWholeFile(file, std::string(8192, '\x7f') + '\0' + "\n\xff"));
      } else {
        fs::remove(file);
        // A directory under the file's name cannot be opened for writing, whatever rights the test
        // runs with.
        fs::create_directory(file);
      }
    }

    Journey game({.preset = Preset::kLate, .home = home.path()});
    game.login();
    EXPECT_EQ(land_t::homeLand()->objects().buildings().size(), buildings);
    game.tap(kSettings);
    game.tap("settings/on_music.png");
    game.comeBack();
    // A damaged store is set aside under a second name; a directory in its place is not.
    for (const fs::path& store : stores) EXPECT_EQ(fs::exists(store.string() + ".corrupt"), isDamaged) << store;
  }
}

TEST(BadFiles, APhotoThatIsNoPictureLeavesThePortraitAsItWas) {
  Journey game({.preset = Preset::kLate});
  game.login();
  const std::string portrait = game.serverPlayer().profile.photoName;
  game.tap(kAvatar);
  game.waitFor(text("ui_photo_title"));
  const fs::path file = game.home() / "me.png";
  ASSERT_TRUE(writeWholeFile(file, "not a picture"));
  game.tap(text("ui_photo_upload"));
  Listeners<FileDropListener>::notify(&FileDropListener::onFileDropped, file.string());
  game.play(2);
  // A refused picture must not leave the touches blocked.
  EXPECT_TRUE(engine().input().enabled());
  EXPECT_EQ(game.serverPlayer().profile.photoName, portrait);

  // A download that is no picture either.
  ASSERT_TRUE(writeImageFile(Image(120, 90, COLOR_BLUE), file));
  game.tap(text("ui_photo_upload"));
  Listeners<FileDropListener>::notify(&FileDropListener::onFileDropped, file.string());
  game.waitFor(text("uploadFileSuccTips"));
  // With the local copies gone, the login has to ask the server, whose answer has status 200 so
  // that only its body is wrong.
  fs::remove_all(game.home() / "client/headImage");
  game.server().answerHttp("/1/photo/download", 200, "not a picture either");
  game.comeBack();
  game.tap(kAvatar);
  game.waitFor(text("ui_photo_title"));
  game.play(2);
  // Not kept, so that the next login fetches it again.
  EXPECT_FALSE(fs::exists(global::g_mainPlayer.tMyPhotoInfo_.filePath));
  EXPECT_FALSE(global::g_mainPlayer.tMyPhotoInfo_.isExist);
}

}  // namespace
}  // namespace stockade
