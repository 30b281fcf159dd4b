// Everything that the game needs from the machine, except the window. The accessors in the other headers of this
// layer (`settings()`, `preferences()`, `Version2::getVersionInstance()` ...) lead to the one living Platform.
#pragma once

#include <functional>
#include <memory>

#include "platform/settings.h"

namespace stockade {

class ClientSocket;
class CredentialStore;
class FileChooser;
class HttpClient;
class NetworkWatch;
class Notifier;

// The parts that reach outside the process. One that is left empty gets its harmless form: real sockets and HTTP,
// but a password kept in memory, notifications that show nowhere, no file chooser and a network that never changes.
struct Devices {
  std::shared_ptr<ClientSocket> gameSocket;
  std::shared_ptr<ClientSocket> gateSocket;
  std::shared_ptr<HttpClient> http;
  std::shared_ptr<CredentialStore> credentials;
  std::shared_ptr<Notifier> notifier;
  std::shared_ptr<FileChooser> fileChooser;
  std::shared_ptr<CredentialStore> channelCredentials;
  std::shared_ptr<NetworkWatch> network;
};

// The user's keyring, notifications, file chooser and the machine's network. For the real client only, never for tests
// or the driver.
Devices desktopDevices(const Settings& settings);

// One may live at a time. It also puts the settings' platform facts in force.
class Platform {
 public:
  explicit Platform(Settings settings, Devices devices = {});
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;
  ~Platform();

  // Runs, each under `guarded`, the callbacks of all that has happened. Call it between frames; it never waits.
  void poll();

  // Whether a connection attempt, a write, a request or a callback is still under way. What waits only for the
  // game's clock does not count.
  bool busy() const;

  // For tests that flip a switch.
  Settings& mutableSettings();

  struct Parts;

 private:
  std::unique_ptr<Parts> parts_;
};

// Runs `callback` in the next poll.
void postToNextPoll(std::function<void()> callback);

}  // namespace stockade
