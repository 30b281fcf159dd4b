// A call upward that only one of several listeners may be able to serve.
#pragma once

#include <functional>

#include "foundation/listener.h"

namespace stockade {

// Calls `method` on every listener, and returns whether any of them answered true.
template <class Interface, class... Parameters>
bool anyListener(bool (Interface::*method)(Parameters...), const auto&... args) {
  bool answer = false;
  Listeners<Interface>::notify([&](Interface& listener) { answer |= std::invoke(method, listener, args...); });
  return answer;
}

}  // namespace stockade
