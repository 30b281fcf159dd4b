/*
 * Draws the time of the next talk on first reading and holds it until SetDlgRandomTime draws
 * another.
 */
#include "village/presentation/talk_window.h"

#include "foundation/random.h"
#include "foundation/time/clock.h"
#include "session/village/home.h"

namespace stockade {
namespace {

constexpr int kShortestWait = 5;
constexpr int kLongestWait = 10;

}  // namespace

std::int64_t TalkWindow::GetDlgRandomTime() {
  if (!g_nTime) SetDlgRandomTime();
  return *g_nTime;
}

void TalkWindow::SetDlgRandomTime() {
  // From a base of 0, a draw of 7 gives second 7 of the epoch.
  g_nTime = (global::homeData.isOther ? 0 : gameClock().now()) + sharedRandom().between(kShortestWait, kLongestWait);
  g_nLeftTalk = GetTotalTalk();
}

}  // namespace stockade
