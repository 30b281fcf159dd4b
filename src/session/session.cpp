#include "session/session.h"

#include <array>
#include <utility>

#include "session/account/relogin.h"
#include "session/battle/campaign.h"
#include "session/net/gate.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/timers.h"
#include "session/village/wishes.h"
#include "session/vip/vip.h"

namespace stockade {
namespace {

void resetAllState() {
  detail::resetState(StateScope::kAccount);
  detail::resetState(StateScope::kPlayer);
  detail::resetState(StateScope::kRun);
}

}  // namespace

Session::Session() {
  resetAllState();
  for (Subscription& subscription : std::array{answerConnectionDialogs(), global::forgetPveProgressOfEachNewPlayer(),
                                               wishes::remindOfFreeWishes(), vip::watchTrialEnd()}) {
    wiring_.push_back(std::move(subscription));
  }
}

Session::~Session() {
  resmng::closeGs();
  resmng::closeGt();
  resetAllState();
}

void Session::update(double seconds) { timers::advance(seconds); }

}  // namespace stockade
