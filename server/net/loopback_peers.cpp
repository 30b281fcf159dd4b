#include "server/net/loopback_peers.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "server/net/descriptor_folders.h"
#include "server/net/process_texts.h"
#include "server/net/sockets.h"
#include "server/net/walked_processes.h"

namespace stockade::server {
namespace {

constexpr std::size_t kWordDigits = 8;

std::atomic<std::uint64_t> walks = 0;
std::atomic<std::uint64_t> walkedReads = 0;

// What a walk of every process reads afresh at most, of processes that it has not read or that ran since: some tens of
// milliseconds.
constexpr std::size_t kReadAfreshInAWalk = 8192;
// An entry whose connection was taken so long ago has waited past what its uploads wait for it.
constexpr std::chrono::seconds kTakenLately{2};
// A look for one connection's client walks again for so long at most while walks are left unfinished: as long as an
// upload waits for its entry's look.
constexpr std::chrono::seconds kWalkedAgainFor{2};

}  // namespace

SocketEnd socketEndOf(const sockaddr_storage& address) {
  SocketEnd end;
  if (address.ss_family == AF_INET) {
    const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(address);
    end.address[10] = end.address[11] = 0xFF;
    std::memcpy(end.address.data() + 12, &ipv4.sin_addr, 4);
    end.port = ntohs(ipv4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(address);
    std::memcpy(end.address.data(), &ipv6.sin6_addr, end.address.size());
    end.port = ntohs(ipv6.sin6_port);
  }
  return end;
}

namespace {

// "0100007F:1F90" names 127.0.0.1, port 8080: the system writes each 32-bit word of the address as the number that its
// bytes make on this machine, and the port in hexadecimal.
std::optional<SocketEnd> endIn(std::string_view text) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view digits = text.substr(0, colon);
  if (digits.size() != 4 * kWordDigits && digits.size() != kWordDigits) return std::nullopt;
  SocketEnd end;
  // An IPv4 address is read as the last word of its mapped form.
  std::size_t at = digits.size() == kWordDigits ? 12 : 0;
  if (at == 12) end.address[10] = end.address[11] = 0xFF;
  for (std::size_t word = 0; word < digits.size(); word += kWordDigits, at += 4) {
    std::uint32_t value = 0;
    const char* first = digits.data() + word;
    if (std::from_chars(first, first + kWordDigits, value, 16).ptr != first + kWordDigits) return std::nullopt;
    std::memcpy(end.address.data() + at, &value, sizeof value);
  }
  const std::string_view port = text.substr(colon + 1);
  if (std::from_chars(port.data(), port.data() + port.size(), end.port, 16).ptr != port.data() + port.size()) {
    return std::nullopt;
  }
  return end;
}

// The whole of a file of /proc, whose size the system does not tell beforehand.
std::string wholeOf(const char* path) {
  std::string content;
  const int file = ::open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return content;
  char bytes[64 << 10];
  for (ssize_t count; (count = ::read(file, bytes, sizeof bytes)) > 0;) {
    content.append(bytes, static_cast<std::size_t>(count));
  }
  ::close(file);
  return content;
}

bool isMapped(const SocketEnd& end) {
  return std::all_of(end.address.begin(), end.address.begin() + 10, [](std::uint8_t byte) { return byte == 0; }) &&
         end.address[10] == 0xFF && end.address[11] == 0xFF;
}

void copyAddress(const SocketEnd& end, __be32 (&into)[4]) {
  if (isMapped(end)) {
    std::memcpy(into, end.address.data() + 12, 4);
  } else {
    std::memcpy(into, end.address.data(), end.address.size());
  }
}

std::variant<std::optional<unsigned long>, int> askDiagnostics(const Descriptor& diagnostics, const LoopbackEnds& ends,
                                                               std::uint32_t sequence, bool mayWait);

// The socket of the client's end, as the system's diagnostics of sockets look that one connection up: absent where it
// is not there, and the system's own failure where they cannot be asked. Each thread keeps its socket to them, whose
// making would cost as much as the question; one that has failed in any way is let go of, so that an answer that came
// too late is never taken for the next one's.
std::variant<std::optional<unsigned long>, int> socketByDiagnostics(const LoopbackEnds& ends, bool mayWait) {
  thread_local Descriptor kept;
  thread_local std::uint32_t asked = 0;
  if (!kept) kept = Descriptor(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
  if (!kept) return errno;
  const auto answer = askDiagnostics(kept, ends, ++asked, mayWait);
  if (std::holds_alternative<int>(answer)) kept = Descriptor();
  return answer;
}

// The system answers the question of one connection before it returns from taking it, so the answer is read at once,
// and waited for only where it has not come.
std::variant<std::optional<unsigned long>, int> askDiagnostics(const Descriptor& diagnostics, const LoopbackEnds& ends,
                                                               std::uint32_t sequence, bool mayWait) {
  constexpr int kAnswerWithinMs = 1000;
  struct {
    nlmsghdr heading;
    inet_diag_req_v2 request;
  } question{};
  question.heading = {.nlmsg_len = sizeof question,
                      .nlmsg_type = SOCK_DIAG_BY_FAMILY,
                      .nlmsg_flags = NLM_F_REQUEST,
                      .nlmsg_seq = sequence};
  // A mapped address is looked up among IPv4's connections, where a socket of either family that reaches one lies.
  question.request.sdiag_family = isMapped(ends.client) ? AF_INET : AF_INET6;
  question.request.sdiag_protocol = IPPROTO_TCP;
  question.request.idiag_states = ~0U;
  question.request.id.idiag_sport = htons(static_cast<std::uint16_t>(ends.client.port));
  question.request.id.idiag_dport = htons(static_cast<std::uint16_t>(ends.server.port));
  copyAddress(ends.client, question.request.id.idiag_src);
  copyAddress(ends.server, question.request.id.idiag_dst);
  question.request.id.idiag_cookie[0] = question.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  sockaddr_nl kernel{.nl_family = AF_NETLINK};
  if (::sendto(diagnostics.number(), &question, sizeof question, 0, reinterpret_cast<const sockaddr*>(&kernel),
               sizeof kernel) != sizeof question) {
    return errno;
  }
  alignas(nlmsghdr) std::array<char, 8192> answer{};
  ssize_t length = ::recv(diagnostics.number(), answer.data(), answer.size(), MSG_DONTWAIT);
  if (length < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
    if (!mayWait) return EWOULDBLOCK;
    pollfd answered{diagnostics.number(), POLLIN, 0};
    if (::poll(&answered, 1, kAnswerWithinMs) <= 0) return ETIMEDOUT;
    length = ::recv(diagnostics.number(), answer.data(), answer.size(), MSG_DONTWAIT);
  }
  if (length < 0) return errno;
  const auto* heading = reinterpret_cast<const nlmsghdr*>(answer.data());
  if (!NLMSG_OK(heading, static_cast<std::size_t>(length)) || heading->nlmsg_seq != sequence) return EBADMSG;
  if (heading->nlmsg_type == NLMSG_ERROR) {
    if (heading->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr))) return EBADMSG;
    const int error = -static_cast<const nlmsgerr*>(NLMSG_DATA(heading))->error;
    if (error == ENOENT) return std::optional<unsigned long>();
    return error;
  }
  if (heading->nlmsg_type != SOCK_DIAG_BY_FAMILY || heading->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) {
    return EBADMSG;
  }
  const unsigned long socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(heading))->idiag_inode;
  return socket == 0 ? std::optional<unsigned long>() : socket;
}

