// Visiting friends one after the other.
#pragma once

#include <optional>

namespace stockade::visits {

// Whom the button for the next friend leads to; absent without friends. An old list is asked for again, for next time.
std::optional<int> nextFriend();

}  // namespace stockade::visits
