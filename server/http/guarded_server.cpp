#include "server/http/guarded_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>

#include "foundation/diagnostics/script_error.h"
#include "server/http/file_answers.h"
#include "server/http/guarded_room.h"
#include "server/net/sockets.h"

namespace stockade::server {
namespace {

using Clock = GuardedServer::Clock;

constexpr std::string_view kEndOfLine = "\r\n";
constexpr std::string_view kEndOfHeading = "\r\n\r\n";
constexpr std::size_t kReadAtOnce = 16 << 10;
constexpr int kAcceptAtOnce = 64;  // Before those that wait are read again.
constexpr auto kLongestSleep = std::chrono::seconds(60);
// What a refused client may have sent already is read and dropped, up to so much, so that its close does not reset
// the connection before the client has read why.
constexpr std::size_t kDroppedAtMost = 64 << 10;
constexpr int kDescriptorsPerWaiting = 4;
constexpr std::size_t kShedWithoutDescriptors = 8;  // The share of the room that makes way, one in so many.
// Once the server stops, what is still to be written of the answers has so long.
constexpr auto kAnswerWhileStopping = std::chrono::seconds(1);
// An answer whose client has taken nothing for so long makes way where what is held is at its bound.
constexpr auto kTakingNothing = std::chrono::milliseconds(500);
// Once an answer has all gone, what its client sends is read and dropped for so long at most, until it closes: a close
// that finds such bytes unread resets the connection, and the end of the answer, still on its way, is lost with it.
constexpr auto kLingering = std::chrono::seconds(2);
// Those whose clients are still to close are looked at together, so often: each client's close would otherwise wake
// the room on its own, once a request, as would each answer that a worker hands back for it.
constexpr auto kLingeringLooks = std::chrono::milliseconds(10);

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
constexpr std::string_view kBadRequest = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
// Bodies must say their length, as every client of the services does, so that the room knows when one is whole.
constexpr std::string_view kLengthRequired =
    "HTTP/1.1 411 Length Required\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
// In the library's own words, as a body too long for its path is refused here where the library refused it before.
constexpr std::string_view kTooLarge =
    "HTTP/1.1 413 Payload Too Large\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";

// The address and port of either end, as accept and the listener's binding tell them, so that no request asks the
// system for them again.
struct End {
  std::string ip;
  int port = 0;
};

End endOf(const sockaddr_storage& address) {
  End end;
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &ipv4.sin_addr, text, sizeof text);
    end.port = ntohs(ipv4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &ipv6.sin6_addr, text, sizeof text);
    end.port = ntohs(ipv6.sin6_port);
  }
  end.ip = text;
  return end;
}

// Hands the library a request that has come whole, and keeps the answer that it writes, for the room to write. The
// request ends where the room found its end: a worker never waits for a client, to send or to take, so a heading that
// the library reads otherwise than the room did makes a short request, not a slow one.
class AnsweringStream final : public httplib::Stream {
 public:
  AnsweringStream(int socket, std::string_view request, const End& peer, const End& local)
      : socket_(socket), next_(request.data()), end_(request.data() + request.size()), peer_(peer), local_(local) {}

  bool is_readable() const override { return next_ != end_; }
  bool is_writable() const override { return true; }

  // The library reads a heading a byte at a time, each read a call of its own.
  ssize_t read(char* bytes, size_t size) override {
    const auto left = static_cast<std::size_t>(end_ - next_);
    const std::size_t count = size < left ? size : left;
    if (count == 1) {
      *bytes = *next_;
    } else if (count > 1) {
      std::memcpy(bytes, next_, count);
    }
    next_ += count;
    return static_cast<ssize_t>(count);
  }