// The socket of the client's end, where both of its ends are as given.
std::optional<unsigned long> socketOf(const LoopbackEnds& ends) {
  if (ends.client.port == 0) return std::nullopt;
  const auto asked = socketByDiagnostics(ends, true);
  if (const auto* found = std::get_if<std::optional<unsigned long>>(&asked)) return *found;
  return clientSocketInTables(ends);
}

// Which of the sockets that entries wait for the process holds, and at which numbers, with its places; every
// descriptor of it is read once, or no more than `most` of them, past which it is told to be larger and nothing else
// is told of it. Where it is this process, as in tests, the folders that the look holds open are free places, as they
// are once it is done.
using IsWanted = std::function<bool(unsigned long)>;
struct Holder {
  std::vector<std::pair<unsigned long, int>> found;  // Each socket wanted, and the number that holds it.
  DescriptorPlaces places;
  std::set<unsigned long> sockets;
  bool isLarger = false;
};
Holder holderAmong(pid_t process, const IsWanted& isWanted, std::optional<int> walking = {},
                   std::size_t most = std::numeric_limits<std::size_t>::max()) {
  DescriptorFolder folder(process);
  if (!folder.isOpen()) return {};
  const bool isThis = process == ::getpid();
  Holder holder;
  HeldNumbers held;
  std::vector<unsigned long> sockets;
  std::size_t read = 0;
  folder.forEach([&](int number, std::string_view link) {
    if (++read > most) {
      holder.isLarger = true;
      return false;
    }
    const std::optional<unsigned long> inode = socketIn(link);
    if (inode && isWanted(*inode)) holder.found.emplace_back(*inode, number);
    if (isThis && (number == folder.number() || number == walking)) return true;
    held.emplace_back(number, inode.has_value());
    if (inode) sockets.push_back(*inode);
    return true;
  });
  if (holder.isLarger) return {.isLarger = true};
  if (holder.found.empty()) return {};
  holder.places = placesIn(std::move(held));
  holder.sockets = {sockets.begin(), sockets.end()};
  return holder;
}

