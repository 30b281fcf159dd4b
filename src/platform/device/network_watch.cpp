#include "platform/device/network_watch.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>

#include "platform/storage/files.h"

namespace stockade {
namespace {

const std::filesystem::path kMachineLinks = "/sys/class/net";
// A link's files are a line or a few.
constexpr std::size_t kMostLinkFileBytes = 4096;
// The kernel's word of a change is a few hundred bytes a message.
constexpr std::size_t kMessageBuffer = 8192;

std::string linkFile(const std::filesystem::path& link, std::string_view name) {
  return readWholeFile(link / name, kMostLinkFileBytes).value_or("");
}

// Up, and with a carrier: a cable in, a wireless network joined, a modem's call made.
bool carries(const std::filesystem::path& link) {
  const std::string file = linkFile(link, "flags");
  std::string_view text = file;
  if (text.starts_with("0x")) text.remove_prefix(2);
  unsigned flags = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), flags, 16).ec != std::errc{}) return false;
  constexpr unsigned kCarrying = IFF_UP | IFF_RUNNING;
  return (flags & kCarrying) == kCarrying && (flags & IFF_LOOPBACK) == 0;
}

bool isModem(const std::filesystem::path& link) {
  const std::string uevent = "\n" + linkFile(link, "uevent");
  return uevent.find("\nDEVTYPE=wwan\n") != std::string::npos;
}

class DesktopNetworkWatch final : public NetworkWatch {
 public:
  DesktopNetworkWatch() : socket_(::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE)) {
    if (socket_ < 0) return;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(socket_);
      socket_ = -1;
    }
  }
  DesktopNetworkWatch(const DesktopNetworkWatch&) = delete;
  DesktopNetworkWatch& operator=(const DesktopNetworkWatch&) = delete;
  ~DesktopNetworkWatch() override {
    if (socket_ >= 0) ::close(socket_);
  }

  std::optional<NetworkStatus> poll() override {
    if (!heardOfAChange()) return std::nullopt;
    const NetworkStatus now = networkOfLinks(kMachineLinks);
    if (now == last_) return std::nullopt;
    last_ = now;
    return now;
  }

 private:
  // Reads all that the kernel has said since the last call. Word lost to a full buffer is a change all the same.
  bool heardOfAChange() const {
    if (socket_ < 0) return false;
    std::array<char, kMessageBuffer> buffer{};
    bool heard = false;
    for (;;) {
      const ssize_t read = ::recv(socket_, buffer.data(), buffer.size(), 0);
      if (read > 0 || (read < 0 && errno == ENOBUFS)) {
        heard = true;
      } else if (read == 0 || errno != EINTR) {
        return heard;
      }
    }
  }

  int socket_;
  // What the machine had when the game started, so that only a change is told.
  NetworkStatus last_ = networkOfLinks(kMachineLinks);
};

}  // namespace

NetworkStatus networkOfLinks(const std::filesystem::path& links) {
  bool modem = false;
  std::error_code error;
  for (std::filesystem::directory_iterator link(links, error), end; !error && link != end; link.increment(error)) {
    if (!carries(link->path())) continue;
    if (!isModem(link->path())) return NetworkStatus::Wifi;
    modem = true;
  }
  return modem ? NetworkStatus::Wwan : NetworkStatus::Offline;
}

std::shared_ptr<NetworkWatch> makeDesktopNetworkWatch() { return std::make_shared<DesktopNetworkWatch>(); }

}  // namespace stockade
