// A Session on a scripted connection and a virtual clock. The test plays the server:
//
//   TestSession game;
//   game.logIn();
//   game.receive(UpdateGemPush{.total = 50});
//   EXPECT_THAT(game.takeSentIds(), IsEmpty());
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/diagnostics/script_error.h"
#include "foundation/listener.h"
#include "foundation/time/clock.h"
#include "protocol/wire.h"
#include "session/listeners/tips.h"
#include "session/session.h"
#include "tests/support/platform/test_platform.h"

namespace stockade {

// A missing text, or a script error that the test has not taken, fails the test when the session ends.
class TestSession : TipListener, DialogListener {
 public:
  static constexpr int kPlayerId = 7;

  // `overrides` are changes to settings.json, such as "channel=7".
  explicit TestSession(std::vector<std::string> overrides = {},
                       TestPlatform::Network network = TestPlatform::Network::Scripted);
  ~TestSession() override;

  // Lets the connection succeed, and opens one first if no request has.
  void connect();
  // Connects and plays the whole login of "Ann" at level 1 with 100 gems, up to the enter reply. What was sent and
  // shown on the way is forgotten.
  void logIn();

  // A packet from the server, through the socket and the dispatcher.
  void receive(const Packet& packet);
  template <PacketRecord Record>
  void receive(const Record& record) {
    receive(encode(record));
  }

  // Moves the clock and runs the timers, in one step.
  void advance(double seconds);

  // Each gives what has happened since its last call. The three ways to take requests share one list.
  std::vector<Packet> takeSent();
  std::vector<PacketId> takeSentIds();
  // Only the requests of that kind; the others are dropped.
  template <PacketRecord Record>
  std::vector<Record> takeSent() {
    std::vector<Record> records;
    for (const Packet& packet : takeSent()) {
      if (packet.id == Record::kId) records.push_back(decode<Record>(packet.body).value());
    }
    return records;
  }
  std::vector<std::string> takeTips() { return std::exchange(tips_, {}); }
  std::vector<std::string> takeErrors() { return std::exchange(errors_, {}); }
  std::vector<ConnectionDialog> takeDialogs() { return std::exchange(dialogs_, {}); }

  ScriptedSocket& socket() { return *platform.gameSocket; }

  VirtualClock clock;
  TestPlatform platform;
  Session session;

 private:
  void showColorTips(const std::string& text) override { tips_.push_back(text); }
  void showConnectionDialog(const ConnectionDialog& dialog) override { dialogs_.push_back(dialog); }

  std::vector<std::string> tips_;
  std::vector<ConnectionDialog> dialogs_;
  std::vector<std::string> errors_;
  ErrorHandler previousHandler_ = setErrorHandler([this](const std::string& error) { errors_.push_back(error); });
  Subscription tipSubscription_ = Listeners<TipListener>::add(*this);
  Subscription dialogSubscription_ = Listeners<DialogListener>::add(*this);
};

}  // namespace stockade
