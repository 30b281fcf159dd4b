/*
 * Adds to the game driver what a test needs around it: checks when the journey ends, a restart
 * with a login, a soak that takes the told refusals, and pictures on request.
 */
#include "tests/support/drive/journey.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace stockade {

Journey::Journey(GameOptions options) : GameDriver(options), regional_(options.regional) {}

Journey::~Journey() {
  EXPECT_THAT(takeMissing(), testing::IsEmpty()) << "missing texts, pictures or sounds";
  if (hasServer()) {
    // A login tries to register first.
    EXPECT_THAT(server().takeRefusals(), testing::Each(testing::EndsWith("the account exists")))
        << "requests that the server refused";
  }
  // Comes last so that failures of the checks above print the log too. An exception still in
  // flight is asked for separately, as it may not yet count as a failure.
  if (std::uncaught_exceptions() > 0 || testing::Test::HasFailure()) std::cerr << log.text() << '\n';
}

void Journey::comeBack(const std::string& name) {
  restartClient();
  login(name);
}

void Journey::soak(std::uint32_t seed, int count) {
  const auto takeTold = [&] {
    if (hasServer()) server().takeRefusals(server::RefusalKind::kTold);
  };
  try {
    GameDriver::soak(seed, count);
  } catch (...) {
    // Otherwise the destructor would report these refusals on top of the error that ended the
    // soak.
    takeTold();
    throw;
  }
  takeTold();
}

bool Journey::keepsShots() { return std::getenv("STOCKADE_SHOTS") != nullptr; }

void Journey::keepShot(std::string_view name) {
  if (const char* folder = std::getenv("STOCKADE_SHOTS")) {
    shot(std::filesystem::path(folder) / fmt::format("{}_{}.png", name, regional_ ? "vi" : "en"));
  }
}

}  // namespace stockade
