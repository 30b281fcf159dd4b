// The HTTP server of the services frames each request itself before a worker answers it, so that slow and greedy
// clients wait in its room and hold no thread.
#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/resource.h>

#include <sys/stat.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string_view>

#include "foundation/text/text_tools.h"
#include "platform/storage/files.h"
#include "server/http/guarded_server.h"
#include "server/net/sockets.h"
#include "tests/support/foundation/temp_folder.h"
#include "tools/harness/raw_client.h"
#include "tools/harness/raw_http.h"

namespace stockade::server {
namespace {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::HasSubstr;
using testing::StartsWith;

constexpr std::size_t kLargestBody = 1024;
// More than the system takes of an answer that its client does not read.
constexpr std::size_t kLargeAnswer = 16 << 20;
constexpr std::size_t kLargestFile = 32 << 20;

class Guarded : public testing::Test {
 protected:
  void start(const GuardedServer::Limits& limits) {
    server.emplace(limits);
    server->Get("/hello", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("hello", "text/plain");
    });
    server->Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(request.body, "text/plain");
    });
    server->Post("/held", [this](const httplib::Request&, httplib::Response&) { released.wait(); });
    // Tells how long the body that it was given is, and whether the library read it too.
    server->PostHoldingBodyOnce(
        "/once", [](const httplib::Request& request, httplib::Response& response, std::string_view body) {
          response.set_content(fmt::format("{} {}", body.size(), request.body.empty() ? "held once" : "copied"),
                               "text/plain");
        });
    // A file of the folder read as its client takes it, and the same read whole.
    server->Get("/file/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
      if (!GuardedServer::answerWithFile(request, response, (files / request.matches[1].str()).string(),
                                         kLargestFile)) {
        response.status = 404;
      }
    });
    server->Get("/whole/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
      if (const auto content = readWholeFile(files / request.matches[1].str(), kLargestFile)) {
        response.set_content(*content, "application/octet-stream");
      } else {
        response.status = 404;
      }
    });
    server->Get("/large", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(std::string(kLargeAnswer, 'l'), "text/plain");
    });
    // Where it was read, one answers there and the other passes itself on.
    server->serveWhereRead("POST", [](std::string_view path) { return path == "/here" || path == "/passed"; });
    server->Post("/here", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(GuardedServer::isServedWhereRead() ? "where read" : "by a worker", "text/plain");
    });
    server->Post("/passed", [](const httplib::Request&, httplib::Response& response) {
      if (GuardedServer::isServedWhereRead()) {
        response.set_content("dropped", "text/plain");
        return GuardedServer::passOn();
      }
      response.set_content("by a worker", "text/plain");
    });
    // Settled where it was read, without the library, by the status that its query names, unless it asks to be passed
    // on; the library's route tells which of them answered.
    server->serveWhereRead(
        "POST", [](std::string_view path) { return path == "/settled"; },
        [](const GuardedServer::ReadInPlace& read) -> std::optional<int> {
          if (read.request.parameter("pass")) GuardedServer::passOn();
          return toInteger(read.request.parameter("status").value_or(""));
        });
    server->Post("/settled", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(GuardedServer::isServedWhereRead() ? "library where read" : "library by a worker",
                           "text/plain");
    });
    // Put off where it was read until what it names (`for`) has come, and then refused; each settling is counted.
    server->serveWhereRead(
        "POST", [](std::string_view path) { return path == "/awaiting"; },
        [this](const GuardedServer::ReadInPlace& read) -> std::optional<int> {
          const int awaited = toInteger(read.request.parameter("for").value_or("")).value_or(0);
          const std::scoped_lock lock(awaitedGuard);
          settledFor[awaited] += 1;
          if (came.contains(awaited)) return 403;
          GuardedServer::putOff(std::chrono::milliseconds(5s), static_cast<std::uint64_t>(awaited));
          return std::nullopt;
        });
    port = server->start("127.0.0.1", 0);
    ASSERT_GT(port, 0);
  }
  int settlingsFor(int awaited) {
    const std::scoped_lock lock(awaitedGuard);
    return settledFor[awaited];
  }
  void comes(int awaited) {
    const std::scoped_lock lock(awaitedGuard);
    came.insert(awaited);
  }
  void TearDown() override {
    if (!isReleased) release.set_value();
  }

  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  bool isReleased = false;
  std::optional<GuardedServer> server;
  int port = 0;
  TempFolder files;
  std::mutex awaitedGuard;
  std::map<int, int> settledFor;
  std::set<int> came;
};