  ssize_t write(const char* bytes, size_t size) override {
    if (std::optional<FileWrittenHere>& written = fileWrittenHere()) {
      FileWrittenHere& file = *written;
      if (!later_.empty() && later_.back().file == file.file &&
          later_.back().offset + later_.back().length == file.offset) {
        later_.back().length += size;
      } else {
        later_.push_back({.file = file.file, .offset = file.offset, .length = size});
      }
      file.offset += size;
    } else if (later_.empty()) {
      answer_.append(bytes, size);
    } else if (!later_.back().file) {
      later_.back().bytes.append(bytes, size);
    } else {
      later_.push_back({.bytes = std::string(bytes, size)});
    }
    return static_cast<ssize_t>(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = peer_.ip;
    port = peer_.port;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = local_.ip;
    port = local_.port;
  }
  socket_t socket() const override { return socket_; }

  // What it wrote first, and what comes after it, read from a file in part.
  std::pair<std::string, std::deque<Later>> takeAnswer() { return {std::move(answer_), std::move(later_)}; }

 private:
  int socket_;
  const char* next_;  // Of the request, what is still to be read.
  const char* end_;
  const End& peer_;
  const End& local_;
  std::string answer_;
  std::deque<Later> later_;
};

void closeSocket(int socket) {
  ::shutdown(socket, SHUT_RDWR);
  ::close(socket);
}

bool isNamed(std::string_view name, std::string_view wanted) {
  return std::ranges::equal(
      name, wanted, [](unsigned char one, unsigned char other) { return std::tolower(one) == std::tolower(other); });
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Leaves room for the descriptors of the game, the database and the answers being written.
std::size_t mostWaitingByDescriptors() {
  return std::clamp<std::size_t>(openFilesAllowed() / kDescriptorsPerWaiting, 1, GuardedServer::kMostWaiting);
}

}  // namespace

bool GuardedServer::isWhole(const Waiting& waiting) {
  return waiting.whole != 0 && waiting.request.size() == waiting.whole;
}

namespace {

// Of the request that this thread hands the library: its body, as the room read it.
thread_local std::string_view bodyServedHere;

// Reads and drops what has come; true once the client has closed or failed.
bool drainedToItsEnd(int socket) {
  char dropped[kReadAtOnce];
  for (std::size_t total = 0; total < kDroppedAtMost;) {
    const ssize_t count = ::recv(socket, dropped, sizeof dropped, MSG_DONTWAIT);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    if (count <= 0) return true;
    total += static_cast<std::size_t>(count);
  }
  return false;
}

}  // namespace

std::pair<std::string_view, std::string_view> methodAndPathOf(std::string_view request) {
  const std::size_t start = request.find(' ');
  if (start == std::string_view::npos) return {};
  const std::size_t end = request.find_first_of(" ?\r", start + 1);
  return {request.substr(0, start),
          request.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1)};
}

GuardedServer::GuardedServer(const Limits& limits) : limits_(limits) {
  require(::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) == 0, "cannot make a pipe");
  set_payload_max_length(limits.largestBody);
}

GuardedServer::~GuardedServer() {
  stop();
  ::close(wake_[0]);
  ::close(wake_[1]);
}

int GuardedServer::start(const std::string& host, int port) {
  sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(static_cast<std::uint16_t>(port))};
  if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) return -1;
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int on = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // Each connection that it accepts inherits it, and is not asked for it again.
  setsockopt(listener_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  socklen_t length = sizeof address;
  // A crowd that comes at once waits to be taken, rather than trying again seconds later.
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, SOMAXCONN) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return -1;
  }
  sockaddr_storage bound{};
  std::memcpy(&bound, &address, sizeof address);
  const End local = endOf(bound);
  localIp_ = local.ip;
  localPort_ = local.port;
  localAddress_ = bound;
  mostWaiting_ = limits_.mostWaiting.value_or(mostWaitingByDescriptors());
  // The library writes a provided answer only while it holds a listener of its own, as it would were it listening.
  svr_sock_ = listener_;
  workers_.emplace(limits_.threads);
  room_ = std::thread([this] { watch(); });
  return ntohs(address.sin_port);
}

