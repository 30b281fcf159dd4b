// A Platform in a temporary home, whose sockets, HTTP and desktop the test plays itself.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/message_push.h"
#include "platform/device/network_watch.h"
#include "platform/net/client_socket.h"
#include "platform/net/http.h"
#include "platform/platform.h"
#include "platform/storage/credentials.h"
#include "tests/support/foundation/temp_folder.h"

namespace stockade {

class ScriptedSocket final : public ClientSocket {
 public:
  void init(const std::string& address, int port) override;
  void sendbuff(std::span<const std::uint8_t> payload) override;
  void closesocket() override { open = connected = false; }
  void poll() override {}
  bool busy() const override { return false; }

  // Delivers an event at once, unless the socket is closed.
  void emit(SocketEvent::Type type, std::vector<std::uint8_t> payload = {});

  std::vector<std::string> attempts;  // Each as "address:port".
  std::vector<std::vector<std::uint8_t>> sent;
  bool open = false;
  bool connected = false;
};

class ScriptedHttp final : public HttpClient {
 public:
  struct Exchange {
    HttpRequest request;
    Done done;
  };

  void send(HttpRequest request, Done done) override { waiting.push_back({std::move(request), std::move(done)}); }
  void poll() override {}
  bool busy() const override { return false; }

  // Answers the oldest waiting request at once, and returns it.
  HttpRequest answer(std::string body, int status = 200);

  std::deque<Exchange> waiting;
};

class RecordingNotifier final : public Notifier {
 public:
  void show(const std::string& text) override { shown.push_back(text); }

  std::vector<std::string> shown;
};

// Tells the change that the test has put in `next`, once.
class ScriptedNetworkWatch final : public NetworkWatch {
 public:
  std::optional<NetworkStatus> poll() override { return std::exchange(next, std::nullopt); }

  std::optional<NetworkStatus> next;
};

class TestPlatform {
 public:
  enum class Network { Scripted, Real };

  // `overrides` are changes to settings.json, such as "channel=7".
  explicit TestPlatform(std::vector<std::string> overrides = {}, Network network = Network::Scripted);

  Platform* operator->() { return &*platform_; }

  // Ends the run and begins the next one, with the same home and keyring.
  void restart();

  // Polls until `condition` holds; fails the test after ten seconds of real time.
  void pollUntil(const std::function<bool()>& condition);
  void pollUntilIdle();

  TempFolder home;
  std::shared_ptr<ScriptedSocket> gameSocket;
  std::shared_ptr<ScriptedSocket> gateSocket;
  std::shared_ptr<ScriptedHttp> http;
  std::shared_ptr<CredentialStore> keyring = std::make_shared<CredentialStore>();
  std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>();
  std::shared_ptr<ScriptedNetworkWatch> network = std::make_shared<ScriptedNetworkWatch>();

 private:
  Settings settings_;
  Network network_;
  std::optional<Platform> platform_;
};

}  // namespace stockade
