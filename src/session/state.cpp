#include "session/state.h"

#include <map>
#include <utility>
#include <vector>

namespace stockade::detail {
namespace {

using ResetList = std::vector<std::function<void()>>;

// State is declared while the program starts, in no known order, so the lists are made on first use.
ResetList& resetsOf(StateScope scope) {
  static auto& lists = *new std::map<StateScope, ResetList>;
  return lists[scope];
}

}  // namespace

void addStateReset(StateScope scope, std::function<void()> reset) { resetsOf(scope).push_back(std::move(reset)); }

void resetState(StateScope scope) {
  for (const auto& reset : resetsOf(scope)) reset();
}

}  // namespace stockade::detail

namespace stockade {

void cleanPlayerState() { detail::resetState(StateScope::kPlayer); }

}  // namespace stockade
