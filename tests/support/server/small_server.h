// A server of so few places that a test's own sockets fill it, with the honest player "annabel" and a crowd of
// accounts, crowd00, crowd01 and on, all of the password "secret"; and the raw connections that play on it.
#pragma once

#include <gmock/gmock.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "protocol/account/account_packets.h"
#include "server/local_server.h"
#include "tests/support/foundation/temp_folder.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {

class SmallServerTest : public testing::Test {
 protected:
  // `tune` changes the server's options further, as a test needs.
  void start(int places, int crowd, const std::function<void(ServerOptions&)>& tune = {}) {
    rlimit descriptors{};
    getrlimit(RLIMIT_NOFILE, &descriptors);
    descriptors.rlim_cur = descriptors.rlim_max;  // Both ends of each connection are in this process.
    setrlimit(RLIMIT_NOFILE, &descriptors);
    ServerOptions options = ServerOptions::quick(home.path());
    options.mostConnections = static_cast<std::size_t>(places);
    options.netClock = [this] { return netNow ? *netNow : std::chrono::steady_clock::now(); };
    if (tune) tune(options);
    server.emplace(options);
    server->addAccount("annabel", "secret", Preset::kStarter, "Ann");
    for (int member = 0; member < crowd; ++member) {
      server->addAccount(fmt::format("crowd{:02}", member), "secret", Preset::kStarter, "");
    }
  }
  RawClient from(std::uint32_t host) {
    return RawClient(
        server->port(), [this] { server->poll(); }, host);
  }
  // Logs in and enters an account that exists; false where the server ends the connection first.
  static bool enters(RawClient& client, const std::string& account) {
    return client.enterExisting(account, "secret", RawClient::Clock::now() + RawClient::kLongestWait) != 0;
  }
  static bool isServed(RawClient& client) {
    client.send(GetRoleRequest{});
    return client.await<GetRoleReply>().has_value();
  }

  TempFolder home;
  // Where set, the server's clock of connections stands here, and a test turns it by hand.
  std::optional<std::chrono::steady_clock::time_point> netNow;
  std::optional<LocalServer> server;
};

}  // namespace stockade::server
