#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gmock/gmock.h>

#include "foundation/time/clock.h"
#include "platform/storage/credentials.h"
#include "platform/storage/files.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/log_files.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/platform/test_platform.h"

namespace stockade {
namespace {

// A number in letters, a for 0, b for 1 and so on to z, then ba: a line that differs from the next by letters.
std::string lettersOf(int number) {
  std::string letters;
  do {
    letters.insert(letters.begin(), static_cast<char>('a' + number % 26));
    number /= 26;
  } while (number > 0);
  return letters;
}

using namespace std::string_literals;
using namespace LocalStorage;
using testing::HasSubstr;
using testing::Not;

TEST(LocalStorage, KeepsAnyBytesForEachPlayerAndNothingWhileClosed) {
  TestPlatform platform;
  const std::string key = "'); DROP TABLE data; --";
  localStorageSetItem("early", 1);
  localStorageInit(platform.home / "one.db");
  localStorageSetItem(key, "a\0\xff"s);
  localStorageSetItem("empty", "");
  localStorageSetItem("time", 1780315200);
  localStorageSetItem("gone", 1);
  localStorageRemoveItem("gone");
  localStorageInit(platform.home / "two.db");
  EXPECT_FALSE(localStorageGetItem(key));

  platform.restart();
  EXPECT_FALSE(isOpen());
  localStorageInit(platform.home / "one.db");
  EXPECT_EQ(localStorageGetItem(key), "a\0\xff"s);
  EXPECT_EQ(localStorageGetItem("empty"), "");
  EXPECT_EQ(localStorageGetItem("time"), "1780315200");
  EXPECT_FALSE(localStorageGetItem("gone"));
  EXPECT_FALSE(localStorageGetNumber("early"));
}

TEST(KeyValueStore, SurvivesAKillWhileItWrites) {
  const TempFolder folder;
  std::array<int, 2> started{};
  ASSERT_EQ(pipe(started.data()), 0);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    KeyValueStore store(folder / "store.db");
    for (int round = 0;; ++round) {
      store.set("value", std::string(50'000, static_cast<char>('a' + round % 26)));
      if (round == 30) close(started[1]);
    }
  }
  close(started[1]);
  char byte = 0;
  EXPECT_EQ(read(started[0], &byte, 1), 0);
  close(started[0]);
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);

  const std::string value = KeyValueStore(folder / "store.db").get("value").value();
  EXPECT_TRUE(value == std::string(50'000, value[0]));
}

TEST(KeyValueStore, SetsADamagedFileAsideAndDoesWithoutOneThatCannotBeOpened) {
  const CapturedLog log;
  const TempFolder folder;
  const std::string garbage(4096, 'x');
  writeWholeFile(folder / "store.db", garbage);
  KeyValueStore(folder / "store.db").set("key", "new");
  EXPECT_EQ(KeyValueStore(folder / "store.db").get("key"), "new");
  EXPECT_EQ(readWholeFile(folder / "store.db.corrupt"), garbage);
  EXPECT_THAT(log.text(), HasSubstr("damaged"));

  KeyValueStore homeless(folder / "missing/store.db");
  homeless.set("key", "kept");
  EXPECT_EQ(homeless.get("key"), "kept");
}

TEST(KeyValueStore, AFlushWipesReplacedValuesFromTheDisk) {
  const TempFolder folder;
  KeyValueStore store(folder / "store.db");
  store.set("password", "open-sesame");
  store.set("password", "");
  store.flush();
  for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
    EXPECT_EQ(readWholeFile(file)->find("sesame"), std::string::npos) << file;
  }
}

TEST(LogFiles, KeepTheLinesOfEarlierRuns) {
  const VirtualClock clock;
  const CapturedLog log;
  TestPlatform platform;
  EXPECT_THAT(log.text(), testing::AllOf(testing::HasSubstr((platform.home / "vudezoz.log").string()),
                                         testing::HasSubstr((platform.home / "test_pack.log").string())));
  EXPECT_EQ(readWholeFile(platform.home / "test_pack.log"), "");
  EXPECT_TRUE(writeFile("one"));
  EXPECT_TRUE(writeFileTestPack("packet one"));
  platform.restart();
  writeFile("two");
  writeFileTestPack("packet two");
  EXPECT_EQ(readWholeFile(platform.home / "vudezoz.log"),
            "[ Mon Jun  1 12:00:00 2026 ]:one\n[ Mon Jun  1 12:00:00 2026 ]:two\n");
  EXPECT_EQ(readWholeFile(platform.home / "test_pack.log"),
            "[ Mon Jun  1 12:00:00 2026 ]:packet one\n[ Mon Jun  1 12:00:00 2026 ]:packet two\n");
}

// The run's log takes each line as it is written, while the run lasts, so that the terminal keeps only what is
// written for the player; a new run starts a new file.
TEST(LogFiles, TheRunLogTakesEachLineAtOnceAndHandsTheLogBackAtItsEnd) {
  const TempFolder folder;
  const std::filesystem::path file = folder / "run.log";
  const CapturedLog before;
  {
    const RunLog log(file);
    ASSERT_TRUE(log.isOpen());
    cclog("first {}", 1);
    EXPECT_EQ(readWholeFile(file), "first 1\n");
    cclog("second");
    EXPECT_EQ(readWholeFile(file), "first 1\nsecond\n");
  }
  cclog("after");
  EXPECT_EQ(readWholeFile(file), "first 1\nsecond\n");
  EXPECT_THAT(before.lines, testing::ElementsAre("after"));
  {
    const RunLog again(file);
    cclog("third");
  }
  EXPECT_EQ(readWholeFile(file), "third\n");
  EXPECT_FALSE(RunLog(folder / "missing" / "run.log").isOpen());
}

// A line that a fault writes over and over takes one line, and a count once the run of it ends; so do a few lines that
// take turns, such as a refusal and the closing of the connection that it ends.
TEST(LogFiles, TheRunLogCountsALineThatRepeatsInPlaceOfWritingItAgain) {
  const TempFolder folder;
  const std::filesystem::path file = folder / "run.log";
  {
    const RunLog log(file);
    for (int time = 0; time < 100'000; ++time) cclog("the same {}", 1);
    EXPECT_EQ(readWholeFile(file), "the same 1\n");
    cclog("another");
    cclog("another");
    EXPECT_EQ(readWholeFile(file), "the same 1\n(the line above came 99999 more times)\nanother\n");
    cclog("a third");
    EXPECT_EQ(readWholeFile(file),
              "the same 1\n(the line above came 99999 more times)\nanother\n(the line above came 1 more time)\n"
              "a third\n");
  }

  {
    const RunLog log(file);
    for (int time = 0; time < 3000; ++time) cclog("{}", time / 100 % 2 == 0 ? "refused" : "closed");
    cclog("new");
    for (const char* line : {"a", "b", "c", "d", "e", "a"}) cclog("{}", line);
  }
  EXPECT_EQ(readWholeFile(file),
            "refused\n(the line above came 99 more times)\nclosed\n(the last 2 lines, taking turns, came 1400 and "
            "1499 more times)\nnew\na\nb\nc\nd\ne\na\n");
}

// Lines that differ only by their numbers, such as the ids and bytes of connections that a rogue opens again and
// again, are one line that repeats: the first is written, and the count says that the numbers differed.
TEST(LogFiles, TheRunLogCountsLinesThatDifferOnlyByTheirNumbersAsRepeats) {
  const TempFolder folder;
  const std::filesystem::path file = folder / "run.log";
  {
    const RunLog log(file);
    for (int player = 0; player < 3000; ++player)
      cclog("player {} holds {} bytes of {} that all connections hold", player, 4195840 + player, 67108864);
    cclog("refused 7");
    cclog("refused 7");
    for (int frame = 0; frame < 10; ++frame) {
      cclog("a frame of {} bytes is more than request {:#06x} may hold", 4194304 + frame, 0x0502);
      cclog("closed {}", frame);
    }
    cclog("new");
  }
  EXPECT_EQ(readWholeFile(file),
            "player 0 holds 4195840 bytes of 67108864 that all connections hold\n"
            "(the line above came 2999 more times, with other numbers)\nrefused 7\n(the line above came 1 more time)\n"
            "a frame of 4194304 bytes is more than request 0x0502 may hold\nclosed 0\n"
            "(the last 2 lines, taking turns, came 9 and 9 more times, with other numbers)\nnew\n");
}

// Lines that differ fill the file only so far in a minute, and what was left out is counted.
TEST(LogFiles, TheRunLogTakesOnlySoMuchInAMinute) {
  const TempFolder folder;
  const std::filesystem::path file = folder / "run.log";
  constexpr int kLines = 100'000;
  {
    const RunLog log(file);
    // Each by letters of its own, as lines that differ only by their numbers are counted as one.
    for (int time = 0; time < 2 * kLines; ++time) cclog("a line of its own {}", lettersOf(time));
  }
  const std::string written = readWholeFile(file).value();
  EXPECT_LT(written.size(), 300'000U);
  EXPECT_THAT(written, testing::StartsWith("a line of its own a\na line of its own b\n"));
  const std::size_t keptLines = std::ranges::count(written, '\n');
  EXPECT_THAT(written, testing::EndsWith(fmt::format("({} more lines were left out, as the log had taken all it takes "
                                                     "in a minute)\n",
                                                     2 * kLines - keptLines + 1)));
}

// With no session bus there is no keyring: the password lives in memory for the run, and the failure is logged once
// in the run, however many questions reach the keyring.
TEST(Keyring, WithoutOneThePasswordIsKeptForTheRunOnly) {
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  const CapturedLog log;
  const auto store = makeKeyringStore("probe");
  EXPECT_EQ(store->password(), "");
  store->setPassword("hunter2");
  EXPECT_EQ(store->password(), "hunter2");
  EXPECT_EQ(makeKeyringStore("probe")->password(), "");
  const std::string text = log.text();
  EXPECT_THAT(text, HasSubstr("kept for this run only"));
  EXPECT_EQ(text.find("kept for this run only"), text.rfind("kept for this run only"));
  EXPECT_THAT(text, Not(HasSubstr("hunter2")));
}

}  // namespace
}  // namespace stockade