// Which of the sockets wanted a process found before holds at its places, as a connection that it made since its last
// look whole does: at most so many reads, however many descriptors it holds.
std::vector<std::pair<unsigned long, int>> holdersAtPlaces(const LikelyClient& likely, const IsWanted& isWanted) {
  std::vector<std::pair<unsigned long, int>> found;
  DescriptorFolder folder(likely.process);
  if (!folder.isOpen()) return found;
  for (const int number : likely.places.all()) {
    if (const std::optional<unsigned long> socket = socketIn(folder.linkOf(number)); socket && isWanted(*socket)) {
      found.emplace_back(*socket, number);
    }
  }
  return found;
}

// The numbers at which a connection that the process makes after this reading lies likeliest: the two lowest free
// ones, where the system puts its next descriptors, and those of its lowest and its highest sockets, as one that it
// lets go of first is made again at its number. Of numbers in order.
std::vector<int> likeliestIn(const HeldNumbers& held) {
  constexpr std::size_t kFree = 2, kSocketsEachEnd = 2;
  std::vector<int> likeliest;
  int next = 0;
  for (auto at = held.begin(); likeliest.size() < kFree; ++next) {
    while (at != held.end() && at->first < next) ++at;
    if (at == held.end() || at->first != next) likeliest.push_back(next);
  }
  std::vector<int> sockets;
  for (const auto& [number, isSocket] : held) {
    if (isSocket) sockets.push_back(number);
  }
  for (std::size_t at = 0; at < sockets.size(); ++at) {
    if (at < kSocketsEachEnd || at + kSocketsEachEnd >= sockets.size()) likeliest.push_back(sockets[at]);
  }
  return likeliest;
}

// The process's descriptors read afresh, no more than `most` of them, each read added to `reads`: a process that the
// system counts past `most` is passed by unread, and where it does not count, the first descriptors past that most
// tell it. Absent where it has ended. Where it is this process, as in tests, the folders that the walk holds open are
// free places, as they are once it is done.
std::optional<ProcessReading> readingOf(pid_t process, std::optional<int> walking, std::size_t most,
                                        std::size_t& reads) {
  reads += 1;
  if (descriptorsHeld(process).value_or(0) > most) return ProcessReading{.isLarger = true};
  ProcessReading reading;
  DescriptorFolder folder(process);
  if (!folder.isOpen()) return std::nullopt;
  const bool isThis = process == ::getpid();
  HeldNumbers held;
  std::size_t read = 0;
  folder.forEach([&](int number, std::string_view link) {
    walkedReads.fetch_add(1, std::memory_order_relaxed);
    reads += 1;
    if (++read > most) {
      reading.isLarger = true;
      return false;
    }
    const std::optional<unsigned long> socket = socketIn(link);
    if (socket) reading.sockets.emplace_back(*socket, number);
    if (!isThis || (number != folder.number() && number != walking)) held.emplace_back(number, socket.has_value());
    return true;
  });
  if (reading.isLarger) return ProcessReading{.isLarger = true};
  std::ranges::sort(held);
  reading.likeliest = likeliestIn(held);
  reading.places = placesIn(std::move(held));
  return reading;
}

