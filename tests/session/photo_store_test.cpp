// Which photos are fetched, and when they are not.
#include "session/account/photo_store.h"

#include <gmock/gmock.h>

#include "platform/device/digest.h"
#include "platform/storage/files.h"
#include "platform/storage/key_value_store.h"
#include "session/account/profile.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

class Photos : public testing::Test {
 protected:
  // By now the members exist, so the store is listening during the login. Answering what the login
  // requested with 404 leaves the queue empty, and the tests can count their own requests.
  Photos() {
    game.logIn();
    while (!waiting().empty()) answer("", 404);
  }

  // Asks whichever listener is current rather than the store member, so the lookup takes the route
  // that the session's own code would use. The result names the path as ready or as pending.
  static PhotoLookup lookUp(std::optional<int> version, bool fetch = true, const std::string& name = "bo_small.png") {
    return Listeners<PhotoFiles>::current()->getPhotoFilePath(name, 8, version, fetch);
  }

  std::deque<ScriptedHttp::Exchange>& waiting() { return game.platform.http->waiting; }
  HttpRequest answer(std::string body, int status = 200) { return game.platform.http->answer(std::move(body), status); }

  TestSession game;
  PhotoStore store;
  const std::string path = userFolders().documents + "headImage/bo_small.png";
};

TEST_F(Photos, AFileIsFetchedOnceForEachNewerVersion) {
  // The file has no recorded version, and that is enough for version 1 but not for 3. The repeated
  // lookup joins the request under way, and with fetch off a stale file is not even reported as
  // pending.
  writeWholeFile(path, "old");
  EXPECT_EQ(lookUp(1).ready, path);
  EXPECT_EQ(lookUp(3).pending, path);
  EXPECT_EQ(lookUp(3).pending, path);
  EXPECT_FALSE(lookUp(3, false).pending);
  ASSERT_EQ(waiting().size(), 1);
  EXPECT_THAT(answer("new").url, testing::EndsWith("?imgname=bo_small.png&key=" +
                                                   util::MD5String(settings().HTTPREQUEST_MD5 + "bo_small.png")));
  EXPECT_EQ(lookUp(3).ready, path);
  // Without a version, the file on disk is good enough.
  EXPECT_EQ(lookUp({}).ready, path);
  EXPECT_EQ(lookUp(4).pending, path);
}

TEST_F(Photos, AnEmptyFileIsAFailureAndTheSixthTryStartsNothing) {
  // An empty body with status 200 still counts as a failed try, so each round can ask again.
  for (int attempt = 1; attempt <= 5; ++attempt) {
    EXPECT_EQ(lookUp(2).pending, path);
    answer("");
  }
  EXPECT_EQ(LocalStorage::localStorageGetItem(path), "0");
  // The sixth lookup still answers pending, although no request stands behind it.
  EXPECT_EQ(lookUp(2).pending, path);
  EXPECT_TRUE(waiting().empty());
}

TEST_F(Photos, AVersionWaitsForTheStoreToOpen) {
  lookUp(6);
  // The answer arrives while local storage is closed, so version 6 has to be held until the next
  // login opens it and can be written then.
  LocalStorage::localStorageFree();
  answer("new");
  game.logIn();
  EXPECT_EQ(LocalStorage::localStorageGetItem(path), "6");
}

TEST_F(Photos, ANameThatLeadsElsewhereTouchesNothing) {
  // This file lies one folder above headImage, just where "../keep.png" would lead. The other
  // names tried are an empty one and one that would add its own key to the request's query.
  const std::string outside = userFolders().documents + "keep.png";
  writeWholeFile(outside, "mine");
  writeWholeFile(path, "makes the folder");
  for (const char* name : {"", "../keep.png", "a&key=b.png"}) EXPECT_FALSE(lookUp(9, true, name).pending) << name;
  EXPECT_TRUE(waiting().empty());
  EXPECT_EQ(readWholeFile(outside), "mine");
}

TEST_F(Photos, OnlyAPortraitOfOneToFiveIsRestoredAtEntry) {
  for (const auto& [stored, restored] : {std::pair<const char*, std::optional<int>>{"2", 2},
                                         {"5", 5},
                                         {"0", std::nullopt},
                                         {"6", std::nullopt},
                                         {"cow", std::nullopt},
                                         {"", std::nullopt}}) {
    // Cleared each round, or a rejected value would seem to restore the portrait of the round
    // before.
    global::nowPhotoTag.reset();
    LocalStorage::localStorageSetItem(kPhotoTagKey, stored);
    Listeners<PhotoListener>::notify(&PhotoListener::initPlayerPhotoInfo);
    EXPECT_EQ(global::nowPhotoTag, restored) << stored;
  }
}

}  // namespace
}  // namespace stockade
