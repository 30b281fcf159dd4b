/*
 * Decides whether two TCP connections have their client ends in one process, by going from ports
 * to socket inodes to open descriptors. Each pair of ports is looked up in the kernel's TCP tables
 * for the inode of the client's socket, then the descriptors of each process under /proc are
 * searched for both inodes. Whatever cannot be found or read counts as no match, so doubt gives
 * false.
 */
#include "server/http/loopback_peers.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <fmt/format.h>

namespace stockade::server {
namespace {

namespace fs = std::filesystem;

// "0100007F:1F90" names 127.0.0.1, port 8080.
int portIn(const std::string& address) {
  const std::size_t colon = address.rfind(':');
  if (colon == std::string::npos) return -1;
  try {
    // Base 16, as the table writes ports: "1F90" gives 8080. Text that is no number throws, and
    // the -1 returned then equals no real port.
    return std::stoi(address.substr(colon + 1), nullptr, 16);
  } catch (const std::exception&) {
    return -1;
  }
}

// The socket of the client's end, by the system's tables of TCP connections.
std::optional<unsigned long> inodeOf(const LoopbackEnds& ends) {
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream lines(table);
    std::string line;
    std::getline(lines, line);  // The heading.
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, skipped;
      unsigned long inode = 0;
      fields >> slot >> local >> remote;
      for (int field = 0; field < 6; ++field) fields >> skipped;  // State, queues, timer, retries, owner, time-out.
      fields >> inode;
      // Each loopback connection has a row for either end; the client's has its own port as local,
      // so 50000 to 8080 is the row with :C350 then :1F90. Inode 0 marks a socket that no process
      // holds any longer, or a row that did not parse.
      if (inode != 0 && portIn(local) == ends.clientPort && portIn(remote) == ends.serverPort) return inode;
    }
  }
  return std::nullopt;
}

bool isProcessFolder(const fs::path& path) {
  const std::string name = path.filename().string();
  return !name.empty() && std::ranges::all_of(name, [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

bool isOneProcessBehind(const LoopbackEnds& one, const LoopbackEnds& other) {
  const std::optional<unsigned long> first = inodeOf(one);
  const std::optional<unsigned long> second = inodeOf(other);
  if (!first || !second) return false;
  const std::array<std::string, 2> wanted{fmt::format("socket:[{}]", *first), fmt::format("socket:[{}]", *second)};
  std::error_code error;
  for (auto process = fs::directory_iterator("/proc", error); !error && process != fs::directory_iterator();
       process.increment(error)) {
    if (!isProcessFolder(process->path())) continue;
    // Fresh for each process, so that two processes holding one socket each are not taken for one
    // holding both.
    std::array<bool, 2> holds{};
    std::error_code unreadable;  // Another user's process, or one that has just ended.
    for (auto file = fs::directory_iterator(process->path() / "fd", unreadable);
         !unreadable && file != fs::directory_iterator(); file.increment(unreadable)) {
      std::array<char, 64> target{};
      const ssize_t length = ::readlink(file->path().c_str(), target.data(), target.size());
      if (length <= 0) continue;
      // readlink writes no terminating null, so the length bounds the text.
      const std::string_view link(target.data(), static_cast<std::size_t>(length));
      for (std::size_t index = 0; index < wanted.size(); ++index) holds[index] |= link == wanted[index];
      if (holds[0] && holds[1]) return true;
    }
  }
  return false;
}

int peerPortOf(int socket) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  return 0;
}

}  // namespace stockade::server