// What a reading tells of the sockets wanted.
Holder holderIn(const ProcessReading& reading, const IsWanted& isWanted) {
  if (reading.isLarger) return {.isLarger = true};
  Holder holder;
  for (const auto& [socket, number] : reading.sockets) {
    if (isWanted(socket)) holder.found.emplace_back(socket, number);
  }
  if (holder.found.empty()) return {};
  holder.places = reading.places;
  for (const auto& held : reading.sockets) holder.sockets.insert(held.first);
  return holder;
}

// Whether the process holds one of the sockets wanted at one of those numbers, each read added to `reads`.
bool holdsAtAny(pid_t process, std::span<const int> numbers, const IsWanted& isWanted, std::size_t& reads) {
  std::array<char, 64> target{};
  for (const int number : numbers) {
    reads += 1;
    walkedReads.fetch_add(1, std::memory_order_relaxed);
    const ShortText path = fileOfProcess(process, "fd/") << static_cast<unsigned long>(number);
    const ssize_t length = ::readlinkat(AT_FDCWD, path.c_str(), target.data(), target.size());
    if (length <= 0) continue;
    const std::optional<unsigned long> socket =
        socketIn(std::string_view(target.data(), static_cast<std::size_t>(length)));
    if (socket && isWanted(*socket)) return true;
  }
  return false;
}

// The parent of a process found holding a connection at that number, where the parent holds it there too, and its own
// parent likewise, so many generations at most: a child forked after the connection was made is born holding it at
// the same number, and holds it as much as the parent that made it, whose uploads come from the parent alone. So each
// parent is read at that number first, and whole only where it holds it there. A parent of more than a client holds
// gives way to the child, as no look here reads it whole. Each read is added to `reads`.
std::optional<std::pair<pid_t, Holder>> parentHolding(pid_t process, unsigned long socket, int number,
                                                      std::optional<int> walking, std::size_t& reads) {
  constexpr int kMostGenerations = 4;
  const IsWanted isIt = [socket](unsigned long held) { return held == socket; };
  const std::array<int, 1> at{number};
  std::optional<std::pair<pid_t, Holder>> holding;
  for (int generation = 0; generation < kMostGenerations; ++generation) {
    reads += 1;
    const std::optional<pid_t> parent = parentOf(holding ? holding->first : process);
    if (!parent || *parent <= 1 || !holdsAtAny(*parent, at, isIt, reads)) break;
    const std::optional<ProcessReading> reading = readingOf(*parent, walking, kMostHeldByAClient, reads);
    Holder holder = reading ? holderIn(*reading, isIt) : Holder{};
    if (holder.found.empty()) break;
    holding.emplace(*parent, std::move(holder));
  }
  return holding;
}

// The sockets that the entries of one look wait for, each with the entries that wait for it, and how many entries are
// still to be found.
class Waiting {
 public:
  // Of each entry's socket; absent where its connection is not there.
  explicit Waiting(std::span<const std::optional<unsigned long>> sockets) : found_(sockets.size()) {
    for (std::size_t entry = 0; entry < sockets.size(); ++entry) {
      if (sockets[entry]) entries_.emplace_back(*sockets[entry], entry);
    }
    std::ranges::sort(entries_);
    left_ = entries_.size();
  }
  std::size_t left() const { return left_; }
  bool isWanted(unsigned long socket) const {
    const auto [first, last] = std::ranges::equal_range(entries_, socket, {}, &Entry::first);
    return std::any_of(first, last, [&](const Entry& entry) { return !found_[entry.second]; });
  }
  // Each entry that waits for the socket has found it; `made` makes its process as it was found.
  template <typename Make>
  void found(unsigned long socket, std::vector<std::optional<ClientProcess>>& into, const Make& made) {
    const auto [first, last] = std::ranges::equal_range(entries_, socket, {}, &Entry::first);
    for (auto at = first; at != last; ++at) {
      if (found_[at->second]) continue;
      found_[at->second] = true;
      --left_;
      processesFound.fetch_add(1, std::memory_order_release);
      into[at->second] = made();
    }
  }

 private:
  using Entry = std::pair<unsigned long, std::size_t>;
  std::vector<Entry> entries_;  // By socket.
  std::vector<bool> found_;     // Of each entry.
  std::size_t left_ = 0;
};

}  // namespace

