// Hot updates, from the start-up scene's check to the next run.
#include <gmock/gmock.h>

#include <cstdlib>

#include "platform/services/version2.h"
#include "platform/storage/files.h"
#include "session/village/visits.h"
#include "tests/support/drive/journey.h"

namespace stockade {
namespace {

// The text is new to the game, so its presence tells by itself whether the archive is in force: no
// version before the update knows the key.
constexpr const char* kNews = R"({"update_news": {"en": "Fresh", "vi": "Mới"}})";

// Has the server offer version 2, with one more text, under `folder` of the archive.
void publish(Journey& game, std::string_view folder) {
  writeWholeFile(game.home() / "draft/data/texts/news_of_update.json", kNews);
  std::filesystem::create_directories(game.home() / "server/updates");
  // With -P tar keeps member names as they are; otherwise it would strip a leading part that
  // climbs with "..". The transform swaps the leading "data" for the folder: "data/../.." gives
  // data/../../texts/news_of_update.json, a path outside the place of unpacking.
  const std::string pack = fmt::format(
      "tar -P -C '{0}/draft' -cf '{0}/server/updates/2.tar' --transform 's,^data,{1},' "
      "data/texts/news_of_update.json 2>/dev/null",
      game.home().string(), folder);
  ASSERT_EQ(std::system(pack.c_str()), 0);
}

void expectNoUpdate(Journey& game) {
  game.restartClient();
  game.waitFor(text("enter_game"));
  EXPECT_EQ(Version2::getVersionInstance().get_version(), 1);
  EXPECT_FALSE(hasText("update_news"));
}

TEST(Update, DownloadsWithProgressAndIsInForceAtTheNextStart) {
  Journey game;
  publish(game, "data");
  game.restartClient();
  // The archive's 10240 bytes over 1024 twice are 0.00977, shown as 0.0098M.
  game.waitFor("0.0098M");
  game.waitFor(text("please_reopen_the_game"));
  game.play(2);
  EXPECT_EQ(sceneName(), "ui_pre_main_t");
  EXPECT_FALSE(hasText("update_news"));
  game.restartClient();
  game.login();
  EXPECT_EQ(text("update_news"), "Fresh");
}

TEST(Update, AWrongDigestOrAPathOutsideChangesNothingAndTheGameGoesOn) {
  Journey game;
  publish(game, "data/../..");
  expectNoUpdate(game);
  publish(game, "data");
  // Version, address, size and digest stand on lines of their own. The first three fit the archive
  // just published, which leaves the digest to be refused.
  game.server().answerHttp(
      "/version", 200,
      fmt::format("2\n{}/updates/2.tar\n10240\n{}", game.server().servicesUrl(), std::string(64, '0')));
  expectNoUpdate(game);
  // A second start shows that nothing of the refused download was kept to come into force later.
  expectNoUpdate(game);
}

TEST(Update, OneThatComesOutDuringPlayIsAnnouncedAtHomeAndCannotBeClosed) {
  Journey game({.preset = Preset::kLate});
  game.login();
  // Published after the login, so the start-up check has already passed and the return home has to
  // find it.
  publish(game, "data");
  visits::onReturnHome();
  game.waitFor(text("ui_reStart_update_files_tips") + "0.0098M");
  game.play(1);
  game.tap(Point{20, 400});
  EXPECT_TRUE(game.shows("OK"));
}

TEST(Update, AClientThatIsTooOldStaysAtThePrompt) {
  Journey game;
  game.server().answerHttp("/version", 200, "-1");
  game.restartClient();
  game.play(5);
  EXPECT_TRUE(game.shows(text("ui_premain_ccLabelPrompt_default")));
}

}  // namespace
}  // namespace stockade
