// How the system's folder of a process's descriptors is named and read, and how a descriptor's link names a socket:
// shared by the walks of every process and the looks into one.
#pragma once

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include "server/net/process_texts.h"

namespace stockade::server {

// How many processes the walks have found holding an entry's connection, as a folder kept open for the looks is opened
// again after each.
inline std::atomic<std::uint64_t> processesFound = 0;

// "socket:[4026]", the link by which a descriptor names a socket.
inline ShortText linkTo(unsigned long socket) { return ShortText() << "socket:[" << socket << "]"; }

// "/proc/1234/fd", the folder of a process's descriptors.
inline ShortText descriptorsOf(pid_t process) {
  return ShortText() << "/proc/" << static_cast<unsigned long>(process) << "/fd";
}

// The socket that a descriptor's link names; absent where it names something else.
inline std::optional<unsigned long> socketIn(std::string_view link) {
  constexpr std::string_view kOpening = "socket:[";
  unsigned long socket = 0;
  if (!link.starts_with(kOpening) ||
      std::from_chars(link.data() + kOpening.size(), link.data() + link.size(), socket).ec != std::errc()) {
    return std::nullopt;
  }
  return socket;
}

// The descriptors of a process, read by their names in the folder that is open rather than by paths from the root,
// which an upload's check would otherwise spend most of its time walking. Another user's process, or one that has just
// ended, cannot be opened.
class DescriptorFolder {
 public:
  explicit DescriptorFolder(pid_t process) : folder_(::opendir(descriptorsOf(process).c_str()), ::closedir) {}

  bool isOpen() const { return folder_ != nullptr; }
  int number() const { return ::dirfd(folder_.get()); }

  // The link of the descriptor of that number; empty where it holds none.
  std::string_view linkOf(const char* number) {
    const ssize_t length = ::readlinkat(::dirfd(folder_.get()), number, target_.data(), target_.size());
    return length <= 0 ? std::string_view() : std::string_view(target_.data(), static_cast<std::size_t>(length));
  }
  std::string_view linkOf(int number) {
    std::array<char, 16> name{};
    std::to_chars(name.data(), name.data() + name.size() - 1, number);
    return linkOf(name.data());
  }

  // The number and link of each descriptor in turn, as long as `each` asks for more.
  void forEach(const std::function<bool(int, std::string_view)>& each) {
    while (const dirent* file = ::readdir(folder_.get())) {
      int number = 0;
      const std::string_view name(file->d_name);
      if (std::from_chars(name.data(), name.data() + name.size(), number).ptr != name.data() + name.size()) continue;
      const std::string_view link = linkOf(file->d_name);
      if (!link.empty() && !each(number, link)) return;
    }
  }

 private:
  std::unique_ptr<DIR, int (*)(DIR*)> folder_;
  std::array<char, 64> target_{};
};

}  // namespace stockade::server
