// The game holds the records of the players in play, not of every account that ever entered: rogue clients on raw
// sockets that make accounts by channel logins, enter once and go.
#include <fmt/format.h>

#include <map>
#include <string>
#include <vector>

#include "protocol/account/login_packets.h"
#include "server/player/player.h"
#include "tests/server/served_game.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

constexpr int kChannel = 1;

std::string channelAccount(const std::string& name) { return fmt::format("{}\n{}", kChannel, name); }

class HeldPlayers : public ServedGame {
 protected:
  RawClient connect() {
    return RawClient(server->port(), [this] { server->poll(); });
  }

  // A first login of a channel's player, which makes its account, and the entry of its new role; the player's id.
  int enterByChannel(RawClient& client, const std::string& name) {
    client.send(LoginRequest{.account = name, .platform = kChannel, .session = "token of " + name});
    client.send(CreateRoleRequest{});
    client.send(GetRoleRequest{});
    const int playerId = client.await<GetRoleReply>().value_or(GetRoleReply{}).playerId;
    client.send(EnterRequest{playerId});
    const auto entered = client.await<EnterReply>();
    return entered && entered->result == FLAG_ENTER_SUCC ? playerId : 0;
  }

  void awaitGone() {
    for (int turn = 0; turn < 1000 && server->connections() > 0; ++turn) server->poll(1);
  }
};

// Those who went are let go within a second and read again as they were let go, timers and all, before and after a
// restart; the online and the named, whom every ranking weighs, stay held.
TEST_F(HeldPlayers, ThoseWhoWentAreLetGoAndReadAgainAsTheyWere) {
  server->addAccount("ann", "secret", Preset::kStarter, "Ann");
  const std::size_t heldBefore = server->playersHeld();
  RawClient staying = connect();
  ASSERT_NE(enterByChannel(staying, "staying"), 0);
  constexpr int kVisitors = 40;
  for (int visitor = 0; visitor < kVisitors; ++visitor) {
    RawClient client = connect();
    ASSERT_NE(enterByChannel(client, fmt::format("visitor{:02}", visitor)), 0) << visitor;
  }
  awaitGone();
  game.clock.advance(1.5);
  std::map<std::string, Player> asLetGo;
  for (const int visitor : {0, 17, kVisitors - 1}) {
    const std::string account = channelAccount(fmt::format("visitor{:02}", visitor));
    asLetGo[account] = server->player(account);
  }
  EXPECT_GE(server->playersHeld(), heldBefore + kVisitors);
  server->poll();
  EXPECT_EQ(server->playersHeld(), heldBefore + 1);
  for (const auto& [account, player] : asLetGo) EXPECT_EQ(server->player(account), player) << account;

  staying = RawClient();
  restartServer();
  for (const auto& [account, player] : asLetGo) EXPECT_EQ(server->player(account), player) << account;
}

}  // namespace
}  // namespace stockade::server
