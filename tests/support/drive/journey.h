// The whole game for a test: the real client, played by touches against its local server. See docs/journeys.md.
//
//   Journey game({.preset = Preset::kLate});
//   game.login();
//   game.tap(text("shop"));
//   game.waitFor("shop/army.png");
#pragma once

#include <cstdint>
#include <string_view>

#include "config/text.h"
#include "server/player/player.h"
#include "tests/support/foundation/captured_log.h"
#include "tools/drive/game_driver.h"
#include "tools/sight/sight.h"

namespace stockade {

using server::Preset;

namespace detail {
// Stands before the game among the bases, so that it hears the start-up too.
struct JourneyLog {
  JourneyLog() { takeMissing(); }
  CapturedLog log;
};
}  // namespace detail

// A script error fails the test at once. So does, at the end, a missing text, picture or sound, and a request that the
// server refused unless the test took it with `server().takeRefusals()` or the soak met it and it was told. The log is
// printed only after a failure.
class Journey : public detail::JourneyLog, public GameDriver {
 public:
  explicit Journey(GameOptions options = {});
  ~Journey();

  // The logged-in player as the server has it. The client learns of an edit with its next village.
  server::Player serverPlayer() const { return server().player(account()); }
  void editPlayer(const std::function<void(server::Player&)>& change) const { server().edit(account(), change); }

  // Restarts the client and logs the same account in: what shows then is what was stored.
  void comeBack(const std::string& name = "tester");

  // The monkey's touches may be turned down as a player's are, with an answer that tells why: those refusals are taken,
  // and any other stays for the end.
  void soak(std::uint32_t seed, int count);

  // Whether STOCKADE_SHOTS names a folder for the pictures that journeys leave of what they pass.
  static bool keepsShots();
  // Leaves a picture of the board there as NAME_en.png, or NAME_vi.png in the regional edition; nothing without one.
  void keepShot(std::string_view name);

 private:
  bool regional_;
};

}  // namespace stockade
