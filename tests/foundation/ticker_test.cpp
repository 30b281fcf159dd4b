/*
 * Drives the frame clock, the count-downs and the command queue by hand and compares the order in
 * which their callbacks run. CTickerManager turns frames into logic ticks for its tickers, while
 * SecondTicker and CCommandManager are ticked directly here. Callbacks append to a string or list,
 * so one comparison shows both what ran and when. Several of them change the list that is being
 * walked, and the expected results fix what happens then.
 */
#include "foundation/time/ticker.h"

#include <gmock/gmock.h>

#include "foundation/constants/world.h"
#include "foundation/objects/commands.h"
#include "foundation/time/second_ticker.h"
#include "tests/support/foundation/captured_log.h"

namespace stockade {
namespace {

using testing::ElementsAre;

struct ScriptedTicker : CTicker {
  void Tick() override { onTick(); }
  void SubTick() override { onSubTick(); }

  // Empty lambdas rather than empty functions, since calling an empty std::function throws and a
  // test may set only one of the two.
  std::function<void()> onTick = [] {};
  std::function<void()> onSubTick = [] {};
};

void runFrames(CTickerManager& clock, int frames) {
  while (frames-- > 0) clock.TickWithTime();
}

TEST(TickerManager, RunsTenTicksInTwentyFiveFrames) {
  CTickerManager clock(TICK_FRAMES);
  ScriptedTicker ticker;
  std::vector<int> frames;
  ticker.onTick = [&] { frames.push_back(clock.GetTotalTime()); };
  clock.AddTicker(ticker);

  runFrames(clock, ONE_SECOND_FRAMES);
  // A tick is due every 2.5 frames and runs in the first whole frame at or after that: 2.5 gives
  // 3, 5 gives 5, 7.5 gives 8. The frame is already counted when its tickers run.
  EXPECT_THAT(frames, ElementsAre(3, 5, 8, 10, 13, 15, 18, 20, 23, 25));
  EXPECT_EQ(clock.GetPassedTime(), 10);
  EXPECT_EQ(clock.GetTimeStep(), 2.5);
}

TEST(TickerManager, RunsDueCallsThenTicksThenSubTicks) {
  CTickerManager clock(1);
  std::string order;
  ScriptedTicker ticker;
  ticker.onTick = [&] { order += 'T'; };
  ticker.onSubTick = [&] { order += "S "; };
  clock.AddTicker(ticker);
  clock.AddNextFun(3, [&] { order += "late"; });
  // Runs in the first frame. Its own call with delay 0 still runs in that frame, ahead of the
  // tick, and the one with delay 1 in the second.
  clock.AddNextFun(0, [&] {
    clock.AddNextFun(1, [&] { order += "next"; });
    clock.AddNextFun(0, [&] { order += "same"; });
  });

  runFrames(clock, 3);
  EXPECT_EQ(order, "sameTS nextTS lateTS ");
}

TEST(TickerManager, WalksTheLiveListAndHonoursTickNext) {
  CTickerManager clock(TICK_FRAMES);
  std::string order;
  ScriptedTicker leaver, skipped, added;
  leaver.onTick = [&] {
    // Removal moves the next ticker into the place just visited, so this walk passes over it and
    // goes on to the one added at the end.
    clock.RemoveTicker(leaver);
    clock.AddTicker(added);
  };
  skipped.onTick = [&] { order += 's'; };
  added.onTick = [&] { order += 'a'; };
  clock.AddTicker(leaver);
  clock.AddTicker(skipped);

  runFrames(clock, 3);
  EXPECT_EQ(order, "a");
  skipped.SetTickNext(true);
  // Frame 4 has no logic tick and runs only the flagged ticker, which uses up the flag; frame 5
  // ticks both as usual. That adds "s" and then "sa".
  runFrames(clock, 2);
  EXPECT_EQ(order, "assa");

  // Frame 8 runs a logic tick as well: the flagged ticker is ticked twice in it.
  runFrames(clock, 2);
  skipped.SetTickNext(true);
  runFrames(clock, 1);
  EXPECT_EQ(order, "assassa");
  EXPECT_FALSE(skipped.IsTickNext());
}

TEST(SecondTicker, CallsEachCountDownAtItsPeriod) {
  SecondTicker ticker;
  ticker.Tick();
  std::vector<int> steps;
  int everyStep = 0;
  const auto slow = ticker.AddTicker([&](const SecondTicker::Call& call) { steps.push_back(call.step); }, 0.3);
  const auto fast = ticker.AddTicker([&] { ++everyStep; }, 0);

  for (int i = 0; i < 7; ++i) ticker.Tick();
  EXPECT_THAT(steps, ElementsAre(4, 7));
  EXPECT_EQ(everyStep, 7);
}

TEST(SecondTicker, ACountDownMayEndItselfOrItsTicker) {
  auto ticker = std::make_unique<SecondTicker>();
  int calls = 0;
  Subscription once = ticker->AddTicker([&] { once.reset(); }, 0.1);
  // Destroys the ticker in the middle of its own Tick, and this subscription then outlives the
  // ticker. The count goes up first, as the reset may take this lambda with it.
  const Subscription next = ticker->AddTicker([&] { ++calls, ticker.reset(); }, 0.1);

  ticker->Tick();
  EXPECT_EQ(calls, 0);
  ticker->Tick();
  EXPECT_EQ(calls, 1);
}

// Answers its one argument; without one it fails its check.
struct EchoCommand : CCommand {
  EchoCommand(int id, CCommandManager::Arguments arguments) : CCommand(id), arguments(std::move(arguments)) {
    // Set ahead of the check, so that a failed check has a text to report to the listeners.
    SetLastError("no answer");
  }
  Result Excute() override { return static_cast<Result>(arguments[0]); }
  bool Check() override { return !arguments.empty(); }

  CCommandManager::Arguments arguments;
};

struct CommandNotes : CCommandManagerListener {
  void OnCommandPreExcute(CCommand&) override { text += "pre "; }
  void OnCommandTick(CCommand&) override { text += "tick "; }
  void OnCommandExcuted(CCommand&) override { text += "done "; }
  void OnCommandFailed(int, const std::string& error) override { text += error + ' '; }

  std::string text;
};

TEST(CommandManager, ChecksAnnouncesAndExecutesNewestFirst) {
  const CapturedLog log;
  CCommandManager commands;
  CommandNotes notes;
  commands.AddListener(notes);
  EXPECT_TRUE(commands.RegisterCommand(1, [](int id, auto& args) { return std::make_unique<EchoCommand>(id, args); }));
  EXPECT_FALSE(commands.RegisterCommand(1, nullptr));
  EXPECT_FALSE(commands.PushCommand(2));
  EXPECT_FALSE(commands.PushCommand(1));
  for (const double answer : {CCommand::EXC_CONTINUE, CCommand::EXC_FINISH, CCommand::EXC_CANCEL}) {
    EXPECT_TRUE(commands.PushCommand(1, {answer}));
  }
  EXPECT_TRUE(commands.IsTickNext());

  commands.Tick();
  commands.Tick();
  commands.ClearAllCommands();
  commands.Tick();
  // The push without arguments fails, and three are announced. The first Tick goes from the
  // newest: the cancelled one leaves no note, the finished one is done, the continuing one ticks.
  // The second Tick reaches only the last, and after clearing nothing is left.
  EXPECT_EQ(notes.text, "no answer pre pre pre done tick tick ");
}

}  // namespace
}  // namespace stockade