// A file whose every piece differs, so that a piece written twice or out of its place shows.
std::string numbered(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t index = 0; index < size; index += 4) {
    const auto number = static_cast<std::uint32_t>(index / 4);
    std::memcpy(bytes.data() + index, &number, std::min<std::size_t>(4, size - index));
  }
  return bytes;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// It hands the library whole requests through a stream of its own, which another version may read otherwise.
TEST(GuardedServer, IsWrittenForTheLibraryItIsBuiltWith) {
  EXPECT_EQ(std::string_view(CPPHTTPLIB_VERSION), GuardedServer::kCheckedLibrary)
      << "The services' HTTP server (server/http/guarded_server.cpp) frames each request itself, answers 100 Continue "
         "and strips the Expect line, and hands the whole request to the library's protected process_request through "
         "its own Stream, with the workers of the library's ThreadPool. Check that this version of the library still "
         "reads no further than the body, asks for no body a second time, takes the client's address from the stream "
         "and drains its pool at shutdown; then raise kCheckedLibrary.";
}

TEST_F(Guarded, FramesEachRequestBeforeAWorkerTakesIt) {
  start({.largestBody = kLargestBody});
  const struct {
    const char* what;
    std::string request;
    std::string answer;  // Its start, and a part of it that must show.
    std::string part;
  } kRequests[] = {
      {"a body of its length", "POST /echo HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", "HTTP/1.1 200",
       "\r\n\r\nhello"},
      {"a name of any case", "POST /echo HTTP/1.1\r\ncontent-length:  4 \r\n\r\nabcd", "HTTP/1.1 200", "\r\n\r\nabcd"},
      {"a request after it", "GET /hello HTTP/1.1\r\n\r\nGET /hello HTTP/1.1\r\n\r\n", "HTTP/1.1 200", "hello"},
      {"a body in chunks", "POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
       "HTTP/1.1 411", ""},
      {"a body too large", "POST /echo HTTP/1.1\r\nContent-Length: 1025\r\n\r\nhello", "HTTP/1.1 413", ""},
      {"a length past all", "POST /echo HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", "HTTP/1.1 413",
       ""},
      {"two lengths", "POST /echo HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 4\r\n\r\nhello", "HTTP/1.1 400", ""},
      {"a length in words", "POST /echo HTTP/1.1\r\nContent-Length: five\r\n\r\nhello", "HTTP/1.1 400", ""},
      {"a length below nothing", "POST /echo HTTP/1.1\r\nContent-Length: -1\r\n\r\n", "HTTP/1.1 400", ""},
      // Whatever the library makes of what the room did not, it reads nothing more, and so keeps no worker waiting.
      {"a length the room does not see", "POST /echo HTTP/1.1\r\nContent-Length : 5\r\n\r\n", "HTTP/1.1 ", ""},
  };
  for (const auto& request : kRequests) {
    RawHttp client(port);
    client.write(request.request);
    const std::string answer = client.answer(2s);
    EXPECT_THAT(answer, StartsWith(request.answer)) << request.what;
    EXPECT_THAT(answer, HasSubstr(request.part)) << request.what;
    EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << request.what << ": " << answer;
  }
}

// A client that asks whether to send its body is told so once, before it is read.
TEST_F(Guarded, AsksForABodyOnce) {
  start({});
  RawHttp client(port);
  client.write("POST /echo HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n");
  EXPECT_EQ(client.answer(300ms), "HTTP/1.1 100 Continue\r\n\r\n");
  client.write("hello");
  const std::string answer = client.answer(2s);
  EXPECT_THAT(answer, StartsWith("HTTP/1.1 200"));
  EXPECT_THAT(answer, HasSubstr("\r\n\r\nhello"));
  EXPECT_EQ(answer.find("100 Continue"), std::string::npos);
}

