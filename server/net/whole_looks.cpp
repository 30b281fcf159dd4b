#include "server/net/whole_looks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "server/net/descriptor_folders.h"
#include "server/net/loopback_peers.h"
#include "server/net/process_texts.h"
#include "server/net/sockets.h"

namespace stockade::server {
namespace {

std::atomic<std::uint64_t> checked = 0;
std::atomic<std::uint64_t> wholeLooks = 0;

}  // namespace

DescriptorPlaces placesIn(HeldNumbers held) {
  std::ranges::sort(held);
  DescriptorPlaces places{.held = held.size()};
  std::size_t free = 0, sockets = 0, files = 0;
  for (const auto& [number, isSocket] : held) {
    if (isSocket && sockets < DescriptorPlaces::kMostSockets) {
      places.add(number, false);
      ++sockets;
    }
  }
  for (auto at = held.rbegin(); at != held.rend() && files < DescriptorPlaces::kMostLatest; ++at) {
    if (!at->second) {
      places.add(at->first, false);
      ++files;
    }
  }
  int next = 0;
  for (auto at = held.begin(); free < DescriptorPlaces::kMostFree; ++next) {
    while (at != held.end() && at->first < next) ++at;
    if (at == held.end() || at->first != next) {
      places.add(next, true);
      ++free;
    }
  }
  return places;
}

void DescriptorPlaces::add(int number, bool free) {
  std::size_t at = count++;
  for (; at > 0 && numbers.at(at - 1) > number; --at) {
    numbers.at(at) = numbers.at(at - 1);
    isFree[at] = isFree[at - 1];
  }
  numbers.at(at) = number;
  isFree[at] = free;
}

DescriptorPlaces placesTaken(const DescriptorPlaces& places, int number) {
  const std::span<const int> all = places.all();
  const auto taken = std::ranges::find(all, number);
  if (taken == all.end() || !places.isFree[static_cast<std::size_t>(taken - all.begin())]) return places;
  DescriptorPlaces left{.held = places.held + 1};
  int highestFree = number;
  for (std::size_t at = 0; at < all.size(); ++at) {
    if (places.isFree[at]) highestFree = std::max(highestFree, all[at]);
    if (all[at] != number) left.add(all[at], places.isFree[at]);
  }
  int next = highestFree + 1;
  while (std::ranges::find(all, next) != all.end()) ++next;  // A socket or file held there.
  left.add(next, true);
  return left;
}

DescriptorPlaces placesFreed(const DescriptorPlaces& places, int number) {
  const std::span<const int> all = places.all();
  int highestFree = -1;
  for (std::size_t at = 0; at < all.size(); ++at) {
    if (places.isFree[at]) highestFree = std::max(highestFree, all[at]);
    if (all[at] == number && places.isFree[at]) return places;
  }
  if (number < 0 || number >= highestFree) return places;
  DescriptorPlaces left{.held = places.held > 0 ? places.held - 1 : 0};
  for (std::size_t at = 0; at < all.size(); ++at) {
    if (all[at] != number && all[at] != highestFree) left.add(all[at], places.isFree[at]);
  }
  left.add(number, true);
  return left;
}

namespace {

// The folders of the descriptors of the processes that this thread's checks looked into lately, kept open for the
// next, as the checks of a crowd's uploads name the players of many processes in turn and opening a folder by its path
// costs as much as reading three or four of its links. The links are read afresh at each check. A kept folder stays
// that of the process that it was opened for, whose links read as none once it has ended, even where another has taken
// its number since: so they are all opened again after each process found, as the one found may have that number now.
// So many are kept at most, the one used longest ago giving way, so that the looks of a thread hold no more.
constexpr std::size_t kFoldersKept = 128;

const Descriptor& folderOfDescriptors(pid_t process) {
  struct Kept {
    pid_t process = 0;
    std::uint64_t usedAt = 0;
    Descriptor folder;
  };
  thread_local std::vector<Kept> kept;
  thread_local std::uint64_t keptAfter = 0;  // Of the processes found.
  thread_local std::uint64_t uses = 0;
  const std::uint64_t found = processesFound.load(std::memory_order_acquire);
  if (keptAfter != found || kept.capacity() < kFoldersKept) {
    kept.clear();
    kept.reserve(kFoldersKept);  // So that no folder handed out moves.
    keptAfter = found;
  }
  ++uses;
  if (const auto same = std::ranges::find(kept, process, &Kept::process); same != kept.end() && same->folder) {
    same->usedAt = uses;
    return same->folder;
  }
  Descriptor opened(::open(descriptorsOf(process).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  auto at = std::ranges::find(kept, process, &Kept::process);
  if (at == kept.end() && kept.size() < kFoldersKept) {
    at = kept.emplace(kept.end());
  } else if (at == kept.end()) {
    at = std::ranges::min_element(kept, {}, &Kept::usedAt);
  }
  *at = {process, uses, std::move(opened)};
  return at->folder;
}

}  // namespace

namespace {

// Where a descriptor's link may name a socket: a socket is open for reading and writing alike, and the link's mode
// tells how its descriptor is open, so a file opened for one of them alone is no socket and its link's text need not be
// read. The mode is had by the link's own stat, which follows nothing and costs about half of reading the text.
enum class Held { kNone, kOther, kMayBeSocket };
Held heldAt(int folder, const char* number) {
  struct stat link {};
  if (::fstatat(folder, number, &link, AT_SYMLINK_NOFOLLOW) != 0) return Held::kNone;
  constexpr mode_t kReadAndWrite = S_IRUSR | S_IWUSR;
  return (link.st_mode & kReadAndWrite) == kReadAndWrite ? Held::kMayBeSocket : Held::kOther;
}

// A client's descriptors lie at the lowest numbers, with few free among them, so a look counts them, as the folder's
// size tells without reading any, and reads them by number from 0, without listing the folder, which costs nearly
// as much as reading them. So many free numbers at most are tried before the folder is listed for the rest.
constexpr int kMostFreeTriedByNumber = 8;

}  // namespace

// Each descriptor is known by its link's text, which names a socket and its number, where its mode does not tell it is
// none. The link is read, not followed: following it would ask the file's own file system, which a client's process may
// serve itself and stall. The descriptors are read by number where the process's are packed low, as a client's are,
// and else listed from the folder that this thread keeps open (in this process, as in tests, that folder is one of
// them).
std::optional<WholeLook> lookWholly(pid_t process) {
  const Descriptor& folder = folderOfDescriptors(process);
  if (!folder || ::lseek(folder.number(), 0, SEEK_SET) != 0) return std::nullopt;
  wholeLooks += 1;
  HeldNumbers held;
  std::vector<unsigned long> sockets;
  std::array<char, 64> target{};
  const auto read = [&](int number, const char* name) {
    checked += 1;
    const Held kind = heldAt(folder.number(), name);
    if (kind == Held::kOther) held.emplace_back(number, false);
    if (kind != Held::kMayBeSocket) return kind != Held::kNone;
    const ssize_t length = ::readlinkat(folder.number(), name, target.data(), target.size());
    if (length <= 0) return false;  // Let go of since.
    const std::optional<unsigned long> socket =
        socketIn(std::string_view(target.data(), static_cast<std::size_t>(length)));
    held.emplace_back(number, socket.has_value());
    if (socket) sockets.push_back(*socket);
    return true;
  };
  // Counted again each time that many have been read, as one opened meanwhile at a number already passed would
  // otherwise end the reading short of the highest.
  const auto countNow = [&] {
    struct stat counted {};
    return ::fstat(folder.number(), &counted) == 0 ? counted.st_size : 0;
  };
  auto count = countNow();
  int tried = -1;  // The numbers read so far, from 0, which the listing passes by.
  for (int free = 0; count > 0 && std::cmp_less(held.size(), count) && free <= kMostFreeTriedByNumber;) {
    std::array<char, 16> name{};
    std::to_chars(name.data(), name.data() + name.size() - 1, ++tried);
    if (!read(tried, name.data())) ++free;
    if (std::cmp_greater_equal(held.size(), count)) count = countNow();
  }
  // The rest are listed from the number past the last read: one opened and one let go of while they were read leave
  // the count as it was, so the count alone may end the reading short of one held all the while. A listing's offset is
  // a descriptor's number past the folder's two entries of its own, and where the folder is past seeking it is listed
  // from its start.
  const off_t past = static_cast<off_t>(tried) + 3;
  if (::lseek(folder.number(), past, SEEK_SET) != past) ::lseek(folder.number(), 0, SEEK_SET);
  alignas(8) std::array<char, 16 << 10> listed{};
  for (long length; (length = ::syscall(SYS_getdents64, folder.number(), listed.data(), listed.size())) > 0;) {
    for (long at = 0; at < length;) {
      const auto* entry = reinterpret_cast<const dirent64*>(listed.data() + at);
      at += entry->d_reclen;
      const std::string_view name(entry->d_name);
      int number = 0;
      if (std::from_chars(name.data(), name.data() + name.size(), number).ptr != name.data() + name.size() ||
          number <= tried) {
        continue;
      }
      read(number, entry->d_name);
    }
  }
  WholeLook look;
  look.places = placesIn(std::move(held));
  look.sockets = {sockets.begin(), sockets.end()};
  return look;
}

namespace {

// The numbers just past the highest free place of a process of a client's size that holds more descriptors now than
// at its last look whole, as many as it has opened since and `DescriptorPlaces::kMostFree` at most, none of them a
// place: a client that opens a few files before it connects, as it does to read the photo that it uploads, gives the
// connection the next free number past those files, which lies there. Where it holds no more, or more than a client
// does, there are none, and the count is not asked.
struct PastPlaces {
  std::array<int, DescriptorPlaces::kMostFree> numbers{};
  std::size_t count = 0;

  const int* begin() const { return numbers.data(); }
  const int* end() const { return numbers.data() + count; }
};
PastPlaces pastFreePlaces(int folder, const DescriptorPlaces& places) {
  PastPlaces past;
  struct stat counted {};
  if (places.held > kMostHeldByAClient || ::fstat(folder, &counted) != 0 || counted.st_size <= 0 ||
      std::cmp_less_equal(counted.st_size, places.held)) {
    return past;
  }
  const std::span<const int> all = places.all();
  int highestFree = -1;
  for (std::size_t at = 0; at < all.size(); ++at) {
    if (places.isFree[at]) highestFree = std::max(highestFree, all[at]);
  }
  const std::size_t opened = static_cast<std::size_t>(counted.st_size) - places.held;
  for (int number = highestFree + 1; past.count < std::min(opened, past.numbers.size()); ++number) {
    if (std::ranges::find(all, number) == all.end()) past.numbers.at(past.count++) = number;
  }
  return past;
}

}  // namespace

// The end by which the process was found is read only where the socket lies at a place, as a socket that lies
// nowhere there is refused whether or not the process is still there.
AtPlaces lookAtPlaces(const ClientProcess& client, unsigned long socket) {
  const Descriptor& folder = folderOfDescriptors(client.process);
  if (!folder) return AtPlaces::kGone;
  std::array<char, 64> target{};
  const auto linkOf = [&](int number) {
    checked += 1;
    std::array<char, 16> name{};
    std::to_chars(name.data(), name.data() + name.size() - 1, number);
    const ssize_t length = ::readlinkat(folder.number(), name.data(), target.data(), target.size());
    return length <= 0 ? std::string_view() : std::string_view(target.data(), static_cast<std::size_t>(length));
  };
  const ShortText wanted = linkTo(socket);
  const std::span<const int> places = client.places.all();
  const bool isAtPlace = std::ranges::any_of(places, [&](int number) { return linkOf(number) == wanted.view(); }) ||
                         std::ranges::any_of(pastFreePlaces(folder.number(), client.places),
                                             [&](int number) { return linkOf(number) == wanted.view(); });
  if (!isAtPlace) return AtPlaces::kElsewhere;
  return linkOf(client.descriptor) == linkTo(client.socket).view() ? AtPlaces::kHeld : AtPlaces::kGone;
}

bool stillHolds(const ClientProcess& client) {
  DescriptorFolder folder(client.process);
  checked += 1;
  return folder.isOpen() && folder.linkOf(client.descriptor) == linkTo(client.socket).view();
}

std::uint64_t descriptorsChecked() { return checked; }
std::uint64_t processesReadWhole() { return wholeLooks; }

}  // namespace stockade::server
