// The real session against the real server, over a socket, on a virtual clock.
#pragma once

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "logic/battle/report_sink.h"
#include "protocol/packet.h"
#include "server/local_server.h"
#include "server/player/player.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/session/test_session.h"

namespace stockade::server {

class RawClient;

// Keeps what the client would report at the end of a raid: its result and its whole log.
class KeptReports final : public BattleReportSink {
 public:
  void sendResult(const BattleSummary& summary) override { result = summary; }
  void sendCheck(std::vector<replayAction> sent) override { log = std::move(sent); }
  BattleSummary result;
  std::vector<replayAction> log;
};

// Signs a battle's result and logs as the client does, with the keys of the settings.
BattleSigner signerOf(const std::string& sign);

// A refusal that the test has not taken fails it.
class ServedGame : public testing::Test {
 protected:
  ServedGame() { restartServer(); }
  ~ServedGame() override;

  void restartServer();
  // Logs in as the loading scene does, and returns the result of the login or the enter request that ended it.
  int logIn(const std::string& account, const std::string& password = "secret");
  // Makes the account "ann" and logs in.
  void begin(
      Preset preset, const std::function<void(Player&)>& change = [](Player&) {});

  void send(const auto& request) {
    resmng::sendGsData(request);
    settle();
  }
  void settle();
  // Sends a request that the server must refuse without changing the player.
  void expectRefused(const Packet& request);
  void expectRefused(const PacketRecord auto& request) { expectRefused(encode(request)); }
  // Asks for the own village again.
  void comeHome();
  // Fights the battle that the server last handed out, as the client reports it: with the whole army dropped at one
  // spot on the edge, a troop every two frames, or with a single troop in a far corner.
  BattleOutcome fightHandedOut(bool withWholeArmy = true);

  // Writes what the system takes of the bytes, the server reading meanwhile, until all is written or the connection
  // has ended.
  void write(RawClient& client, WireView bytes);

  // The player that the client plays: "ann", which `begin` keeps in the store as an account made before the
  // registration form's lengths, or a newcomer that a test registers under a name that the form takes.
  Player ann() { return server->player(annsAccount); }
  std::string annsAccount = "ann";
  // Of the village that the client was last sent.
  static const objData& shown(int id);
  static const objData& shownOfType(int subType);
  static int shownAmount(CostType resource);

  CapturedLog log;
  TempFolder home;
  TestSession game{{}, TestPlatform::Network::Real};
  FakeScenes scenes;
  std::optional<LocalServer> server;
};

}  // namespace stockade::server
