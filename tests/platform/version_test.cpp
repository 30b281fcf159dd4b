#include <archive.h>
#include <archive_entry.h>

#include <gmock/gmock.h>

#include "foundation/time/clock.h"
#include "platform/device/digest.h"
#include "platform/services/service_urls.h"
#include "platform/services/update_package.h"
#include "platform/services/version2.h"
#include "platform/storage/files.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/platform/test_platform.h"

namespace stockade {
namespace {

using testing::ElementsAre;

// A zip archive in which each file holds its own name. A name that ends in "link.json" is a symbolic link.
std::string packageOf(const std::vector<std::string>& names) {
  std::string bytes(1 << 16, '\0');
  std::size_t used = 0;
  archive* writer = archive_write_new();
  archive_write_set_format_zip(writer);
  archive_write_open_memory(writer, bytes.data(), bytes.size(), &used);
  for (const std::string& name : names) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    const bool link = name.ends_with("link.json");
    archive_entry_set_mode(entry, (link ? AE_IFLNK : AE_IFREG) | 0755);
    if (link) archive_entry_set_symlink(entry, "/etc/passwd");
    archive_entry_set_size(entry, link ? 0 : std::ssize(name));
    archive_write_header(writer, entry);
    if (!link) archive_write_data(writer, name.data(), name.size());
    archive_entry_free(entry);
  }
  archive_write_free(writer);
  return bytes.substr(0, used);
}

TEST(UpdatePackage, OneBadEntryRefusesTheWholeAndLeavesNothing) {
  const CapturedLog log;
  const TempFolder folder;
  for (const char* bad :
       {"data/../../out.json", "/data/out.json", "settings.json", "data/run.sh", "res/lib.so", "data/link.json"}) {
    EXPECT_FALSE(unpackUpdate(packageOf({"data/good.json", bad}), folder / "2")) << bad;
  }
  EXPECT_FALSE(unpackUpdate(packageOf({}), folder / "2"));
  EXPECT_FALSE(unpackUpdate(packageOf({"data/good.json"}).substr(0, 50), folder / "2"));
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

class VersionService : public testing::Test {
 protected:
  static Version2& service() { return Version2::getVersionInstance(); }

  // What the check slot hears of this answer.
  std::string check(const std::string& answer, int status = 200) {
    std::string heard;
    service().set_check_cbfun([&](bool success, int version, const std::string& url, std::int64_t size) {
      heard = success ? fmt::format("{} {} {}", version, url, size) : "failed";
    });
    service().check(1, "key", "http://service/version", 2);
    platform.http->answer(answer, status);
    return heard;
  }

  void offerVersionTwo() {
    check(fmt::format("2\nhttp://service/2.zip\n{}\n{}\n", package.size(), sha256Hex(package)));
    service().set_download_cbfun([this](bool success, const std::string& fileName, const std::string&) {
      outcomes.push_back(success);
      lastFileName = fileName;
    });
    ASSERT_TRUE(service().download("http://service/2.zip"));
  }

  CapturedLog log;
  VirtualClock clock{1000};
  TestPlatform platform;
  std::string package = packageOf({"data/texts/a b.json", "./res/ui.png"});
  std::vector<bool> outcomes;
  std::string lastFileName;
};

TEST_F(VersionService, ReadsTheAnswerOfACheck) {
  const std::string digest(64, 'a');
  EXPECT_EQ(check("-1\n"), "-1  0");
  EXPECT_EQ(check("3\r\nhttp://x\r\n12\r\n" + digest), "3 http://x 12");
  EXPECT_EQ(check("1", 500), "failed");
  for (const std::string& bad :
       {std::string(), std::string("<html>"), std::string("3\nhttp://x\n12"), "3\nhttp://x\n-1\n" + digest}) {
    EXPECT_EQ(check(bad), "failed") << bad;
  }
}

TEST_F(VersionService, SignsRequestsAndAnswersThroughTheSlotsOfTheMoment) {
  std::vector<std::string> heard;
  service().getservers(7, "key", "http://service/servers", 2);
  service().getDayRewardList(7, "key", "http://service/rewards");
  service().getservers(7, "key", "http://service/servers", 2);
  service().set_server_cbfun([&](bool, const std::string& text) {
    service().set_server_cbfun();
    heard.push_back(text);
  });
  service().set_dayreward_cbfun([&](bool success, const std::string& text) { heard.push_back(success ? "?" : text); });

  EXPECT_EQ(platform.http->answer("list").url,
            "http://service/servers?gameId=7&type=2&channel=1&version=1&time=1000&sig=" + util::MD5String("71000key"));
  platform.http->answer("error page", 500);
  platform.http->answer("unheard");
  EXPECT_THAT(heard, ElementsAre("list", ""));
}

TEST_F(VersionService, AnUpdateIsInForceFromTheStartAfterItWasRecorded) {
  offerVersionTwo();
  platform.http->answer(package);
  platform.restart();
  EXPECT_FALSE(service().updateFolder());

  offerVersionTwo();
  platform.http->answer(package);
  service().update_version(2);
  EXPECT_FALSE(service().updateFolder());
  platform.restart();
  EXPECT_EQ(service().get_version(), 2);
  EXPECT_EQ(readWholeFile(service().updateFolder().value() / "data/texts/a b.json"), "data/texts/a b.json");
  EXPECT_THAT(outcomes, ElementsAre(true, true));
}

TEST_F(VersionService, AWrongDigestChangesNothingAndRetriesWaitAndEnd) {
  EXPECT_FALSE(service().download("http://elsewhere/evil.zip"));
  offerVersionTwo();
  const std::string forged = packageOf({"data/forged.json"});
  platform.http->answer(forged);
  for (const int wait : {1, 3, 7}) {
    ASSERT_TRUE(service().download(lastFileName));
    clock.advance(wait - 0.5);
    platform->poll();
    EXPECT_TRUE(platform.http->waiting.empty());
    clock.advance(0.5);
    platform->poll();
    platform.http->answer(forged);
  }
  EXPECT_FALSE(service().download(lastFileName));
  EXPECT_THAT(outcomes, ElementsAre(false, false, false, false));

  service().update_version(2);
  platform.restart();
  EXPECT_EQ(service().get_version(), 1);
}

TEST_F(VersionService, RemembersTheLastServerForTheServicesAddresses) {
  EXPECT_EQ(service().get_last_server(), Version2::kNoServer);
  service().update_last_server(5);
  platform.restart();
  EXPECT_EQ(upload_url(), settings().services + "/5/photo/upload");
}

}  // namespace
}  // namespace stockade