void GuardedServer::stop() {
  {
    // No request is handed to the workers once they are told to stop.
    const std::scoped_lock lock(answersGuard_);
    if (isStopping_.exchange(true)) return;
  }
  wake();
  // The room writes what the workers answer until they have answered all that was whole.
  if (workers_) workers_->shutdown();
  isAnswered_ = true;
  wake();
  if (room_.joinable()) room_.join();
  svr_sock_ = INVALID_SOCKET;
  if (listener_ >= 0) ::close(listener_);
}

void GuardedServer::wake() { [[maybe_unused]] const ssize_t told = ::write(wake_[1], "x", 1); }

bool GuardedServer::isShortOfRoom() const { return held_ >= limits_.mostHeld; }

// A whole request waits here, with its time running, while every worker is at work, so that what they answer is read
// by a time and bounded as the rest is; and while what the others hold is at the bound, as its answer would add to it,
// unless fewer answers are being made and written than there are workers: a large answer that its client takes, such
// as an update, keeps nobody waiting, and answers that nobody takes make way at the bound.
bool GuardedServer::mayHandOver(const Waiting& waiting, Clock::time_point now) const {
  return isWhole(waiting) && !isPutOff(waiting, now) && atWork_ < limits_.threads &&
         (held_ - waiting.request.size() < limits_.mostHeld || atWork_ + answersWritten_ < limits_.threads);
}

