// How the machine reaches the network, and word of each change, which the bridge passes on as the network status.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/device/bridge.h"

namespace stockade {

// As it stands it tells of no change.
class NetworkWatch {
 public:
  virtual ~NetworkWatch() = default;

  // The network that the machine has come to since the last call, when it differs from the one before. It never waits.
  virtual std::optional<NetworkStatus> poll() { return std::nullopt; }
};

// The network that the links in `links`, a folder laid out as the kernel's list of network links, give: wifi while a
// link other than the loopback and a modem's is up, the mobile network while only a modem's is, and offline while none
// is. A wired link counts as wifi: the device's three kinds have none of its own, and like wifi it is not paid by the
// byte.
NetworkStatus networkOfLinks(const std::filesystem::path& links);

// Reads the machine's links again whenever the kernel reports that a link or an address has changed.
std::shared_ptr<NetworkWatch> makeDesktopNetworkWatch();

}  // namespace stockade
