#include "server/net/loopback_peers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <fmt/format.h>

namespace stockade::server {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kWordDigits = 8;

SocketEnd endOf(const sockaddr_storage& address) {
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

// The socket of the client's end, by the system's tables of TCP connections, where both of its ends are as given.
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
      if (inode != 0 && endIn(local) == ends.client && endIn(remote) == ends.server) return inode;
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
  if (one.client.port == 0 || other.client.port == 0) return false;
  const std::optional<unsigned long> first = inodeOf(one);
  const std::optional<unsigned long> second = inodeOf(other);
  if (!first || !second) return false;
  const std::array<std::string, 2> wanted{fmt::format("socket:[{}]", *first), fmt::format("socket:[{}]", *second)};
  std::error_code error;
  for (auto process = fs::directory_iterator("/proc", error); !error && process != fs::directory_iterator();
       process.increment(error)) {
    if (!isProcessFolder(process->path())) continue;
    std::array<bool, 2> holds{};
    std::error_code unreadable;  // Another user's process, or one that has just ended.
    for (auto file = fs::directory_iterator(process->path() / "fd", unreadable);
         !unreadable && file != fs::directory_iterator(); file.increment(unreadable)) {
      std::array<char, 64> target{};
      const ssize_t length = ::readlink(file->path().c_str(), target.data(), target.size());
      if (length <= 0) continue;
      const std::string_view link(target.data(), static_cast<std::size_t>(length));
      for (std::size_t index = 0; index < wanted.size(); ++index) holds[index] |= link == wanted[index];
      if (holds[0] && holds[1]) return true;
    }
  }
  return false;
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
  SocketEnd end = endOf(parsed);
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
  return {endOf(peer), endOf(own)};
}

}  // namespace stockade::server
