/*
 * Covers effect and model descriptors from their JSON text to the check of their pictures: how
 * steps are read, how frame patterns expand, which mistakes are refused and what the game's own
 * tables hold. Small descriptors are made from text through effectOf, while the game's own are
 * looked up by name. What parseEffectFile does is seen through RecordingCheck, which gathers
 * loads, unloads and log lines in one list, so that their order can be compared too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/descriptors/descriptor_check.h"
#include "config/reading/json.h"
#include "foundation/diagnostics/log.h"

namespace stockade::config {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::ThrowsMessage;

// Wraps the steps in one time node under a queue, so the tests find them at children[0]. The
// doubled braces are fmt's way to write a single one.
EffectDescriptor effectOf(std::string_view steps) {
  return readEffectDescriptor(Json::parse(fmt::format(
      R"({{"type": "queue", "plist": ["a.plist"], "children": [{{"type": "time", "steps": [{}]}}]}})", steps)));
}

std::vector<int> ticksOf(const StepList& steps) {
  std::vector<int> ticks;
  for (const AnimationStep& step : steps) ticks.push_back(step.ticks());
  return ticks;
}

TEST(Descriptors, AStepLastsItsWholeFramesAndOneMore) {
  // A frame lasts 0.04 seconds: 0.1 holds two whole frames and gives 3, and 0 still gives 1. For
  // 10.12 exact decimals would give 254, so the expected 253 pins the rounding of the division as
  // well.
  const auto effect = effectOf(R"({"frames": "a{1..7}", "keep_time": [0.08, 0.1, 0.04, 0, 0.2, 1, 10.12]})");
  EXPECT_THAT(ticksOf(effect.children[0].steps), ElementsAre(3, 3, 2, 1, 6, 26, 253));
}

TEST(Descriptors, PatternsKeepTheirOrderAndPadding) {
  // The range keeps its three digits, and 001 comes last because the parts are expanded as
  // written, not sorted.
  EXPECT_THAT(expandFrames("a_{009..011,001}.png"), ElementsAre("a_009.png", "a_010.png", "a_011.png", "a_001.png"));
  EXPECT_THAT(expandFrames("plain"), ElementsAre("plain"));
}

TEST(Descriptors, BadRunsAreRefusedByName) {
  // Each pair holds the steps and a part of the message they must raise. The figures are refused
  // against the frames beside them: two times for three frames, a loop index of 4 for three, a
  // sound at 2 for one.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"frames": "a{1..3"})", "closing brace"},
      {R"({"frames": "a{3..1}"})", "no range"},
      {R"({"frames": "a{1..2000000000}"})", "no range"},
      {R"({"frames": "a{}"})", "no number"},
      {R"({"frames": "a{1..3}", "keep_time": [1, 2]})", "keep_time"},
      {R"({"frames": "a{1..3}", "loop_index": 4})", "loop_index"},
      {R"({"frames": "a", "sound_effect_id": 1, "sound_at": 2})", "sound_at"},
      {R"({"frames": "a", "kep_time": 1})", "kep_time"},
      {"", "at least one step"},
  };
  for (const auto& [steps, complaint] : cases) {
    EXPECT_THAT([&] { effectOf(steps); }, ThrowsMessage<DataError>(HasSubstr(complaint))) << steps;
  }
}

TEST(Descriptors, TheEffectsAreComplete) {
  std::map<std::string, int> count;
  std::set<std::string> frames;
  // A std::function, since the lambda calls itself for the children and could not name itself if
  // declared with auto.
  const std::function<void(const EffectNode&)> tally = [&](const EffectNode& node) {
    ++count[node.type];
    // Adding a bool makes the key even where nothing follows, so a count of zero would still show
    // in the comparison.
    count["following"] += node.isFollow;
    for (const AnimationStep& step : node.steps) {
      ++count[std::string(nameOf(step.kind))];
      count["loops"] += step.loopIndex.has_value();
      count["sounds"] += step.soundId.has_value();
      if (step.kind == StepKind::Frame) frames.insert(step.filename);
    }
    for (const EffectNode& child : node.children) tally(child);
  };
  for (const auto& [name, effect] : effectDescriptors()) tally(effect);

  EXPECT_EQ(effectDescriptors().size(), 99U);
  EXPECT_EQ(frames.size(), 612U);
  // The whole map is compared, so a node type or step kind that is new to the data fails here even
  // if it occurs once.
  EXPECT_EQ(count, (std::map<std::string, int>{{"queue", 88},
                                               {"group", 38},
                                               {"time", 127},
                                               {"following", 75},
                                               {"frame", 824},
                                               {"delay", 22},
                                               {"shake", 7},
                                               {"color", 17},
                                               {"hide", 3},
                                               {"loops", 52},
                                               {"sounds", 35}}));
}

TEST(Descriptors, AbsentFlightKeysHaveTheirDefaults) {
  const EffectDescriptor& shell = effectDescriptor("some/folder/mortar_shell_1");
  EXPECT_EQ(shell.projectileType, PT_PARACURVE);
  EXPECT_EQ(shell.originLen, 30);
  EXPECT_EQ(effectDescriptor("archer_effect_attack_5").originLen, 0);
  EXPECT_THROW(effectDescriptor("big_crit"), ScriptError);
}

TEST(Descriptors, AChannelAboveItsRangeIsClamped) {
  // The third channel is the one that stands at the ceiling of 255.
  EXPECT_EQ(effectDescriptor("effect_hurt").children[0].steps[3].tint, (StepTint{248, 242, 255}));
}

TEST(Descriptors, TheModelsAreComplete) {
  std::set<std::string> frames;
  for (const auto& [name, model] : modelDescriptors()) {
    for (const auto& [key, steps] : model.lists) {
      for (const AnimationStep& step : steps) frames.insert(step.filename);
    }
  }
  // Pictures are counted once however many steps show them: 1921 + 310 + 96 + 40 makes 2367.
  constexpr std::size_t kCommon = 1921, kHeroes = 5 * 62, kDragons = 3 * 32, kMiner = 40;
  EXPECT_EQ(modelDescriptors().size(), 48U);
  EXPECT_EQ(frames.size(), kCommon + kHeroes + kDragons + kMiner);
}

TEST(Descriptors, AModelLikeAnotherHasItsOwnPicturesAndMayChangeOneFacing) {
  const ModelDescriptor& duck = modelDescriptor("bombduck_5");
  EXPECT_THAT(duck.plist, ElementsAre("model/bombduck_b.plist"));
  EXPECT_THAT(ticksOf(duck.lists.at("attack_180")), ElementsAre(3, 3, 3, 6, 3, 3));
  // Only the fourth step differs from attack_180, 3 ticks against 6, so one facing can be timed
  // apart from another.
  EXPECT_THAT(ticksOf(duck.lists.at("attack_225")), ElementsAre(3, 3, 3, 3, 3, 3));
  EXPECT_EQ(duck.lists.at("attack_225")[3].filename, "bombduck_5/attack/225_0004.png");
  // The facing in a list's key need not be that of its pictures: wait_270 shows those of 180.
  EXPECT_EQ(duck.lists.at("wait_270")[1].filename, "bombduck_5/wait/180_0002.png");
  EXPECT_EQ(modelDescriptor("soldier_6").lists.at("attack_270")[2].soundId, 36);
}

// Every picture exists but "lost".
class RecordingCheck final : public DescriptorCheck {
 public:
  // The sink holds a pointer to this object, so it must be replaced before the object is gone.
  ~RecordingCheck() override { setLogSink(previous_); }

  std::vector<std::string> events;

 private:
  void loadPlistRes(const std::string& path) override { events.push_back("+" + path); }
  void unloadPlistRes(const std::string& path) override { events.push_back("-" + path); }
  bool hasFrame(const std::string& name) const override { return name != "lost"; }

  // Installs the new sink and keeps the one it replaced in a single step. It stands after events,
  // so the list that the sink fills is made first.
  LogSink previous_ = setLogSink([this](std::string_view line) { events.emplace_back(line); });
};

TEST(DescriptorCheck, RunsOnlyWhileOnAndOncePerName) {
  const EffectDescriptor broken = effectOf(R"({"frames": "lost", "keep_time": 1})");
  // With no check in being, the broken effect passes and its name is not marked as done; the same
  // name is still refused below.
  parseEffectFile(7, "broken", broken);

  RecordingCheck check;
  parseEffectFile(7, "pause", effectOf(R"({"type": "delay", "keep_time": 0})"));
  // The name has been checked already, so this broken effect is not looked at, although its id is
  // new.
  parseEffectFile(8, "pause", broken);
  EXPECT_THAT(check.events, ElementsAre("解析id(7)的特效配置文件:pause", "+res/a.plist", "-res/a.plist"));

  check.events.clear();
  EXPECT_THROW(parseEffectFile(9, "broken", broken), ScriptError);
  // The error ends the walk before the plist is unloaded, so no such event follows.
  EXPECT_THAT(check.events,
              ElementsAre(testing::_, "+res/a.plist", "资源缺少，查看配置和资源文件:lost", "下层错误，类型：time"));

  check.events.clear();
  // A name counts as done even when its check failed, so the second call neither throws nor logs.
  parseEffectFile(9, "broken", broken);
  EXPECT_THAT(check.events, IsEmpty());
}

TEST(DescriptorCheck, WalksOnlyTheCommonActionsOfAModel) {
  // The sleeper's rest_180 names a lost picture and still passes, because rest is not among the
  // walked actions. The walker's move_225 is walked, and fails for want of a keep_time.
  const ModelDescriptors models = readModelDescriptors(Json::parse(R"({
    "sleeper": {"wait": {"pictures": "1", "keep_time": 1}, "rest_180": {"frames": "lost"}},
    "walker": {"like": "sleeper", "move_225": {"pictures": "1"}}})"));
  RecordingCheck check;
  parseEffectFile(1, "sleeper", models.at("sleeper"));
  check.events.clear();
  EXPECT_THROW(parseEffectFile(2, "walker", models.at("walker")), ScriptError);
  EXPECT_THAT(check.events, ElementsAre(testing::_, "缺少keep_time.类型是:frame", "下层错误，类型：map"));
}

// The text is searched anywhere in the key, so a longer number after the facing still counts.
TEST(DescriptorCheck, WalksTheListsOfTheFourActionsInTheThreeFacings) {
  for (const std::string_view key : {"wait_270", "win_225", "move_180", "attack_2700", "big_attack_180"}) {
    EXPECT_TRUE(isMapData(key)) << key;
  }
  // Each of these lacks a walked action, one of the three facings or the underscore between them.
  for (const std::string_view key : {"attack_45", "move_90", "run_180", "attack180", "1", ""}) {
    EXPECT_FALSE(isMapData(key)) << key;
  }
}

}  // namespace
}  // namespace stockade::config
