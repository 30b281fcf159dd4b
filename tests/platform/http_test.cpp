/*
 * Runs the HTTP client and the photo transfers against a real server on the loopback address. The
 * fixture starts the server on its own thread, while the client's callbacks are delivered as the
 * test polls the platform. Handlers and tests therefore share the upload map and the ending flag
 * only under the mutex. Each test sends its requests, polls until idle, then checks the collected
 * answers or reports.
 */
#include <httplib.h>

#include <condition_variable>

#include <gmock/gmock.h>

#include "platform/services/photo_image.h"
#include "platform/storage/files.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/platform/test_platform.h"

namespace stockade {
namespace {

class Http : public testing::Test {
 protected:
  Http() {
    server.Get("/big", [](auto&, auto& response) { response.set_content(std::string(100'000, 'x'), "text/plain"); });
    server.Get("/away", [](auto&, auto& response) { response.set_redirect("file:///etc/passwd"); });
    // Answers only once the test is over, or after far longer than any time-out here.
    server.Get("/slow", [this](auto&, auto& response) {
      std::unique_lock lock(mutex);
      over.wait_for(lock, std::chrono::seconds(10), [this] { return ending; });
      response.set_content("late", "text/plain");
    });
    server.Post("/upload", [this](auto& request, auto&) {
      const std::lock_guard lock(mutex);
      uploads[request.get_header_value("X-File-Name")] = request.body;
    });
    // The port is bound before the thread starts, so the base address is already known when
    // listening begins.
    base = fmt::format("http://127.0.0.1:{}", server.bind_to_any_port("127.0.0.1"));
    thread = std::jthread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }
  ~Http() override {
    {
      // Without this flag and the wake-up below, a handler still waiting in /slow would hold up
      // the join of the server thread for up to ten seconds.
      const std::lock_guard lock(mutex);
      ending = true;
    }
    over.notify_all();
    server.stop();
  }

  HttpResponse fetch(HttpRequest request) {
    std::vector<HttpResponse> answers;
    http().send(std::move(request), [&](const HttpResponse& response) { answers.push_back(response); });
    // An answer must not arrive inside send itself, only during polling. The callback refers to
    // the local vector, so it has to run before this method returns.
    EXPECT_TRUE(answers.empty());
    platform.pollUntilIdle();
    EXPECT_EQ(answers.size(), 1U);
    return answers.at(0);
  }

  CapturedLog log;
  std::mutex mutex;
  std::condition_variable over;
  bool ending = false;
  std::map<std::string, std::string> uploads;
  httplib::Server server;
  // Declared after the server, mutex and map, so it is destroyed, and thereby joined, before they
  // go.
  std::jthread thread;
  std::string base;
  TestPlatform platform{{}, TestPlatform::Network::Real};
};

TEST_F(Http, ReportsProgressAndStatus) {
  std::size_t progress = 0;
  EXPECT_EQ(fetch({.url = base + "/big", .onProgress = [&](std::size_t bytes) { progress += bytes; }}).body.size(),
            100'000U);
  EXPECT_EQ(progress, 100'000U);
  EXPECT_EQ(fetch({.url = base + "/nothing"}).status, 404);
}

TEST_F(Http, RefusesLongLateAnswersAndOtherProtocolsWithoutLoggingTheQuery) {
  // The limit is one byte below the 100,000 that /big sends, and one second runs out long before
  // /slow answers.
  for (const HttpRequest& request :
       {HttpRequest{.url = base + "/big?sig=secret", .maxBytes = 99'999}, HttpRequest{.url = base + "/away"},
        HttpRequest{.url = base + "/slow", .timeoutSeconds = 1}, HttpRequest{.url = "file:///etc/passwd"},
        HttpRequest{.url = ""}}) {
    const HttpResponse response = fetch(request);
    EXPECT_FALSE(response.ok()) << request.url;
    EXPECT_EQ(response.body, "");
  }
  EXPECT_THAT(log.text(), testing::Not(testing::HasSubstr("secret")));
}

TEST_F(Http, EveryPhotoTransferEndsWithOneReport) {
  using enum PhotoEvent;
  const std::string photo = platform.home / "headImage/a.png";
  const std::string missing = platform.home / "headImage/b.png";
  std::vector<std::pair<PhotoEvent, std::string>> reports;
  PhotoImage& photos = PhotoImage::instance();
  photos.setNetWorkCbFun([&](PhotoEvent code, const std::string& path) { reports.emplace_back(code, path); });

  photos.downPhotoImage(base + "/big", photo);
  photos.downPhotoImage(base + "/nothing", missing);
  // The uploads need the first download finished, as they read the photo from disk. The second got
  // a 404, so its upload has no file to send.
  platform.pollUntilIdle();
  photos.sendPhotoImage(base + "/upload", photo);
  photos.sendPhotoImage(base + "/upload", missing);
  platform.pollUntilIdle();

  using testing::Pair;
  EXPECT_THAT(reports, testing::UnorderedElementsAre(Pair(Downloaded, photo), Pair(DownloadFailed, missing),
                                                     Pair(Uploaded, photo), Pair(UploadFailed, missing)));
  const std::lock_guard lock(mutex);
  EXPECT_EQ(uploads["a.png"].size(), 100'000U);
}

}  // namespace
}  // namespace stockade
