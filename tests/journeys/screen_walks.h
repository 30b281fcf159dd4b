// A fixture that plays the walks to every screen on a journey of its own, and fails the test at what goes wrong on the
// way.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/drive/journey.h"
#include "tools/drive/screen_walks.h"

namespace stockade::walking {

namespace detail {
// Stands before the walker among the bases, which needs the game.
struct WalkedJourney {
  explicit WalkedJourney(const GameOptions& options) : game(options) {}
  Journey game;
};
}  // namespace detail

class ScreenWalker : public detail::WalkedJourney, public Walker {
 public:
  explicit ScreenWalker(const GameOptions& options) : WalkedJourney(options), Walker(game, options.preset) {}

 protected:
  void miss(const std::string& what) override { ADD_FAILURE() << what; }
};

}  // namespace stockade::walking
