/*
 * Exercises listeners registered by type, callbacks tied to a Lifetime, and assertions caught by
 * guarded(). Registrations are kept per listener type, not per test, so each test holds its
 * Subscriptions as locals and leaves none behind for the next.
 */
#include "foundation/listener.h"

#include <gtest/gtest.h>

#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

struct Bell {
  std::function<void()> onRing;
  int answer = 0;

  void ring() { onRing(); }
  int ask(int bonus) const { return answer + bonus; }
};

TEST(Listeners, OneThatLeavesDuringANotificationIsNotCalled) {
  Subscription second;
  Bell leaver{[] { FAIL() << "called after leaving"; }};
  // Added first and called first, this ends the other's subscription while the notification is
  // still under way.
  Bell remover{[&] { second.reset(); }};
  const Subscription first = Listeners<Bell>::add(remover);
  second = Listeners<Bell>::add(leaver);
  Listeners<Bell>::notify(&Bell::ring);
}

TEST(Listeners, TheNewestAnswersAndAnOlderOneLeavingKeepsIt) {
  EXPECT_EQ(Listeners<Bell>::ask(-1, &Bell::ask, 10), -1);
  Bell older{.answer = 1};
  Bell newer{.answer = 2};
  Subscription first = Listeners<Bell>::add(older);
  const Subscription second = Listeners<Bell>::add(newer);
  first.reset();
  // The newest gives 2 + 10 = 12; the older would have given 11, and -1 would mean that nobody was
  // left.
  EXPECT_EQ(Listeners<Bell>::ask(-1, &Bell::ask, 10), 12);
}

TEST(Lifetime, AGuardedCallbackEndsWithItsOwner) {
  int sum = 0;
  Lifetime lifetime;
  const std::function<void(int)> add = lifetime.guard([&](int amount) { sum += amount; });
  add(1);
  lifetime.end();
  // The ended guard swallows this call, so sum stays 1 instead of becoming 3.
  add(2);
  EXPECT_EQ(sum, 1);
}

TEST(Guarded, HandsAFailedAssertionToTheErrorHandler) {
  std::string reported;
  const ErrorHandler before = setErrorHandler([&](const std::string& message) { reported = message; });
  EXPECT_FALSE(guarded([] { require(false, "no row {} in {}", 7, "buildings"); }));
  // The handler captures a local by reference, so the former one must be back before the test
  // returns.
  setErrorHandler(before);
  EXPECT_EQ(reported, "no row 7 in buildings");
}

}  // namespace
}  // namespace stockade