TEST_F(Guarded, TheOldestThatWaitsMakesWayWhenTheRoomIsFull) {
  constexpr std::size_t kRoom = 4;
  start({.mostWaiting = kRoom});
  std::vector<RawHttp> slow;
  for (std::size_t count = 0; count < kRoom; ++count) slow.emplace_back(port).write("GET /hel");
  std::this_thread::sleep_for(100ms);  // Until the room has taken them, in this order.
  RawHttp newcomer(port);
  newcomer.write("GET /hel");
  const auto closing = std::chrono::steady_clock::now();
  EXPECT_EQ(slow[0].answer(2s), "");
  EXPECT_LT(std::chrono::steady_clock::now() - closing, 1s);
  for (RawHttp* staying : {&slow[1], &newcomer}) {
    staying->write("lo HTTP/1.1\r\n\r\n");
    EXPECT_EQ(staying->status(2s), 200);
  }
}

// A flood of connections that say nothing cannot push out one that is part-way through its request, however long
// ago it came: those that have sent nothing make way first, the oldest of them first.
TEST_F(Guarded, ThoseThatHaveSentNothingMakeWayBeforeOnePartWayThroughItsRequest) {
  constexpr std::size_t kRoom = 4;
  start({.mostWaiting = kRoom});
  RawHttp speaking(port);
  speaking.write("GET /hel");
  std::vector<RawHttp> silent;
  for (std::size_t count = 0; count < 2 * kRoom; ++count) {
    std::this_thread::sleep_for(20ms);  // Until the room has taken the one before, in this order.
    silent.emplace_back(port);
  }
  const auto closing = std::chrono::steady_clock::now();
  for (std::size_t shed = 0; shed < kRoom + 1; ++shed) EXPECT_EQ(silent[shed].answer(2s), "") << shed;
  EXPECT_LT(std::chrono::steady_clock::now() - closing, 1s);
  speaking.write("lo HTTP/1.1\r\n\r\n");
  EXPECT_EQ(speaking.status(2s), 200);
  silent.back().write("GET /hello HTTP/1.1\r\n\r\n");
  EXPECT_EQ(silent.back().status(2s), 200);
}