void GuardedServer::watch() {
  std::vector<Waiting> room;
  std::vector<Answer> answers;
  std::optional<Clock::time_point> restUntil;
  std::vector<pollfd> watched;
  Clock::time_point nextLingeringLook;
  for (;;) {
    Clock::time_point now = Clock::now();
    if (isStopping_) {
      shed(room, room.size());
      restUntil.reset();
    }
    // Read before the answers are taken: once it is set, every worker has handed back all that it answered.
    const bool isAllAnswered = isAnswered_;
    takeAnswers(answers, now);
    boundLingering(answers);
    if (isAllAnswered && answers.empty()) break;
    if (restUntil && now >= *restUntil) restUntil.reset();
    // The answers whose clients have taken nothing for a while make way where what is held is at its bound, those
    // with most left first, until it is below.
    if (isShortOfRoom()) {
      std::ranges::sort(answers, std::ranges::greater{}, &Answer::left);
      std::vector<Answer> kept;
      for (Answer& answer : answers) {
        if (isShortOfRoom() && !answer.isLingering && now - answer.takenAt >= kTakingNothing) {
          end(answer);
        } else {
          kept.push_back(std::move(answer));
        }
      }
      answers = std::move(kept);
    }
    answersWritten_ = static_cast<std::size_t>(std::ranges::count(answers, false, &Answer::isLingering));
    if (isPutOffDue_.exchange(false)) markDue(room, now);
    // Whole requests go to the workers in the order of their arrival, as far as they may.
    std::vector<Waiting> notYet;
    for (Waiting& waiting : room) {
      if (isPutOff(waiting, now)) {
        notYet.push_back(std::move(waiting));
        continue;
      }
      if (answeredWhereRead(waiting)) continue;
      if (mayHandOver(waiting, now)) {
        handOver(std::move(waiting));
      } else {
        notYet.push_back(std::move(waiting));
      }
    }
    room = std::move(notYet);
    std::ranges::move(answeredHere_, std::back_inserter(answers));
    answeredHere_.clear();
    // Bodies wait while what is held is at its bound; the workers tell of room as they hand their answers back.
    const bool isShort = isShortOfRoom();
    watched.assign({{wake_[0], POLLIN, 0}, {restUntil || isStopping_ ? -1 : listener_, POLLIN, 0}});
    Clock::time_point soonest = restUntil.value_or(now + kLongestSleep);
    // What a settler here set due in this turn is settled in the next, at once.
    if (isPutOffDue_) soonest = now;
    // The workers hand back without a wake what waits for its client to close, and a whole request that waits for
    // one of them is handed over at the room's next look, unless they wake it for that.
    // One that its settler put off waits for its own time alone.
    isWholeWaiting_ =
        std::ranges::any_of(room, [&](const Waiting& waiting) { return isWhole(waiting) && !isPutOff(waiting, now); });
    // A worker that was done before the room marked a whole request as waiting has not woken it for that.
    if (atWork_ > 0 || isWholeWaiting_) soonest = std::min(soonest, now + kLingeringLooks);
    const bool looksAtLingering = now >= nextLingeringLook;
    if (looksAtLingering) nextLingeringLook = now + kLingeringLooks;
    for (const Answer& answer : answers) {
      const bool isLeftAlone = answer.isLingering && !looksAtLingering;
      watched.push_back(
          {isLeftAlone ? -1 : answer.socket, static_cast<short>(answer.isLingering ? POLLIN : POLLOUT), 0});
      soonest =
          std::min(soonest, isShort && !answer.isLingering
                                ? std::min(answer.writtenBy, answer.takenAt + kTakingNothing)
                                : (isLeftAlone ? std::min(answer.writtenBy, nextLingeringLook) : answer.writtenBy));
    }
    for (Waiting& waiting : room) {
      // A whole request is read no further, and at the bound no further the body of the one part-way through its body
      // that holds most, which waits for room; any other that is sent more of makes room by ending that one.
      if (!isShort) waiting.waitsForRoom = false;
      watched.push_back(
          {isWhole(waiting) || (waiting.whole != 0 && isShort && waiting.waitsForRoom) ? -1 : waiting.socket, POLLIN,
           0});
      soonest = std::min(soonest, waiting.readBy);
      if (isPutOff(waiting, now)) soonest = std::min(soonest, waiting.putOffUntil);
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(soonest - now).count();
    if (::poll(watched.data(), watched.size(), static_cast<int>(std::max<long long>(left, 0))) < 0 && errno != EINTR) {
      break;
    }
    char drained[64];
    while (watched[0].revents != 0 && ::read(wake_[0], drained, sizeof drained) > 0) {
    }
    now = Clock::now();
    // Those that are done are ended and marked, and then let go of in place: the answers are in no order, and most of
    // them, lingering between looks, are neither moved nor copied at each turn.
    const std::size_t firstWaiting = answers.size() + 2;
    bool isAnyEnded = false;
    for (std::size_t index = 0; index < answers.size(); ++index) {
      Answer& answer = answers[index];
      if ((watched[index + 2].revents != 0 &&
           (answer.isLingering ? drainedToItsEnd(answer.socket) : writeMore(answer, now) && !linger(answer, now))) ||
          now >= answer.writtenBy) {
        end(answer);
        answer.socket = -1;
        isAnyEnded = true;
      }
    }
    if (isAnyEnded) letGoOfEnded(answers);
    boundLingering(answers);
    answersWritten_ = static_cast<std::size_t>(std::ranges::count(answers, false, &Answer::isLingering));
    for (std::size_t index = 0; index < room.size(); ++index) {
      if (watched[firstWaiting + index].revents != 0 && room[index].socket >= 0) makeRoomFor(room, index);
    }
    std::vector<Waiting> staying;
    staying.reserve(room.size());
    for (std::size_t index = 0; index < room.size(); ++index) {
      Waiting& waiting = room[index];
      if (waiting.socket < 0) continue;  // Ended to make room.
      if (watched[firstWaiting + index].revents != 0 && readMore(waiting) == Read::kEnded) continue;
      if (now >= waiting.readBy) {
        end(waiting);
      } else {
        staying.push_back(std::move(waiting));
      }
    }
    room = std::move(staying);
    if (watched[1].revents != 0 && !accept(room, now)) {
      // The system has no descriptor left for a newcomer. Where the room holds many, some make way, so that it cannot
      // keep the newcomers out; either way the listener, which stays readable, is left alone for a moment.
      shed(room, std::max<std::size_t>(1, room.size() / kShedWithoutDescriptors));
      restUntil = now + kRestWithoutDescriptors;
    }
  }
  shed(room, room.size());
  for (const Answer& answer : answers) end(answer);
}

void GuardedServer::takeAnswers(std::vector<Answer>& answers, Clock::time_point now) {
  std::vector<Answer> taken = std::exchange(answeredHere_, {});
  {
    const std::scoped_lock lock(answersGuard_);
    std::ranges::move(answered_, std::back_inserter(taken));
    answered_.clear();
  }
  const Clock::time_point stopsBy = now + kAnswerWhileStopping;
  for (Answer& answer : taken) {
    if (isStopping_) answer.writtenBy = std::min(answer.writtenBy, stopsBy);
    answers.push_back(std::move(answer));
  }
  if (isStopping_) {
    for (Answer& answer : answers) answer.writtenBy = std::min(answer.writtenBy, stopsBy);
  }
}

// The last bytes of an answer wait for the end of its side, which goes with them in one segment rather than in one of
// its own, as each segment costs the system as much again: an answer that has all gone is followed at once by that end
// (`linger`), or by the connection's, and either sends what waits. What must wait for room goes without waiting.
bool GuardedServer::writeMore(Answer& answer, Clock::time_point now) {
  while (answer.left() > 0) {
    // One whose file gives out cannot go.
    if (answer.written == answer.bytes.size() && !takeMoreInHand(answer)) return true;
    const ssize_t count = ::send(answer.socket, answer.bytes.data() + answer.written, answer.inHand(),
                                 MSG_NOSIGNAL | MSG_DONTWAIT | MSG_MORE);
    if (count > 0) {
      answer.written += static_cast<std::size_t>(count);
      answer.takenAt = now;
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      return count < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
    }
  }
  return true;
}

bool GuardedServer::takeMoreInHand(Answer& answer) {
  Later& next = answer.later.front();
  held_ -= answer.bytes.size();
  answer.written = 0;
  if (!next.file) {
    answer.bytes = std::move(next.bytes);
  } else {
    answer.bytes.resize(std::min(next.length, kFilePiece));
    if (!readPiece(*next.file, next.offset, answer.bytes)) {
      answer.bytes = {};
      return false;
    }
    next.offset += answer.bytes.size();
    next.length -= answer.bytes.size();
  }
  held_ += answer.bytes.size();
  answer.laterLength -= answer.bytes.size();
  if (next.size() == 0 || !next.file) answer.later.pop_front();
  return true;
}

bool GuardedServer::linger(Answer& answer, Clock::time_point now) {
  if (answer.left() != 0) return false;
  ::shutdown(answer.socket, SHUT_WR);
  held_ -= answer.bytes.size();
  answer.bytes = {};
  answer.written = 0;
  answer.isLingering = true;
  answer.writtenBy = std::min(answer.writtenBy, now + kLingering);
  return !drainedToItsEnd(answer.socket);
}

// Those that wait for their clients to close are no more than may wait to be read, the oldest making way, so that
// clients that never close hold no more descriptors than the room allows.
void GuardedServer::boundLingering(std::vector<Answer>& answers) {
  if (static_cast<std::size_t>(std::ranges::count(answers, true, &Answer::isLingering)) <= mostWaiting_) return;
  std::vector<Answer*> lingering;
  for (Answer& answer : answers) {
    if (answer.isLingering) lingering.push_back(&answer);
  }
  const auto excess = lingering.begin() + static_cast<std::ptrdiff_t>(lingering.size() - mostWaiting_);
  std::ranges::nth_element(lingering, excess, std::ranges::less{}, &Answer::writtenBy);
  for (auto letGo = lingering.begin(); letGo != excess; ++letGo) {
    end(**letGo);
    (*letGo)->socket = -1;
  }
  letGoOfEnded(answers);
}

// Each ended one takes the place of the last, as the answers are kept in no order.
void GuardedServer::letGoOfEnded(std::vector<Answer>& answers) {
  for (std::size_t index = 0; index < answers.size();) {
    if (answers[index].socket >= 0) {
      ++index;
      continue;
    }
    if (index + 1 < answers.size()) answers[index] = std::move(answers.back());
    answers.pop_back();
  }
}

void GuardedServer::end(const Answer& answer) {
  held_ -= answer.bytes.size();
  // One that lingers has shut its side already.
  if (answer.isLingering) {
    ::close(answer.socket);
  } else {
    closeSocket(answer.socket);
  }
}

void GuardedServer::shed(std::vector<Waiting>& room, std::size_t count) {
  const auto isSettling = [](const Waiting& waiting) { return waiting.putOff > 0 && !waiting.isPassedOn; };
  const std::size_t silent = static_cast<std::size_t>(
      std::ranges::count_if(room, [](const Waiting& waiting) { return waiting.request.empty(); }));
  const std::size_t settling = static_cast<std::size_t>(std::ranges::count_if(room, isSettling));
  std::size_t silentLeft = std::min(count, silent);
  std::size_t speakingLeft = std::min(count - silentLeft, room.size() - silent - settling);
  std::size_t settlingLeft = std::min(count, room.size()) - silentLeft - speakingLeft;
  std::vector<Waiting> kept;
  kept.reserve(room.size());
  for (Waiting& waiting : room) {
    std::size_t& left = waiting.request.empty() ? silentLeft : (isSettling(waiting) ? settlingLeft : speakingLeft);
    if (left > 0) {
      --left;
      end(waiting);
    } else {
      kept.push_back(std::move(waiting));
    }
  }
  room = std::move(kept);
}

void GuardedServer::makeRoomFor(std::vector<Waiting>& room, std::size_t sentMore) {
  Waiting& sending = room[sentMore];
  if (!isShortOfRoom() || sending.whole == 0 || isWhole(sending)) return;
  const auto isPartWay = [](const Waiting& waiting) {
    return waiting.socket >= 0 && waiting.whole != 0 && !isWhole(waiting);
  };
  Waiting* most = &sending;
  std::size_t partWayHold = 0;
  for (Waiting& waiting : room) {
    if (!isPartWay(waiting)) continue;
    partWayHold += waiting.request.size();
    if (waiting.request.size() > most->request.size()) most = &waiting;
  }
  // Where the answers and the requests at work hold most of the bound, the bodies wait for them, as they go by
  // themselves.
  if (most == &sending || partWayHold < limits_.mostHeld / 2) {
    sending.waitsForRoom = true;
    return;
  }
  end(*most);
  most->socket = -1;
}

// What it held goes back at once, not once the room lets go of it at the end of its turn, as the turn may read as much
// again meanwhile.
void GuardedServer::end(Waiting& waiting) {
  held_ -= waiting.request.size();
  waiting.request = {};
  closeSocket(waiting.socket);
}

// Takes the newcomers, each with its time from now. The room keeps them in the order of their arrival, and one makes
// way for a newcomer when it is full. False where the system had no descriptor left for one: the listener
// stays readable then, and is left alone for a moment rather than asked again at once.
bool GuardedServer::accept(std::vector<Waiting>& room, Clock::time_point now) {
  // A newcomer goes to a worker at once only where no whole request waits before it: a worker freed since the room's
  // last look is the turn of the one that came first.
  bool isWholeWaiting =
      std::ranges::any_of(room, [&](const Waiting& waiting) { return isWhole(waiting) && !isPutOff(waiting, now); });
  for (int taken = 0; taken < kAcceptAtOnce; ++taken) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int socket = ::accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return errno != EMFILE && errno != ENFILE && errno != ENOBUFS && errno != ENOMEM;
    }
    if (room.size() >= mostWaiting_) shed(room, 1);
    Waiting waiting{socket, now + limits_.requestWithin, {}, 0, peer};
    if (readMore(waiting) == Read::kEnded || answeredWhereRead(waiting)) continue;
    if (!isWholeWaiting && mayHandOver(waiting, now)) {
      handOver(std::move(waiting));
    } else {
      isWholeWaiting = isWholeWaiting || (isWhole(waiting) && !isPutOff(waiting, now));
      room.push_back(std::move(waiting));
    }
  }
  return true;
}