std::optional<unsigned long> clientSocketInTables(const LoopbackEnds& ends) {
  constexpr int kWordsBeforeSocket = 6;  // State, queues, timer, retries, owner, time-out.
  if (ends.client.port == 0) return std::nullopt;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    const std::string lines = wholeOf(table);
    // The first line is the heading.
    for (std::size_t at = lines.find('\n'); at != std::string::npos && at + 1 < lines.size();) {
      const std::size_t next = std::min(lines.find('\n', at + 1), lines.size());
      std::string_view line(lines.data() + at + 1, next - at - 1);
      at = next;
      nextWord(line);  // The slot.
      if (endIn(nextWord(line)) != ends.client || endIn(nextWord(line)) != ends.server) continue;
      for (int word = 0; word < kWordsBeforeSocket; ++word) nextWord(line);
      const std::string_view number = nextWord(line);
      unsigned long socket = 0;
      std::from_chars(number.data(), number.data() + number.size(), socket);
      if (socket != 0) return socket;
    }
  }
  return std::nullopt;
}

std::uint64_t processWalks() { return walks; }
std::uint64_t descriptorsWalked() { return walkedReads; }
std::uint64_t descriptorsWalkedIn(std::span<const pid_t> processes) { return walkedProcesses().walkedIn(processes); }

