/*
 * Checks players' portraits and the enlarged photo viewer against a photo store that never has a
 * file ready. The fixture answers a lookup with a pending path. A test then puts portraits on the
 * stage and calls download, which writes the picture if it is to succeed and then tells the photo
 * listeners about that same path. The photo tests compare faces before and after that news, and
 * the others read badges, taps and grey faces straight from the stage.
 */
#include "widgets/pictures/avatar.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/graphics/image.h"
#include "session/account/login.h"
#include "session/account/profile.h"
#include "session/player/player.h"
#include "tests/support/foundation/temp_folder.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/widgets/test_stage.h"
#include "widgets/controls/buttons.h"

namespace stockade {
namespace {

constexpr int kOwnId = 7;
constexpr Size kPhotoSize{40, 20};

// A store in which every photo is on its way.
class Avatars : public testing::Test, protected TestStage, Listening<PhotoFiles> {
 protected:
  // Plain squares stand in for the portraits.
  Avatars() {
    // The portrait compares ids with this one to know the player's own face, so it has to be set
    // before a test puts an avatar on the stage.
    global::g_mainPlayer.playerId_ = kOwnId;
    writeImageFile(Image(8, 8, COLOR_BLUE), folder.path() / "square.png");
    // Four frame names share one blue square, so tests tell portraits apart by frame name and not
    // by pixels. The doubled braces are literal ones for fmt, while {0} takes the frame
    // description, whose own braces are not parsed again.
    std::ofstream(folder.path() / "squares.json") << fmt::format(
        R"({{"scale": 1, "pages": ["square.png"], "frames": {{"panda.png": {0}, "pig.png": {0}, "cow.png": {0}, "cow_2.png": {0}}}}})",
        R"({"page": 0, "rect": [0, 0, 8, 8], "offset": [0, 0], "size": [8, 8]})");
    // The folder is added to the roots already there, since badges and close buttons still come
    // from the ordinary resources.
    std::vector<std::filesystem::path> roots = engine().resources().folders();
    roots.push_back(folder.path());
    engine().setResourceRoots(roots);
  }

  PhotoLookup getPhotoFilePath(const std::string& name, int, std::optional<int>, bool) override {
    return {.pending = pathOf(name)};
  }
  std::string pathOf(const std::string& name) const { return folder.path() / name; }
  void download(const std::string& name, bool succeeds) {
    // The file has to be on disk before the listeners are told, because they may load it from
    // within the callback.
    if (succeeds) writeImageFile(Image(40, 20, COLOR_RED), pathOf(name));
    Listeners<PhotoDownloadListener>::notify(&PhotoDownloadListener::photoDownCallBack, pathOf(name), succeeds);
  }
  ui_avatar_node_t& put(avatarData data, AvatarOptions options = {}) {
    return scene().add(avatar(std::move(data), std::move(options)), kBoard.center());
  }

