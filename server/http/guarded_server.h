// An HTTP server that slow and greedy clients cannot hold up. One thread takes the connections and reads each whole
// request, heading and body, without waiting on any of them, within a time that runs from the connection's arrival;
// only a whole request goes to one of the few workers, which makes the whole answer and writes what the client takes
// at once, and the same thread writes the rest, without waiting either, within another time that runs from the
// answer's first byte. What waits to be read is bounded in connections, those that have sent nothing making way first
// and then the oldest, and what is read and not yet written in bytes. A short request of a path named for it is served
// first where it was read, without waking a worker, by a handler that waits for nothing there. Only the services
// include it, as the library's header is large.
#pragma once

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "server/http/plain_request.h"
#include "server/net/request_bytes.h"

namespace stockade::server {

class GuardedServer final : private httplib::Server {
 public:
  using Clock = std::chrono::steady_clock;
  using httplib::Server::Get;
  using httplib::Server::HandlerResponse;
  using httplib::Server::Post;
  using httplib::Server::set_pre_routing_handler;

  // The library's version that this was written against. It frames each request itself and hands the library the
  // whole of it through a stream of its own, to be answered by `process_request`; another version may read past the
  // body, answer 100 Continue again, or check the socket's number, and must be checked for that first.
  static constexpr std::string_view kCheckedLibrary = "0.11.4";

  // The heading of a request is at most so long; a longer one ends its connection.
  static constexpr std::size_t kLongestHeading = 16 << 10;
  // Connections that wait for their requests at most, where the system allows four times as many descriptors.
  static constexpr std::size_t kMostWaiting = 256;
  // How long the listener is left alone once the system has no descriptor left for a newcomer; an eighth of those that
  // wait make way meanwhile, in the order in which they make way for a newcomer.
  static constexpr std::chrono::milliseconds kRestWithoutDescriptors{100};

  // The longest body of a request of this method and path, as its request line gives them.
  using BodyBound = std::size_t (*)(std::string_view method, std::string_view path);