std::vector<ClientSearch> clientProcessesAmongClients(std::span<const LoopbackEnds> ends,
                                                      std::span<const LikelyClient> likely) {
  std::vector<std::optional<unsigned long>> sockets;
  for (const LoopbackEnds& entry : ends) sockets.push_back(socketOf(entry));
  Waiting waiting(sockets);
  std::vector<std::optional<ClientProcess>> found(ends.size());
  const IsWanted isWanted = [&](unsigned long socket) { return waiting.isWanted(socket); };
  std::size_t parentsRead = 0;
  std::optional<int> walking;  // The folder of every process, while a walk holds it open.
  const auto settleWhole = [&](pid_t process, Holder& holder) {
    for (const auto& [socket, number] : holder.found) {
      if (!waiting.isWanted(socket)) continue;
      const std::optional<std::pair<pid_t, Holder>> parent =
          parentHolding(process, socket, number, walking, parentsRead);
      const pid_t maker = parent ? parent->first : process;
      const Holder& held = parent ? parent->second : holder;
      const int at =
          parent ? std::ranges::find(held.found, socket, &std::pair<unsigned long, int>::first)->second : number;
      waiting.found(socket, found, [&] { return ClientProcess{maker, socket, at, held.places, held.sockets}; });
    }
  };
  std::vector<pid_t> larger;
  // A process that the system counts past a client's most is passed by unread; where it does not count, the first
  // descriptors past that most tell it.
  const auto holderUpToAClientsMost = [&](pid_t process, std::optional<int> walking) {
    if (descriptorsHeld(process).value_or(0) > kMostHeldByAClient) return Holder{.isLarger = true};
    return holderAmong(process, isWanted, walking, kMostHeldByAClient);
  };
  for (const LikelyClient& client : likely) {
    if (waiting.left() == 0) break;
    Holder holder = holderUpToAClientsMost(client.process, {});
    if (!holder.isLarger) {
      settleWhole(client.process, holder);
      continue;
    }
    for (const auto& [socket, number] : holdersAtPlaces(client, isWanted)) {
      waiting.found(socket, found, [&] {
        return ClientProcess{client.process, socket, number, placesTaken(client.places, number), {socket}, false};
      });
    }
    larger.push_back(client.process);
  }
  // One walk of every process for all the entries that are still to be found, passing by those that have not run
  // since the last walk read them, and reading afresh so many of the rest at most.
  bool isLeftForLater = false;
  const std::size_t likelyLarger = larger.size();
  if (waiting.left() > 0) {
    const std::uint64_t walk = ++walks;
    WalkedProcesses& walked = walkedProcesses();
    const std::unique_ptr<DIR, int (*)(DIR*)> processes(::opendir("/proc"), ::closedir);
    bool isEveryOneSeen = processes != nullptr;
    walking = processes ? std::optional(::dirfd(processes.get())) : std::nullopt;
    std::size_t reads = 0;
    const auto readAfresh = [&](pid_t process) {
      const std::optional<ProcessReading> reading = walked.readAfresh(
          process, [&](std::size_t& into) { return readingOf(process, walking, kMostHeldByAClient, into); }, reads);
      Holder holder = reading ? holderIn(*reading, isWanted) : Holder{};
      if (holder.isLarger) larger.push_back(process);
      settleWhole(process, holder);
    };
    std::vector<pid_t> toRead;
    for (const dirent* entry = nullptr; processes && (entry = ::readdir(processes.get()));) {
      if (waiting.left() == 0) {
        isEveryOneSeen = false;
        break;
      }
      const std::optional<pid_t> process = processNamed(entry->d_name);
      if (!process || std::ranges::find(likely, *process, &LikelyClient::process) != likely.end()) continue;
      const WalkedProcesses::Standing standing = walked.standingOf(*process, walk, isWanted);
      if (standing.isStill) {
        if (standing.holding) {
          Holder holder = holderIn(*standing.holding, isWanted);
          if (holder.isLarger) larger.push_back(*process);
          settleWhole(*process, holder);
        }
        continue;
      }
      // One that held more than a client when it was read and holds more still, as the size of its folder tells, is
      // passed by for the larger looks at once rather than in turns, which a crowd that keeps waking may put off.
      if (standing.wasLarger && descriptorsHeld(*process).value_or(0) > kMostHeldByAClient) {
        larger.push_back(*process);
        continue;
      }
      // One that ran since it was read is looked into at a few numbers first, as many as each process costs in
      // telling how much it ran, and read afresh at once where an entry's socket lies there.
      std::size_t looked = 0;
      const bool isLikely = holdsAtAny(*process, standing.likeliest, isWanted, looked);
      if (looked > 0) walked.addWalked(*process, looked);
      if (isLikely) {
        readAfresh(*process);
      } else {
        toRead.push_back(*process);
      }
    }
    // When the first and the last of the connections of the entries still to be found had been taken: of those taken
    // lately where any are, so that an entry that walks have long failed to find, as one whose client no walk may read,
    // does not set the order for those that came since.
    const auto now = std::chrono::steady_clock::now();
    std::optional<Taken> taken, takenLately;
    for (std::size_t entry = 0; entry < ends.size(); ++entry) {
      if (!sockets[entry]) continue;
      const auto at = ends[entry].takenAt;
      const auto widened = [at](const std::optional<Taken>& so) {
        return so ? Taken{std::min(so->first, at), std::max(so->last, at)} : Taken{at, at};
      };
      taken = widened(taken);
      if (at != std::chrono::steady_clock::time_point{} && now - at < kTakenLately) takenLately = widened(takenLately);
    }
    for (const pid_t process : walked.inTurns(toRead, takenLately.value_or(taken.value_or(Taken{})))) {
      if (waiting.left() == 0) break;
      if (reads >= kReadAfreshInAWalk) {
        isLeftForLater = true;
        break;
      }
      readAfresh(process);
    }
    if (isEveryOneSeen) walked.forgetAllBut(walk);
    // Those that the walk passed by are to be read whole the smallest first, so that a client's own process of more
    // than a client holds, as a test's is, waits for none larger than itself, however many a busy machine holds.
    std::vector<std::pair<std::size_t, pid_t>> bySize;
    for (auto at = larger.begin() + static_cast<std::ptrdiff_t>(likelyLarger); at != larger.end(); ++at) {
      bySize.emplace_back(descriptorsHeld(*at).value_or(std::numeric_limits<std::size_t>::max()), *at);
    }
    std::ranges::sort(bySize);
    larger.resize(likelyLarger);
    for (const auto& [held, process] : bySize) larger.push_back(process);
  }
  std::vector<ClientSearch> searches;
  for (std::size_t entry = 0; entry < ends.size(); ++entry) {
    ClientSearch& search =
        searches.emplace_back(ClientSearch{.socket = sockets[entry], .found = std::move(found[entry])});
    if (!search.found && search.socket) {
      search.larger = larger;
      search.isLeftForLater = isLeftForLater;
    }
  }
  return searches;
}

ClientSearch clientProcessAmongClients(const LoopbackEnds& ends, std::span<const LikelyClient> likely) {
  return std::move(clientProcessesAmongClients(std::span(&ends, 1), likely).front());
}

