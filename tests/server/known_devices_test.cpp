// The guard of passwords holds the known devices of the accounts lately asked about, and reads the rest from the store
// as it kept them: what it holds does not grow with the accounts that ever logged in, and what it answers is the same.
#include <gmock/gmock.h>

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "server/game/attempts.h"
#include "server/store/database.h"
#include "server/store/known_devices.h"
#include "tests/support/foundation/temp_folder.h"

namespace stockade::server {
namespace {

constexpr int kDevices = static_cast<int>(PasswordGuard::kDevicesPerAccount);

// The store as the loop keeps it: what changed is handed over between exchanges.
class KnownDevicesKept : public testing::Test {
 protected:
  KnownDevicesKept() {
    guard.readDevicesBy([this](const std::string& account) {
      const auto found = store.find(account);
      ++reads;
      return found == store.end() ? std::vector<KnownDevice>{} : found->second;
    });
  }
  void keepChanged() {
    for (auto& [account, devices] : guard.takeChanged()) store[account] = std::move(devices);
  }
  static std::string accountOf(int index) { return fmt::format("account{:05}", index); }
  static std::string deviceOf(int index, int device) { return fmt::format("seal {} of {}", device, index); }

  PasswordGuard guard;
  std::map<std::string, std::vector<KnownDevice>> store;
  int reads = 0;
};

// Ten thousand accounts, each logged in to from as many devices as it keeps: the guard holds the devices of no more
// than its most accounts (where it held all 80,000), and still knows each account's devices, and when it last logged
// in, as it did while it held them.
TEST_F(KnownDevicesKept, TheGuardHoldsTheDevicesOfTheAccountsLatelyAskedAboutAndReadsTheRestAsTheyWere) {
  constexpr int kAccounts = 10'000;
  for (int index = 0; index < kAccounts; ++index) {
    for (int device = 0; device < kDevices; ++device) guard.right(accountOf(index), deviceOf(index, device), index);
    guard.loggedIn(accountOf(index), index);
    // Handed over less often than the guard's most are changed, as a burst of logins between two turns of the loop.
    if (index % 1500 == 1499) keepChanged();
  }
  keepChanged();
  EXPECT_LE(guard.accountsHeldWithDevices(), PasswordGuard::kMostAccountsHeldWithDevices);
  EXPECT_LE(guard.devicesHeld(), PasswordGuard::kMostAccountsHeldWithDevices * kDevices);
  ASSERT_EQ(store.size(), static_cast<std::size_t>(kAccounts));
  for (const auto& [account, devices] : store) ASSERT_EQ(devices.size(), PasswordGuard::kDevicesPerAccount) << account;
  for (const int index : {0, 1, 4'321, kAccounts - 1}) {
    for (int device = 0; device < kDevices; ++device)
      EXPECT_TRUE(guard.knows(accountOf(index), deviceOf(index, device)));
    EXPECT_FALSE(guard.knows(accountOf(index), deviceOf(index + 1, 0)));
    EXPECT_EQ(guard.lastLoginOf(accountOf(index)), index);
  }
  // An account that no device has logged in to, or none at all, is asked of the store and not held.
  const std::size_t held = guard.accountsHeldWithDevices();
  EXPECT_FALSE(guard.knows("nobody", "seal"));
  EXPECT_FALSE(guard.lastLoginOf("nobody"));
  EXPECT_EQ(guard.accountsHeldWithDevices(), held);
}

// A device's wrong passwords in a row are kept with it, so that one let go and read again is distrusted at the same
// count, and one distrusted is not known again from the store; what has not been handed to the store is never let go.
TEST_F(KnownDevicesKept, WrongPasswordsFromAKnownDeviceOutlastItsBeingLetGo) {
  const std::string owner = accountOf(0);
  guard.right(owner, "owner's phone", 0);
  guard.right(owner, "owner's tablet", 0);
  keepChanged();
  // Twice as many accounts as the guard holds, whose devices the store keeps.
  constexpr int kCrowd = 2 * static_cast<int>(PasswordGuard::kMostAccountsHeldWithDevices);
  for (int index = 1; index <= kCrowd; ++index) store[accountOf(index)] = {{accountOf(index), deviceOf(index, 0), 1}};
  const auto crowdAsks = [this] {
    for (int index = 1; index <= kCrowd; ++index) EXPECT_TRUE(guard.knows(accountOf(index), deviceOf(index, 0)));
  };
  for (int wrong = 1; wrong < PasswordGuard::kWrongBeforeDistrust; ++wrong) guard.wrong(owner, "owner's phone", 2);
  // Not yet handed over: held however many are asked about after.
  crowdAsks();
  int readsBefore = reads;
  EXPECT_TRUE(guard.knows(owner, "owner's phone"));
  EXPECT_EQ(reads, readsBefore);
  keepChanged();
  crowdAsks();
  readsBefore = reads;
  guard.wrong(owner, "owner's phone", 3);
  EXPECT_EQ(reads, readsBefore + 1) << "the owner's devices were not let go";
  EXPECT_FALSE(guard.knows(owner, "owner's phone"));
  EXPECT_TRUE(guard.knows(owner, "owner's tablet"));
  keepChanged();
  crowdAsks();
  EXPECT_FALSE(guard.knows(owner, "owner's phone"));
  // A right password wipes the count, as it did while held.
  guard.wrong(owner, "owner's tablet", 4);
  guard.right(owner, "owner's tablet", 5);
  keepChanged();
  crowdAsks();
  EXPECT_EQ(store.at(owner).front().wrongInARow, 0);
}

// A store from before the count of wrong passwords takes it, each device kept counting none.
// An hour of accounts, a few a second, each logged in to and guessed at once: the guard and the limits hold those of
// their own window alone, the guard's quiet accounts going within a minute of their quarter of an hour, where they were
// held until 4,096 had come and then swept at every login.
TEST_F(KnownDevicesKept, AnHoursAccountsAreHeldNoLongerThanWhatTheirRulesLookBackOn) {
  AttemptLimit wrongAnswers(5, 60);
  std::size_t mostHeld = 0;
  std::size_t mostKeys = 0;
  for (int index = 0; index < 12'000; ++index) {
    const double now = index * 0.3;
    guard.right(accountOf(index), deviceOf(index, 0), now);
    guard.loggedIn(accountOf(index), now);
    guard.wrong(accountOf(index), "stranger", now);
    wrongAnswers.count(accountOf(index), now);
    if (index % 100 == 99) keepChanged();
    mostHeld = std::max(mostHeld, guard.accountsHeld());
    mostKeys = std::max(mostKeys, wrongAnswers.keys());
  }
  const auto within = [](double seconds) { return static_cast<std::size_t>(seconds / 0.3) + 1; };
  EXPECT_LE(mostHeld, within(PasswordGuard::kForgetAfter + 60) + 100);
  EXPECT_GE(mostHeld, within(PasswordGuard::kForgetAfter) - 1);
  EXPECT_LE(mostKeys, within(60));
  // Who was guessed at lately still waits, and who logged in lately is known so.
  EXPECT_FALSE(guard.isClear(accountOf(11'999), 3'600));
  EXPECT_EQ(guard.lastLoginOf(accountOf(11'999)), 11'999 * 0.3);
  EXPECT_FALSE(wrongAnswers.allows(accountOf(11'999), 3'600) && wrongAnswers.isClear(accountOf(11'999), 3'600));
  keepChanged();
  guard.loggedIn("late", 3'600 + PasswordGuard::kForgetAfter + 61);
  EXPECT_EQ(guard.accountsHeld(), 1U);
  EXPECT_TRUE(wrongAnswers.isClear(accountOf(11'999), 3'661));
  EXPECT_EQ(wrongAnswers.keys(), 0U);
}

TEST(KnownDevicesTable, AStoreFromBeforeTheCountOfWrongPasswordsKeepsItsDevices) {
  const TempFolder home;
  {
    Database database(home.path() / "server.db", false);
    database.runScript(
        "CREATE TABLE known_devices (account TEXT, seal TEXT, last_used INTEGER, PRIMARY KEY (account, seal));"
        "INSERT INTO known_devices VALUES ('annabel', 'phone', 7), ('annabel', 'tablet', 9), ('bella', 'pad', 3);");
  }
  Database database(home.path() / "server.db", false);
  KnownDevices::createTable(database);
  const std::vector<KnownDevice> devices = KnownDevices::of(database, "annabel");
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].seal, "phone");
  EXPECT_EQ(devices[0].lastUsed, 7);
  EXPECT_EQ(devices[1].seal, "tablet");
  EXPECT_EQ(devices[1].wrongInARow, 0);
  EXPECT_EQ(devices[1].network, "");
  KnownDevices::keep(database, "annabel", {{"annabel", "tablet", 11, 2, "home"}});
  EXPECT_THAT(KnownDevices::of(database, "annabel"),
              testing::ElementsAre(testing::AllOf(testing::Field(&KnownDevice::seal, "tablet"),
                                                  testing::Field(&KnownDevice::wrongInARow, 2),
                                                  testing::Field(&KnownDevice::network, "home"))));
  EXPECT_EQ(KnownDevices::of(database, "bella").size(), 1u);
}

}  // namespace
}  // namespace stockade::server