GuardedServer::Read GuardedServer::readMore(Waiting& waiting) {
  char bytes[kReadAtOnce];
  for (;;) {
    std::size_t wanted = sizeof bytes;
    if (waiting.whole != 0) {
      if (waiting.request.size() >= waiting.whole) return Read::kWhole;
      if (isShortOfRoom()) return Read::kWaits;
      wanted = std::min(wanted, waiting.whole - waiting.request.size());
    }
    const ssize_t count = ::recv(waiting.socket, bytes, wanted, MSG_DONTWAIT);
    if (count > 0) {
      const std::size_t searchFrom = waiting.request.size() - std::min(waiting.request.size(), kEndOfHeading.size());
      waiting.request.append(bytes, static_cast<std::size_t>(count));
      held_ += static_cast<std::size_t>(count);
      if (waiting.whole != 0) continue;
      if (waiting.request.find(kEndOfHeading, searchFrom) != std::string::npos) {
        if (const Read framed = frame(waiting); framed != Read::kWaits) return framed;
      } else if (waiting.request.size() > kLongestHeading) {
        break;
      }
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Read::kWaits;
    break;  // The client has gone, or failed.
  }
  end(waiting);
  return Read::kEnded;
}

GuardedServer::Read GuardedServer::frame(Waiting& waiting) {
  RequestBytes& request = waiting.request;
  std::size_t headingEnds = request.find(kEndOfHeading) + kEndOfHeading.size();
  const auto refuse = [&](std::string_view answer) {
    // Whatever it fits, the refusal goes out at once, as nothing has been written to the socket before.
    ::send(waiting.socket, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    char dropped[kReadAtOnce];
    for (std::size_t total = 0; total < kDroppedAtMost;) {
      const ssize_t count = ::recv(waiting.socket, dropped, sizeof dropped, MSG_DONTWAIT);
      if (count <= 0) break;
      total += static_cast<std::size_t>(count);
    }
    end(waiting);
    return Read::kEnded;
  };
  if (headingEnds > kLongestHeading) return refuse(kBadRequest);

  std::optional<std::size_t> bodyLength;
  std::optional<std::pair<std::size_t, std::size_t>> expectation;  // Where that line starts, and its length.
  for (std::size_t at = request.find(kEndOfLine) + kEndOfLine.size(); at + kEndOfLine.size() < headingEnds;) {
    const std::size_t lineEnds = request.find(kEndOfLine, at);
    const std::string_view line = request.view().substr(at, lineEnds - at);
    const std::size_t colon = line.find(':');
    const std::string_view name = line.substr(0, colon);
    const std::string_view value =
        colon == std::string_view::npos ? std::string_view() : trimmed(line.substr(colon + 1));
    if (isNamed(name, "Content-Length")) {
      std::size_t length = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
      if (error == std::errc::result_out_of_range) return refuse(kTooLarge);
      if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
          (bodyLength && *bodyLength != length)) {
        return refuse(kBadRequest);
      }
      bodyLength = length;
    } else if (isNamed(name, "Transfer-Encoding")) {
      return refuse(kLengthRequired);
    } else if (isNamed(name, "Expect") && isNamed(value, "100-continue")) {
      expectation.emplace(at, lineEnds + kEndOfLine.size() - at);
    }
    at = lineEnds + kEndOfLine.size();
  }
  // A path that takes no body, or a short one, is refused here rather than after a body that it would never read.
  const auto [method, path] = methodAndPathOf(request.view());
  const std::size_t largest =
      limits_.largestBodyOf ? std::min(limits_.largestBody, limits_.largestBodyOf(method, path)) : limits_.largestBody;
  if (bodyLength.value_or(0) > largest) return refuse(kTooLarge);

  // The client is asked for its body here, and the library must not ask it again once the body has come.
  if (expectation) {
    request.erase(expectation->first, expectation->second);
    held_ -= expectation->second;
    headingEnds -= expectation->second;
    if (request.size() < headingEnds + bodyLength.value_or(0)) {
      ::send(waiting.socket, kContinue.data(), kContinue.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
  }
  waiting.whole = headingEnds + bodyLength.value_or(0);
  if (request.size() > waiting.whole) {  // Another request after it, which is not served, as none is kept alive.
    held_ -= request.size() - waiting.whole;
    request.shrinkTo(waiting.whole);
  }
  request.reserveWhole(waiting.whole);
  return request.size() == waiting.whole ? Read::kWhole : Read::kWaits;
}

void GuardedServer::handOver(Waiting&& waiting) {
  const std::scoped_lock lock(answersGuard_);
  if (isStopping_) return end(waiting);
  ++atWork_;
  // The pool takes only jobs that can be copied, and a request is held once: the job shares it.
  workers_->enqueue([this, socket = waiting.socket,
                     request = std::make_shared<RequestBytes>(std::move(waiting.request)),
                     peer = waiting.peer]() mutable {
    // Let go of as it is answered, not when the worker takes its next job.
    const RequestBytes served = std::move(*request);
    serve(socket, served, peer);
  });
}

GuardedServer::Made GuardedServer::answerOf(int socket, std::string_view request, const sockaddr_storage& peer) {
  const End from = endOf(peer);
  const End local{localIp_, localPort_};
  AnsweringStream stream(socket, request, from, local);
  bool isClosed = false;
  // The room framed it, so its heading ends where the body begins.
  bodyServedHere = request.substr(std::min(request.size(), request.find(kEndOfHeading) + kEndOfHeading.size()));
  process_request(stream, true, isClosed, {});
  bodyServedHere = {};
  auto [bytes, later] = stream.takeAnswer();
  return {.bytes = std::move(bytes), .later = std::move(later)};
}

void GuardedServer::PostHoldingBodyOnce(const std::string& pattern, HandlerWithBody handler) {
  // The library calls such a handler before it reads any of the body, and reads none of it unless asked.
  Post(pattern,
       [handler = std::move(handler)](const httplib::Request& request, httplib::Response& response,
                                      const httplib::ContentReader&) { handler(request, response, bodyServedHere); });
}

std::optional<GuardedServer::Answer> GuardedServer::writeAtOnce(int socket, Made made, std::size_t requestSize) {
  const Clock::time_point now = Clock::now();
  Answer answer{.socket = socket,
                .bytes = std::move(made.bytes),
                .later = std::move(made.later),
                .writtenBy = now + limits_.answerWithin,
                .takenAt = now};
  for (const Later& later : answer.later) answer.laterLength += later.size();
  held_ += answer.bytes.size();
  held_ -= requestSize;
  if (writeMore(answer, now) && !linger(answer, now)) {
    end(answer);
    return std::nullopt;
  }
  return answer;
}

// Most answers are small and go at once, from here, without waking the room; and most clients are still to close
// then. Only an answer that its client does not take whole wakes the room, to be written as the client takes it; one
// that waits for its client to close is handed back for the room's next look at those.
void GuardedServer::serve(int socket, const RequestBytes& request, const sockaddr_storage& peer) {
  std::optional<Answer> rest = writeAtOnce(socket, answerOf(socket, request.view(), peer), request.size());
  const bool isDone = !rest;
  const bool isWritten = rest && rest->isLingering;
  if (rest) {
    const std::scoped_lock lock(answersGuard_);
    answered_.push_back(*std::move(rest));
  }
  --atWork_;
  if ((!isDone && !isWritten) || isWholeWaiting_ || isStopping_) wake();
}

}  // namespace stockade::server