  TempFolder folder;
  const avatarData stranger{.playerId = 8, .photo = {"a_big.png", PhotoName::kUploaded}};
};

TEST_F(Avatars, ShowTheChosenPortraitAndGreyOnlyOthersWhoAreOffline) {
  global::nowPhotoTag = 1;
  // The player's own portrait follows nowPhotoTag and ignores the photo in the data, so the first
  // row asks for the pig and gets the panda. It also stays in colour although isOnline is not set,
  // while the stranger in the second row turns grey for the same reason.
  const struct {
    avatarData data;
    std::string_view frame;
    bool grey;
  } cases[] = {
      {{.playerId = kOwnId, .photo = {"pig.png", 3}}, "panda.png", false},
      {{.playerId = 8, .photo = {"pig.png", 3}}, "pig.png", true},
      {{.playerId = 8, .isOnline = true, .photo = {"", 5}}, "cow.png", false},
  };
  for (const auto& [data, frame, grey] : cases) {
    const Sprite& face = *put(data).face();
    EXPECT_EQ(face.frame()->name, frame);
    EXPECT_EQ(face.grey(), grey) << frame;
  }
}

TEST_F(Avatars, ThoseThatListenGetThePhotoWhenItArrives) {
  auto& first = put(stranger, {.listenDown = true});
  // This one listens and is gone before the news comes, so the notification below must not reach a
  // freed node.
  put(stranger, {.listenDown = true}).remove();
  auto& second = put(stranger, {.listenDown = true, .isWaitRefresh = true});
  auto& deaf = put(stranger);
  download("other_small.png", false);
  EXPECT_EQ(second.face(), nullptr);

  download("a_small.png", true);
  EXPECT_EQ(first.face()->size(), kPhotoSize);
  // The 40 by 20 photo is scaled by 1.5 on both sides and keeps its proportions. Until it came,
  // this portrait had no face at all, because it was told to wait for the refresh.
  EXPECT_EQ(second.face()->scaledSize(), (Size{60, 30}));
  EXPECT_TRUE(second.face()->grey());
  EXPECT_EQ(deaf.face()->frame()->name, "cow.png");
}

TEST_F(Avatars, ALoginReplyForgetsThoseThatWaitForAPhoto) {
  auto& before = put(stranger, {.listenDown = true});
  // Whoever registered before this call is dropped from the waiting ones, so the same download
  // later changes only the portrait that was put after it.
  cleanPlayerData();
  auto& after = put(stranger, {.listenDown = true});
  download("a_small.png", true);
  EXPECT_EQ(before.face()->frame()->name, "cow.png");
  EXPECT_EQ(after.face()->size(), kPhotoSize);
}

TEST_F(Avatars, TheViewerClosesOnATouchOutsideOnlyOnceItsFaceHasSettled) {
  const Weak<Node> viewer = ui_avatar_node_t::showBigPhoto(stranger, {.listenDown = true, .isWaitRefresh = true});
  // The photo is still pending here, so a touch outside must leave the viewer open. A failed
  // download settles the face too, with cow_2.png in the photo's place, and only then does the
  // same touch close it.
  input().tap({5, 5});
  download("a_big.png", false);
  tap("cow_2.png");
  EXPECT_TRUE(viewer);
  input().tap({5, 5});
  EXPECT_FALSE(viewer);
}

// The viewer is a node of the size asked, at the window's centre, with its badge where a portrait has it and its
// close button at the window's corner.
TEST_F(Avatars, TheViewerIsOfItsOwnSizeAndCarriesTheBadge) {
  auto& viewer = ui_avatar_node_t::showBigPhoto({.playerId = 8, .playerLevel = 12}, {.size = {700, 700}});
  EXPECT_EQ(viewer.size(), (Size{700, 700}));
  EXPECT_EQ(viewer.worldBounds().center(), kBoard.center());
  EXPECT_EQ(texts(), std::vector<std::string>{"12"});
  EXPECT_EQ(find("home_icon_2/level.png")->position(), (Point{10, 55}));
  const Rect close = find("home_icon_2/close.png")->worldBounds();
  EXPECT_TRUE((Rect{kBoard.width - kEnlargedSide, kBoard.height - kEnlargedSide, kEnlargedSide, kEnlargedSide})
                  .contains(close.center()));
}

TEST_F(Avatars, CarryALevelAndReportTaps) {
  int tapped = 0;
  // notShowLv outlasts a later change of level: the 9 never appears, and the only text on the
  // stage is the second portrait's 4.
  put({.playerId = 8, .playerLevel = 3}, {.notShowLv = true}).setPlayerLevel(9);
  put({.playerId = 8, .playerLevel = 3}, {.itemCbFun = [&](int id) { tapped = id; }}).setPlayerLevel(4);
  EXPECT_EQ(texts(), std::vector<std::string>{"4"});
  tap("cow.png");
  EXPECT_EQ(tapped, 8);
  // The small badge at a fixed place of the portrait, the large one 7 below the top of its left edge.
  for (const auto& [mine, at] : {std::pair(false, Point{10, 55}), std::pair(true, Point{4, 53})}) {
    scene().removeChildren();
    put({.playerId = 8, .playerLevel = 3}, {.size = {60, 60}, .isMineAvatar = mine});
    EXPECT_EQ(find("home_icon_2/level.png")->position(), at) << mine;
  }
}

}  // namespace
}  // namespace stockade