std::vector<std::optional<ClientProcess>> clientProcessesAmongLarger(std::span<const unsigned long> sockets,
                                                                     std::span<const pid_t> larger) {
  const std::vector<std::optional<unsigned long>> wanted(sockets.begin(), sockets.end());
  Waiting waiting(wanted);
  std::vector<std::optional<ClientProcess>> found(sockets.size());
  const IsWanted isWanted = [&](unsigned long socket) { return waiting.isWanted(socket); };
  for (const pid_t process : larger) {
    if (waiting.left() == 0) break;
    const Holder holder = holderAmong(process, isWanted);
    for (const auto& [socket, number] : holder.found) {
      waiting.found(socket, found, [&] {
        return ClientProcess{process, socket, number, holder.places, holder.sockets};
      });
    }
  }
  return found;
}

std::optional<ClientProcess> clientProcessAmongLarger(unsigned long socket, std::span<const pid_t> larger) {
  return std::move(clientProcessesAmongLarger(std::span(&socket, 1), larger).front());
}

// A walk that left processes to be read afresh in the next may have passed by the one that holds the connection, so
// it is walked again, as the server's looks do for an entry, and the larger processes that each walk passed by are
// read whole meanwhile, each once: a busy machine or a crowd that keeps waking delays the answer, for as long as
// `kWalkedAgainFor` at most, rather than make it absent.
std::optional<ClientProcess> clientProcessOf(const LoopbackEnds& ends, std::span<const pid_t> likely) {
  std::vector<LikelyClient> clients;
  for (const pid_t process : likely) clients.push_back({.process = process});
  std::set<pid_t> readWhole;
  for (const auto until = std::chrono::steady_clock::now() + kWalkedAgainFor;;) {
    ClientSearch search = clientProcessAmongClients(ends, clients);
    if (search.found || !search.socket) return std::move(search.found);
    std::vector<pid_t> unread;
    for (const pid_t process : search.larger) {
      if (readWhole.insert(process).second || !search.isLeftForLater) unread.push_back(process);
    }
    std::optional<ClientProcess> larger = clientProcessAmongLarger(*search.socket, unread);
    if (larger || !search.isLeftForLater || std::chrono::steady_clock::now() >= until) return larger;
  }
}

std::optional<unsigned long> clientSocketOf(const LoopbackEnds& ends) { return socketOf(ends); }

SocketAnswer clientSocketAtOnce(const LoopbackEnds& ends) {
  if (ends.client.port == 0) return {.isAnswered = true};
  const auto asked = socketByDiagnostics(ends, false);
  if (const auto* found = std::get_if<std::optional<unsigned long>>(&asked))
    return {.isAnswered = true, .socket = *found};
  return {};
}

std::optional<std::size_t> descriptorsHeld(pid_t process) {
  struct stat folder {};
  if (::stat(descriptorsOf(process).c_str(), &folder) != 0 || folder.st_size <= 0) return std::nullopt;
  return static_cast<std::size_t>(folder.st_size);
}

bool holdsClientEnd(const ClientProcess& client, const LoopbackEnds& other) {
  const std::optional<unsigned long> socket = socketOf(other);
  return socket && lookAtPlaces(client, *socket) == AtPlaces::kHeld;
}

std::optional<SocketEnd> socketEnd(std::string_view address, int port) {
  const std::string text(address);
  sockaddr_storage parsed{};
  if (auto& ipv4 = reinterpret_cast<sockaddr_in&>(parsed); inet_pton(AF_INET, text.c_str(), &ipv4.sin_addr) == 1) {
    ipv4.sin_family = AF_INET;
  } else if (auto& ipv6 = reinterpret_cast<sockaddr_in6&>(parsed);
             inet_pton(AF_INET6, text.c_str(), &ipv6.sin6_addr) == 1) {
    ipv6.sin6_family = AF_INET6;
  } else {
    return std::nullopt;
  }
  SocketEnd end = socketEndOf(parsed);
  end.port = port;
  return end;
}

LoopbackEnds endsOf(int socket) {
  sockaddr_storage peer{}, own{};
  socklen_t peerLength = sizeof peer, ownLength = sizeof own;
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 ||
      getsockname(socket, reinterpret_cast<sockaddr*>(&own), &ownLength) != 0) {
    return {};
  }
  return {socketEndOf(peer), socketEndOf(own), std::chrono::steady_clock::now()};
}

}  // namespace stockade::server
