// Calling a control's stored callbacks.
#pragma once

namespace stockade {

// Calls a copy, since the callback may put another in its own place. Does nothing for an empty one.
template <typename Callback, typename... Args>
void callBack(Callback callback, const Args&... args) {
  if (callback) callback(args...);
}

}  // namespace stockade
