// State that the whole client shares. A feature declares its own, in its own header, and says how long it lasts:
//
//   inline auto& battlelog = perAccount<std::vector<battleRecord>>();
//   inline auto& friendList = perPlayer<std::vector<mineFriend>>();
//   inline bool& toOwnHome = perRun(false);
//
// A reset makes the value anew at the same address.
#pragma once

#include <functional>
#include <memory>

#include "foundation/listener.h"

namespace stockade {

enum class StateScope { kAccount, kPlayer, kRun };

namespace detail {

void addStateReset(StateScope scope, std::function<void()> reset);
void resetState(StateScope scope);

// Never freed, so that it may be used at any point of the program's exit.
template <class T>
T& makeState(StateScope scope, const auto&... initial) {
  T* value = new T(initial...);
  addStateReset(scope, [value, initial...] {
    std::destroy_at(value);
    std::construct_at(value, initial...);
  });
  return *value;
}

}  // namespace detail

// Lasts until the next login reply.
template <class T>
T& perAccount() {
  return detail::makeState<T>(StateScope::kAccount);
}
template <class T>
T& perAccount(const T& initial) {
  return detail::makeState<T>(StateScope::kAccount, initial);
}

// Lasts while one player plays on one server: a reconnection, which passes a new login reply, keeps it, and the
// login of another player, or of the same on another server, makes it anew.
template <class T>
T& perPlayer() {
  return detail::makeState<T>(StateScope::kPlayer);
}
template <class T>
T& perPlayer(const T& initial) {
  return detail::makeState<T>(StateScope::kPlayer, initial);
}

// Lasts as long as the Session.
template <class T>
T& perRun() {
  return detail::makeState<T>(StateScope::kRun);
}
template <class T>
T& perRun(const T& initial) {
  return detail::makeState<T>(StateScope::kRun, initial);
}

// For what a reset of values cannot do, such as registering a callback again.
class AccountResetListener {
 public:
  virtual ~AccountResetListener() = default;
  virtual void onAccountReset() = 0;
};

// Forgets what the previous player kept over reconnections. Runs when the role of another player, or of another
// server, arrives.
void cleanPlayerState();

}  // namespace stockade