  struct Limits {
    std::chrono::milliseconds requestWithin{10'000};  // From the arrival, for the whole request.
    std::chrono::milliseconds answerWithin{60'000};   // From the first byte of the answer, for all of it.
    std::size_t threads = 3;
    std::size_t largestBody = 8 << 20;
    // Absent: `largestBody` for every path. A body past it, or past `largestBody`, is refused at the heading, before
    // any of it is read.
    BodyBound largestBodyOf = nullptr;
    // Of requests and answers not yet written: past it, where a body that has still to come is sent more of, the
    // request part-way through its body that holds most is ended, and else bodies are read no further until some are
    // written; of the answers whose clients take nothing, the one with most left to write is let go.
    std::size_t mostHeld = 16 << 20;
    // Absent: by the descriptors that the system allows when it starts.
    std::optional<std::size_t> mostWaiting;
  };

  // A request of a path named for it is served where it was read only while it is no longer, as copying a longer
  // one's body is long work for the thread that reads every other.
  static constexpr std::size_t kLongestServedWhereRead = 64 << 10;

  explicit GuardedServer(const Limits& limits);
  GuardedServer(const GuardedServer&) = delete;
  ~GuardedServer() override;

  // Listens on the host's port, 0 for any free one, and starts; gives the port, or -1 where it cannot be had.
  int start(const std::string& host, int port);
  // Whole requests of the method whose paths, as they stand in the request line, the test holds for are served first by
  // the thread that read them, whether or not a worker is free, as waking one costs more than many answers: their
  // handlers must neither wait nor work long there, and one that would calls `passOn` and returns, whereupon a worker
  // serves the request again from its start. The test is a plain function, as a pattern's match would cost that
  // thread more than many a refusal. Before `start`.
  //
  // Where the request is of the plain form, `settle` is given it first, read in place, with the ends of its connection
  // as accept and the listener's binding gave them: the status of an answer without a body that settles it by itself,
  // which goes out in the very bytes that the library would write for it, and ends the connection, without the library;
  // absent, or a status that the library's answers of that kind do not hold, where the library is to serve it as
  // above. A settler that calls `passOn` hands the request to a worker at once.
  using PathTest = bool (*)(std::string_view path);
  struct ReadInPlace {
    const PlainRequest& request;
    const sockaddr_storage& peer;
    const sockaddr_storage& local;
    int putOff = 0;  // How often its settler has put it off before.
  };
  using Settle = std::function<std::optional<int>(const ReadInPlace& read)>;
  void serveWhereRead(std::string method, PathTest isServed, Settle settle = {});
  // Whether the request that this thread serves is served where it was read.
  static bool isServedWhereRead();
  // From a handler that is served where its request was read: what it answers is dropped, and a worker serves it.
  static void passOn();
  // From a settler: what it answers is dropped, and the request waits in the room, holding no thread, to be settled
  // again where it was read at the room's first look after so long, within its time. What it waits for may be named
  // (not 0), so that only what comes for it settles it sooner.
  static void putOff(std::chrono::milliseconds wait, std::uint64_t awaited = 0);
  // Whether what the handler on this thread returns is its request's answer, as it has neither passed it on nor put it
  // off.
  static bool isAnsweredHere();
  // From any thread: those put off are settled again at the room's next look, as what they waited for has come: those
  // that wait for what is named, and those that named nothing; all of them where it names nothing. So what comes for
  // one of many that wait settles that one again, not every other in the room.
  void settlePutOffSoon(std::uint64_t awaited = 0);

  // A route whose handler is given the body as the room read it, in place, where the library would copy it once more
  // before the handler: so a large upload is held once. Before `start`.
  using HandlerWithBody = std::function<void(const httplib::Request&, httplib::Response&, std::string_view body)>;
  void PostHoldingBodyOnce(const std::string& pattern, HandlerWithBody handler);

  // From a handler: answers with the bytes of the file, as an octet stream, its length given before them as the library
  // would give it; they are read a piece at a time as the client takes them, so that what an answer holds is the piece
  // in hand however long the file, counted in what is held like any other answer. A request for one range of it is
  // answered with that range, one for a range that begins past its end with 416, and one for several ranges, or for a
  // range only if the file is unchanged, with the whole file. False, and nothing answered, where the path names no
  // plain file or one longer than `largest`.
  static bool answerWithFile(const httplib::Request& request, httplib::Response& response, const std::string& path,
                             std::size_t largest);
  // The most that an answer read from its file holds at once.
  static constexpr std::size_t kFilePiece = 64 << 10;

  // Closes the listener and those that wait, and returns once the requests that were whole are answered, each answer
  // written within a second from then.
  void stop();

 private:
  struct Waiting;
  struct Answer;
  struct Made;
  struct ServedWhereRead {
    std::string method;
    PathTest isServed;
    Settle settle;
  };
  enum class Read { kWaits, kWhole, kEnded };

  void watch();
  bool accept(std::vector<Waiting>& room, Clock::time_point now);
  Read readMore(Waiting& waiting);
  static bool isWhole(const Waiting& waiting);
  static bool isPutOff(const Waiting& waiting, Clock::time_point now);
  // Those put off that wait for what `settlePutOffSoon` named since the last look are due now.
  void markDue(std::vector<Waiting>& room, Clock::time_point now);
  bool mayHandOver(const Waiting& waiting, Clock::time_point now) const;
  // Once the heading has come: how long the whole request is, or an answer of the room's own where it is refused.
  Read frame(Waiting& waiting);
  void handOver(Waiting&& waiting);
  // Serves a whole request of a path named for it where it was read; false where it is not one, or is passed on.
  bool answeredWhereRead(Waiting& waiting);
  // The library's answer to a whole request, served on this thread.
  Made answerOf(int socket, std::string_view request, const sockaddr_storage& peer);
  // Writes what the client takes of an answer at once; the rest, or the wait for its client to close, is the room's.
  std::optional<Answer> writeAtOnce(int socket, Made made, std::size_t requestSize);
  // Once what an answer has in hand has all gone: takes its next bytes in hand, reading a piece of its file where they
  // come from one; false where the file gives fewer than it did.
  bool takeMoreInHand(Answer& answer);
  void end(Waiting& waiting);
  // Ends so many of those that wait, which the room keeps in the order of their arrival: those that have sent nothing
  // first, the oldest first, then the oldest of those still being read or waiting for a worker, and those that their
  // settler put off last, so that a flood of connections that say nothing cannot push out a client that is part-way
  // through its request, nor a flood of any kind one whose whole request waits a moment for what settles it.
  void shed(std::vector<Waiting>& room, std::size_t count);
  // Where what is held is at its bound and a request whose body has still to come is sent more of: ends the request
  // part-way through its body that holds most, unless that is the one sent more of, which waits for room, or those
  // part-way hold less than half the bound, which the answers and the requests at work hold then.
  void makeRoomFor(std::vector<Waiting>& room, std::size_t sentMore);
  void serve(int socket, const RequestBytes& request, const sockaddr_storage& peer);
  // Takes the answers that the workers have made, each with its time from now.
  void takeAnswers(std::vector<Answer>& answers, Clock::time_point now);
  // Writes what the client takes; true once the answer has all gone or cannot go.
  bool writeMore(Answer& answer, Clock::time_point now);
  // Once the answer has all gone: gives back what it held and waits for its client to close; false where it cannot
  // go, or its client has closed already.
  bool linger(Answer& answer, Clock::time_point now);
  void boundLingering(std::vector<Answer>& answers);
  // Lets go of the answers ended, whose sockets are marked as none.
  static void letGoOfEnded(std::vector<Answer>& answers);
  void end(const Answer& answer);
  void wake();
  bool isShortOfRoom() const;

  Limits limits_;
  std::size_t mostWaiting_ = kMostWaiting;
  int listener_ = -1;
  // Of every connection: the listener's address and port.
  std::string localIp_;
  int localPort_ = 0;
  sockaddr_storage localAddress_{};
  int wake_[2] = {-1, -1};  // A pipe that tells the room of its end, or of an answer made.
  std::atomic<bool> isStopping_ = false;
  std::atomic<bool> isAnswered_ = false;      // The workers have stopped, once the server stops.
  std::atomic<std::size_t> held_ = 0;         // Bytes of requests read and of answers not yet written.
  std::atomic<std::size_t> atWork_ = 0;       // Requests handed to the workers and not yet answered.
  std::size_t answersWritten_ = 0;            // By the room, which alone reads it.
  std::atomic<bool> isWholeWaiting_ = false;  // A whole request waits in the room for a worker.
  std::atomic<bool> isPutOffDue_ = false;     // Those put off are to be settled again at the room's next look:
  std::mutex dueGuard_;                       // those that wait for what came,
  std::vector<std::uint64_t> dueFor_;         // as `settlePutOffSoon` named it.
  std::mutex answersGuard_;       // Of the answers handed back, and of handing requests over while the server stops.
  std::vector<Answer> answered_;  // By the workers, for the room to write.
  std::vector<Answer> answeredHere_;  // By the room itself, which alone touches them.
  std::vector<ServedWhereRead> servedWhereRead_;
  std::optional<httplib::ThreadPool> workers_;
  std::thread room_;
};

}  // namespace stockade::server
