#include "tests/support/drive/journey.h"

#include <gmock/gmock.h>

#include <iostream>

namespace stockade {

Journey::Journey(GameOptions options) : GameDriver(std::move(options)) {}

Journey::~Journey() {
  EXPECT_THAT(takeMissing(), testing::IsEmpty()) << "missing texts, pictures or sounds";
  if (hasServer()) {
    // A login tries to register first.
    EXPECT_THAT(server().takeRefusals(), testing::Each(testing::EndsWith("the account exists")))
        << "requests that the server refused";
  }
  if (std::uncaught_exceptions() > 0 || testing::Test::HasFailure()) std::cerr << log.text() << '\n';
}

void Journey::comeBack(const std::string& name) {
  restartClient();
  login(name);
}

}  // namespace stockade
