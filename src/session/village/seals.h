// The open seals of the redemption altar, whose bonuses apply all over the game.
#pragma once

#include <map>

#include "config/tables/vip.h"
#include "protocol/packet.h"
#include "session/state.h"

namespace stockade {

// The altar screen, and the HUD for its altar button.
class SealListener {
 public:
  virtual ~SealListener() = default;
  // The server has sent the times anew.
  virtual void onSealTimes() {}
  virtual void onSealOpened(int /*seal*/) {}
  // Their times follow in a packet of their own.
  virtual void onAllSealsOpened() {}
  // A second has been taken off an open seal; at 0 it has closed.
  virtual void onSealTick(int /*seal*/, int /*secondsLeft*/) {}
};

namespace seals {

// Seconds left, by seal.
inline auto& g_tOpenSealTime = perAccount<std::map<int, int>>();
// Uses made today, of the two seals that have a daily allowance.
inline auto& g_tOpenSealEffect = perAccount<std::map<int, int>>();

bool isOpen(int seal);
bool isAnyOpen();

// The gems that end a building's work now. An open seal makes its last hour free.
int finishNowPrice(double secondsLeft);

// The home HUD calls it once a second. Elsewhere the times stand still, and are asked for again at home.
void tickSecTimer();

// What the replies to opening one seal, or all of them, do: the tip of the result, the time of an opened seal, and a
// word to the altar when it is open.
void setOpenSealResult(int result, int seal, int secondsLeft);
void setOneKeyOpenSealResult(int result);

}  // namespace seals

namespace gamesvr {

Packet packAskSealInfo();
// `openKind` is a SealOpenKind.
Packet packOpenSeal(int seal, int openKind);
Packet packOneKeyOpenSeal(int openKind);

}  // namespace gamesvr
}  // namespace stockade