// Where the system has no descriptor left for a newcomer, the listener, which stays readable, is left alone for a
// moment rather than asked again at once, and the newcomer is taken once one is free.
TEST_F(Guarded, RestsWhileNoDescriptorIsLeftAndThenTakesTheNewcomer) {
  constexpr rlim_t kDescriptors = 512;
  constexpr auto kWatched = 1s;
  constexpr double kMostBusy = 0.3;  // Of the seconds watched, on the processors.
  start({});
  Descriptor newcomer(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  ASSERT_GT(before.rlim_cur, kDescriptors);
  {
    const rlimit few{kDescriptors, before.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    std::vector<Descriptor> taken;
    for (int copy; (copy = ::dup(newcomer.number())) >= 0;) taken.emplace_back(copy);
    ASSERT_EQ(errno, EMFILE);
    const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    ASSERT_EQ(::connect(newcomer.number(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const auto busy = [] {
      rusage used{};
      getrusage(RUSAGE_SELF, &used);
      return static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
             static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
    };
    const double busyBefore = busy();
    std::this_thread::sleep_for(kWatched);
    EXPECT_LT(busy() - busyBefore, kMostBusy);
  }
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
  const std::string_view request = "GET /hello HTTP/1.1\r\n\r\n";
  ASSERT_EQ(::send(newcomer.number(), request.data(), request.size(), MSG_NOSIGNAL), std::ssize(request));
  char answer[12] = {};
  pollfd readable{newcomer.number(), POLLIN, 0};
  ASSERT_EQ(::poll(&readable, 1, 1000), 1);
  EXPECT_EQ(::recv(newcomer.number(), answer, sizeof answer, MSG_WAITALL), std::ssize(answer));
  EXPECT_EQ(std::string_view(answer, sizeof answer), "HTTP/1.1 200");
}

// A client that asks for a large answer and takes none of it holds no worker, so that the next is answered at once;
// and where such answers hold the bound, those that nobody takes make way for the requests that wait.
TEST_F(Guarded, AnswersThatNobodyTakesHoldNoWorkerAndMakeWayAtTheBound) {
  start({.threads = 1, .mostHeld = kLargeAnswer + kLargeAnswer / 4});
  std::vector<RawHttp> deaf;
  for (int count = 0; count < 3; ++count) deaf.emplace_back(port).write("GET /large HTTP/1.1\r\n\r\n");
  std::this_thread::sleep_for(100ms);  // Until the first two are answered and hold the bound.
  RawHttp next(port);
  next.write("GET /hello HTTP/1.1\r\n\r\n");
  EXPECT_EQ(next.status(3s), 200);
  const std::string answer = deaf[0].answer(3s);  // Let go of before it was all written.
  EXPECT_THAT(answer, StartsWith("HTTP/1.1 200"));
  EXPECT_LT(answer.size(), kLargeAnswer);
}

// An answer larger than the bound, which its client takes, steadily but slowly, keeps no other request waiting.
TEST_F(Guarded, ALargeAnswerThatItsClientTakesKeepsNobodyWaiting) {
  start({.mostHeld = kLargeAnswer / 4});
  const Descriptor taking = connectToLoopback(port);
  const std::string_view large = "GET /large HTTP/1.1\r\n\r\n";
  ASSERT_EQ(::send(taking.number(), large.data(), large.size(), MSG_NOSIGNAL), std::ssize(large));
  std::size_t taken = 0;
  const auto take = [&] {
    char bytes[64 << 10];
    const ssize_t count = ::recv(taking.number(), bytes, sizeof bytes, MSG_DONTWAIT);
    taken += count > 0 ? static_cast<std::size_t>(count) : 0;
  };
  for (const auto end = std::chrono::steady_clock::now() + 200ms; std::chrono::steady_clock::now() < end;) {
    take();
    std::this_thread::sleep_for(10ms);
  }
  RawHttp next(port);
  next.write("GET /hello HTTP/1.1\r\n\r\n");
  std::future<int> status = std::async(std::launch::async, [&] { return next.status(1s); });
  while (status.wait_for(10ms) != std::future_status::ready) take();
  EXPECT_EQ(status.get(), 200);
  EXPECT_LT(taken, kLargeAnswer);  // It was still being taken.
}

// A file's answer is the very answer that the library gives the file read whole, heading and all, for the whole of
// it or a range within it, and a path that names no plain file, or one too long, is answered as none. (Several ranges,
// and a range past the end, are settled against the file, where the library's answers to them differ.)
TEST_F(Guarded, AFileReadAsItsClientTakesItIsAnsweredAsTheWholeOfItWouldBe) {
  start({});
  writeFile(files / "large", numbered(3 * GuardedServer::kFilePiece + 5));
  writeFile(files / "one", "1");
  writeFile(files / "empty", "");
  writeFile(files / "too-long", std::string(kLargestFile + 1, 't'));
  std::filesystem::create_directory(files / "folder");
  ASSERT_EQ(::mkfifo((files / "pipe").c_str(), 0600), 0);
  for (const auto& [name, heading] :
       std::vector<std::pair<std::string, std::string>>{{"large", ""},
                                                        {"one", ""},
                                                        {"empty", ""},
                                                        {"large", "Range: bytes=100-150000\r\n"},
                                                        {"large", "Range: bytes=-7\r\n"},
                                                        {"missing", ""},
                                                        {"folder", ""},
                                                        {"pipe", ""},
                                                        {"too-long", ""}}) {
    const auto answerTo = [&](const char* kind) {
      RawHttp client(port);
      client.write(fmt::format("GET /{}/{} HTTP/1.1\r\n{}\r\n", kind, name, heading));
      return client.answer(5s);
    };
    const std::string whole = answerTo("whole");
    const std::string read = answerTo("file");
    EXPECT_THAT(whole, StartsWith(name == "missing" || name == "folder" || name == "pipe" || name == "too-long"
                                      ? "HTTP/1.1 404"
                                      : "HTTP/1.1 20"))
        << name;
    EXPECT_TRUE(read == whole) << name << " " << heading << ": " << read.size() << " bytes against " << whole.size();
  }
}

// Downloads of a large file whose clients take nothing hold a piece each, well within the bound: none makes way, and
// each takes the whole file once it reads. The file read whole held all of it, and they made way for each other.
TEST_F(Guarded, DeafDownloadsOfALargeFileHoldAPieceEachAndGetAllOfItOnceTheyRead) {
  constexpr int kDeaf = 6;
  start({.mostHeld = 2 * kDeaf * GuardedServer::kFilePiece});
  const std::string large = numbered(kLargeAnswer);
  writeFile(files / "large", large);
  std::vector<RawHttp> deaf;
  for (int count = 0; count < kDeaf; ++count) deaf.emplace_back(port).write("GET /file/large HTTP/1.1\r\n\r\n");
  std::this_thread::sleep_for(1s);  // Long past the time after which those that take nothing make way at the bound.
  RawHttp next(port);
  next.write("GET /hello HTTP/1.1\r\n\r\n");
  EXPECT_EQ(next.status(3s), 200);
  for (RawHttp& download : deaf) {
    const std::string answer = download.answer(10s);
    ASSERT_THAT(answer, StartsWith("HTTP/1.1 200"));
    EXPECT_THAT(answer, HasSubstr(fmt::format("Content-Length: {}\r\n", kLargeAnswer)));
    EXPECT_TRUE(answer.ends_with(large)) << answer.size();
  }
}

// A file cut short while its answer is on its way ends the answer where it gives out, rather than leaving its client
// waiting for the rest.
TEST_F(Guarded, AFileCutShortOnItsWayEndsItsAnswer) {
  start({});
  writeFile(files / "large", numbered(kLargeAnswer));
  RawHttp deaf(port);
  deaf.write("GET /file/large HTTP/1.1\r\n\r\n");
  std::this_thread::sleep_for(200ms);
  std::filesystem::resize_file(files / "large", kLargeAnswer / 2);
  const auto from = std::chrono::steady_clock::now();
  const std::string answer = deaf.answer(5s);
  EXPECT_LT(std::chrono::steady_clock::now() - from, 4s);
  EXPECT_THAT(answer, StartsWith("HTTP/1.1 200"));
  EXPECT_LT(answer.size(), kLargeAnswer);
}

// What all requests hold until they are answered is bounded: past it their bodies wait, and are read again as soon
// as a worker has answered one.
TEST_F(Guarded, BodiesWaitWhileWhatIsHeldIsAtItsBound) {
  constexpr std::size_t kBody = 40 << 10;  // More than the room reads at once.
  start({.threads = 2, .largestBody = 2 * kBody, .mostHeld = kBody});
  const std::string body(kBody, 'b');
  RawHttp holding(port);
  holding.write(fmt::format("POST /held HTTP/1.1\r\nContent-Length: {}\r\n\r\n{}", kBody, body));
  std::this_thread::sleep_for(100ms);  // Until a worker holds it.
  RawHttp next(port);
  next.write(fmt::format("POST /echo HTTP/1.1\r\nContent-Length: {}\r\n\r\n{}", kBody, body));
  EXPECT_EQ(next.status(300ms), 0);
  release.set_value();
  isReleased = true;
  EXPECT_EQ(holding.status(2s), 200);
  EXPECT_EQ(next.status(1s), 200);
}

// A client may send its next request before it has read the answer; none is kept alive, but the answer that was
// written is not cut short by a close that finds the next request unread.
TEST_F(Guarded, AnAnswerWrittenWholeReachesAClientThatSentMoreMeanwhile) {
  start({});
  RawHttp pipelining(port);
  ASSERT_TRUE(pipelining.write("GET /large HTTP/1.1\r\n\r\n"));
  std::this_thread::sleep_for(100ms);  // Until it is whole and answered, and no longer read.
  ASSERT_TRUE(pipelining.write("GET /hello HTTP/1.1\r\n\r\n"));
  const std::string answer = pipelining.answer(5s);
  EXPECT_THAT(answer, StartsWith("HTTP/1.1 200"));
  EXPECT_EQ(answer.size() - (answer.find("\r\n\r\n") + 4), kLargeAnswer);
}

// Clients that have their answers and never close hold no more of the server's descriptors than the room allows.
TEST_F(Guarded, ClientsThatNeverCloseHoldNoMoreDescriptorsThanTheRoomAllows) {
  const auto openDescriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
  };
  start({.mostWaiting = 2});
  const auto before = openDescriptors();
  std::vector<RawHttp> answered;
  for (int count = 0; count < 6; ++count) {
    answered.emplace_back(port).write("GET /hello HTTP/1.1\r\n\r\n");
    EXPECT_EQ(answered.back().status(1s), 200);
  }
  // The client sees the end of its answer as soon as the room closes it for sending, a moment before the room lets
  // the oldest that linger go.
  for (const auto until = std::chrono::steady_clock::now() + 1s;
       openDescriptors() - before > 6 + 2 && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_LE(openDescriptors() - before, 6 + 2);
}

// A worker writes its answer itself and hands back only what waits for its client to close, without waking the room
// for it: whole requests that wait for the one worker are each handed over as soon as it is free, and once their
// clients have closed, the room lets go of all their connections at its next look.
TEST_F(Guarded, WholeRequestsThatWaitForAWorkerAreAnsweredAndTheirClosedConnectionsLetGo) {
  constexpr int kWaiting = 32;
  const auto openDescriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
  };
  start({.threads = 1});
  const auto before = openDescriptors();
  std::optional<RawHttp> holding(std::in_place, port);
  ASSERT_TRUE(holding->write("POST /held HTTP/1.1\r\nContent-Length: 0\r\n\r\n"));
  std::this_thread::sleep_for(50ms);  // Until the worker holds it.
  std::vector<RawHttp> waiting;
  for (int count = 0; count < kWaiting; ++count) {
    ASSERT_TRUE(waiting.emplace_back(port).write("GET /hello HTTP/1.1\r\n\r\n"));
  }
  std::this_thread::sleep_for(50ms);  // Until each is whole in the room.
  release.set_value();
  isReleased = true;
  EXPECT_EQ(holding->status(1s), 200);
  for (RawHttp& client : waiting) EXPECT_THAT(client.answer(1s), AllOf(StartsWith("HTTP/1.1 200"), HasSubstr("hello")));
  waiting.clear();
  holding.reset();
  for (const auto until = std::chrono::steady_clock::now() + 1s;
       openDescriptors() > before && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_LE(openDescriptors(), before);
}

// A short request of a path named for it is answered by the thread that read it, while the one worker is held; a longer
// one, and one whose handler passes it on, wait for the worker, which serves the latter from its start, and nothing of
// what it answered where it was read reaches its client.
TEST_F(Guarded, ShortRequestsOfPathsNamedForItAreAnsweredWhereReadAndThoseThatWouldWaitByAWorker) {
  start({.threads = 1});
  RawHttp holding(port);
  ASSERT_TRUE(holding.write("POST /held HTTP/1.1\r\nContent-Length: 0\r\n\r\n"));
  std::this_thread::sleep_for(50ms);  // Until the worker holds it.
  const auto post = [&](const char* path, std::size_t length) {
    RawHttp client(port);
    EXPECT_TRUE(client.write(
        fmt::format("POST {} HTTP/1.1\r\nContent-Length: {}\r\n\r\n{}", path, length, std::string(length, 'b'))));
    return client;
  };
  RawHttp here = post("/here", 4);
  EXPECT_THAT(here.answer(1s), AllOf(StartsWith("HTTP/1.1 200"), HasSubstr("where read")));
  RawHttp longer = post("/here", GuardedServer::kLongestServedWhereRead + 1);
  RawHttp passed = post("/passed", 4);
  EXPECT_EQ(longer.status(100ms), 0);
  EXPECT_EQ(passed.status(100ms), 0);
  release.set_value();
  isReleased = true;
  EXPECT_EQ(holding.status(1s), 200);
  EXPECT_THAT(longer.answer(1s), AllOf(StartsWith("HTTP/1.1 200"), HasSubstr("by a worker")));
  const std::string answer = passed.answer(1s);
  EXPECT_THAT(answer, AllOf(StartsWith("HTTP/1.1 200"), HasSubstr("by a worker")));
  EXPECT_THAT(answer, testing::Not(HasSubstr("dropped")));
}

}  // namespace
}  // namespace stockade::server

namespace stockade::server {
namespace {

// A request of the plain form that its settler settles is answered in the library's own words for that status, without
// the library; one that the settler leaves, or whose status the library's bare answers do not hold, or that is not of
// the plain form, is the library's where it was read, and one that the settler passes on is a worker's.
TEST_F(Guarded, PlainRequestsAreSettledWithoutTheLibraryAndTheRestAreItsAsBefore) {
  start({.threads = 1});
  const struct {
    const char* target;
    std::string_view answer;
  } kRequests[] = {
      {"/settled?status=403", "HTTP/1.1 403 Forbidden\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"},
      {"/settled?status=413", "HTTP/1.1 413 Payload Too Large\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"},
      {"/settled", "library where read"},
      {"/settled?status=201", "library where read"},
      {"/settled?status=%3403", "library where read"},
      {"/settled?status=403&status=403", "library where read"},
      {"/settled?status=403&pass=1", "library by a worker"},
  };
  for (const auto& request : kRequests) {
    RawHttp client(port);
    ASSERT_TRUE(client.write(fmt::format("POST {} HTTP/1.1\r\nContent-Length: 4\r\n\r\nbody", request.target)));
    const std::string answer = client.answer(1s);
    if (request.answer.starts_with("HTTP/")) {
      EXPECT_EQ(answer, request.answer) << request.target;
    } else {
      EXPECT_THAT(answer, AllOf(StartsWith("HTTP/1.1 200"), testing::EndsWith(request.answer))) << request.target;
    }
  }
}

// What comes for one of many requests put off settles that one again at once, and no other that waits for something
// else; what comes unnamed settles all of them again, as before.
TEST_F(Guarded, WhatComesForOnePutOffRequestSettlesThatOneAgainAndNoOther) {
  start({.threads = 1});
  constexpr int kWaiting = 3;
  std::deque<RawHttp> clients;
  for (int awaited = 1; awaited <= kWaiting; ++awaited) {
    clients.emplace_back(port);
    ASSERT_TRUE(
        clients.back().write(fmt::format("POST /awaiting?for={} HTTP/1.1\r\nContent-Length: 4\r\n\r\nbody", awaited)));
  }
  const auto isPutOffOnce = [&] {
    for (int awaited = 1; awaited <= kWaiting; ++awaited) {
      if (settlingsFor(awaited) != 1) return false;
    }
    return true;
  };
  for (const auto until = std::chrono::steady_clock::now() + 2s;
       !isPutOffOnce() && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(isPutOffOnce());
  comes(2);
  server->settlePutOffSoon(2);
  EXPECT_THAT(clients[1].answer(1s), StartsWith("HTTP/1.1 403"));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(settlingsFor(1), 1);
  EXPECT_EQ(settlingsFor(2), 2);
  EXPECT_EQ(settlingsFor(3), 1);
  comes(1);
  comes(3);
  server->settlePutOffSoon();
  EXPECT_THAT(clients[0].answer(1s), StartsWith("HTTP/1.1 403"));
  EXPECT_THAT(clients[2].answer(1s), StartsWith("HTTP/1.1 403"));
}

}  // namespace
}  // namespace stockade::server

namespace stockade::server {
namespace {

// The heading of a body that `bytes` sends in full but for its last byte.
std::string allButTheLastByte(const char* path, std::size_t body) {
  return fmt::format("POST {} HTTP/1.1\r\nContent-Length: {}\r\n\r\n{}", path, body, std::string(body - 1, 'b'));
}

bool isHeldSoon(std::size_t bytes) {
  for (const auto until = std::chrono::steady_clock::now() + 2s; std::chrono::steady_clock::now() < until;) {
    if (RequestBytes::fromTheSystem() >= bytes) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

// A body longer than its path takes, one where the path takes none among them, is refused as soon as its heading has
// come, and none of it is read.
TEST_F(Guarded, ABodyPastWhatItsPathTakesIsRefusedAtItsHeading) {
  start({.largestBody = 1 << 20, .largestBodyOf = [](std::string_view method, std::string_view path) -> std::size_t {
           if (method != "POST") return 0;
           return path == "/echo" ? kLargestBody : std::size_t{1} << 20;
         }});
  const struct {
    const char* heading;
    int status;  // Before any of the body is sent, or 0 where it waits for it.
  } kHeadings[] = {
      {"GET /hello HTTP/1.1\r\nContent-Length: 1\r\n\r\n", 413},
      {"GET /hello?x=1 HTTP/1.1\r\nContent-Length: 8388608\r\n\r\n", 413},
      {"POST /echo HTTP/1.1\r\nContent-Length: 1025\r\n\r\n", 413},
      {"POST /echo HTTP/1.1\r\nContent-Length: 1024\r\n\r\n", 0},
      {"POST /once HTTP/1.1\r\nContent-Length: 1025\r\n\r\n", 0},
      {"GET /hello HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 200},
  };
  for (const auto& heading : kHeadings) {
    RawHttp client(port);
    ASSERT_TRUE(client.write(heading.heading));
    EXPECT_EQ(client.status(heading.status == 0 ? 200ms : 2s), heading.status) << heading.heading;
  }
}

// A long body is held once, by the bytes that have come, and given back whole as its request ends: the handler is given
// the room's bytes, not the library's copy.
TEST_F(Guarded, ALongBodyIsHeldOnceByWhatHasComeAndGivenBackAsItsRequestEnds) {
  constexpr std::size_t kBody = 3 << 20;
  start({.largestBody = 4 << 20});
  const std::size_t before = RequestBytes::fromTheSystem();
  {
    RawHttp partWay(port);
    const std::string sent = allButTheLastByte("/once", kBody);
    ASSERT_TRUE(partWay.write(sent));
    ASSERT_TRUE(isHeldSoon(before + sent.size()));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(RequestBytes::fromTheSystem(), before + sent.size());
    ASSERT_TRUE(partWay.write("b"));
    EXPECT_THAT(partWay.answer(2s), AllOf(StartsWith("HTTP/1.1 200"), testing::EndsWith("3145728 held once")));
  }
  for (const auto until = std::chrono::steady_clock::now() + 1s;
       RequestBytes::fromTheSystem() > before && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(RequestBytes::fromTheSystem(), before);
}

// At the bound, a request that is sent more of ends the one part-way through its body that holds most, so that a few
// long bodies that never end cannot keep a short one waiting until their time runs out; the one that holds most waits.
TEST_F(Guarded, AtTheBoundTheBodyThatHoldsMostMakesWayForAnotherThatIsSentMore) {
  constexpr std::size_t kRoom = 1 << 20;
  start({.largestBody = kRoom, .mostHeld = kRoom});
  RawHttp holding(port);
  const std::string sent = allButTheLastByte("/once", kRoom);
  ASSERT_TRUE(holding.write(sent));
  ASSERT_TRUE(isHeldSoon(kRoom));
  RawHttp shorter(port);
  ASSERT_TRUE(shorter.write(allButTheLastByte("/once", kRoom / 2)));
  EXPECT_EQ(holding.answer(2s), "");  // Ended, unanswered.
  ASSERT_TRUE(shorter.write("b"));
  EXPECT_THAT(shorter.answer(2s), AllOf(StartsWith("HTTP/1.1 200"), testing::EndsWith("524288 held once")));
  const std::string body(64 << 10, 'e');
  RawHttp next(port);
  ASSERT_TRUE(next.write(fmt::format("POST /echo HTTP/1.1\r\nContent-Length: {}\r\n\r\n{}", body.size(), body)));
  EXPECT_EQ(next.status(2s), 200);
}

}  // namespace
}  // namespace stockade::server
