/*
 * Drives the tutorial's dialogue and story scenes on a test stage, with simulated taps and frames,
 * and checks what they show and report. A fixture owns the virtual clock, the open dialogue's row
 * and a listener that records reported ids and skips. Tests open a scene, let time pass with
 * `play`, `frames` or `live`, tap, and then read the scene, the recorded reports or the node tree.
 * Reports pile up in one list for the whole test, so each check on it covers everything told so
 * far.
 */
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "config/text.h"
#include "engine/graphics/sprite.h"
#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "screens/tutorial/dialogue_scene.h"
#include "screens/tutorial/story_scene.h"
#include "session/listeners/tutorial.h"
#include "tests/support/widgets/test_stage.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

// Hears what the scenes tell the tutorial.
struct HeardReports : TutorialListener {
  bool Achieve(const GuideReport& report) override {
    // Only subjects that hold an int are recorded; a report on another kind of subject is still
    // answered with true but leaves no trace in the list.
    if (const int* id = std::get_if<int>(&report.subject.value())) heard.push_back(*id);
    return true;
  }
  void SkipFreshGuide() override { ++skips; }

  std::vector<int> heard;
  int skips = 0;
  // Declared last, so it is made after the list and the counter that the callbacks write to, and
  // destroyed before them.
  Subscription subscription = Listeners<TutorialListener>::add(*this);
};

DialogueRow rowOf(std::vector<std::string> lines) {
  DialogueRow row{.id = 77,
                  .actor = {{1, 1, "give_name/Adjutant.png", "Mabel"}, {2, 2, "give_name/Adjutant.png", "Osric"}}};
  // Every line gets speaker 1 and empty actions; a test that needs speaker 2 or an action changes
  // the entry afterwards. No lines give a row with an empty camera list.
  for (std::string& line : lines) row.camera.push_back({1, std::move(line), {}, {}});
  return row;
}

class DialogueTest : public testing::Test, public TestStage {
 protected:
  DialogueScene& open(const DialogueRow& row) {
    // Callers often pass a temporary, so the scene is made from this copy, which lives as long as
    // the fixture. A second open overwrites it.
    row_ = row;
    return scene().add(make<DialogueScene>(row_));
  }
  void tap() {
    input().tap(kBoard.center());
    frames(1);
  }
  // Frames with the wall clock moving along, which the story's fade watches.
  void live(double seconds) {
    // The clock moves before each frame, so that frame already sees the new time. A length that is
    // no whole number of frames is rounded up to the next one.
    for (double passed = 0; passed < seconds; passed += kFrame) {
      clock.advance(kFrame);
      frames(1);
    }
  }

  static constexpr double kFrame = 1.0 / 30;
  VirtualClock clock;

  DialogueRow row_;
  HeardReports reports;
};

TEST_F(DialogueTest, ALineIsWrittenACharacterATenthOfASecondAndATapHurriesIt) {
  DialogueScene& dialogue = open(rowOf({"Hello", "Go on"}));
  // At a tenth of a second per character, 0.25 s allows two, give or take one. The later waits
  // bring the total to 0.6 s, enough for all five, and then to 0.75 s.
  play(0.25);
  EXPECT_FALSE(dialogue.isLineComplete());
  EXPECT_LE(dialogue.shownText().size(), 3u);
  EXPECT_GE(dialogue.shownText().size(), 1u);
  play(0.35);
  EXPECT_EQ(dialogue.shownText(), "Hello");
  play(0.15);
  EXPECT_TRUE(dialogue.isLineComplete()) << "the step after the last character meets the end";

  tap();  // On a finished line: the next one.
  EXPECT_EQ(dialogue.shownText(), "");
  frames(3);
  EXPECT_FALSE(dialogue.isLineComplete());
  tap();  // While writing: fast, four characters a frame.
  frames(2);
  EXPECT_EQ(dialogue.shownText(), "Go on");
  EXPECT_TRUE(dialogue.isLineComplete());
  EXPECT_TRUE(reports.heard.empty());
}

TEST_F(DialogueTest, HurriedTextNeverShowsHalfACharacter) {
  // Two-byte letters of the regional edition, three-byte ones and plain ones.
  DialogueScene& dialogue = open(rowOf({"Xin chào các bạn, trưởng làng ơi"}));
  play(0.15);
  tap();
  // The line has 32 characters, so at four a frame it needs about 8 frames; the bound of 12 ends
  // the loop even if the line never completes.
  for (int frame = 0; frame < 12 && !dialogue.isLineComplete(); ++frame) {
    ASSERT_TRUE(tools::utfstrlen(dialogue.shownText())) << dialogue.shownText();
    frames(1);
  }
  EXPECT_EQ(dialogue.shownText(), "Xin chào các bạn, trưởng làng ơi");
}

TEST_F(DialogueTest, TheEndIsToldOnceAndTheEndActionGoesToEveryActorItNames) {
  DialogueRow row = rowOf({"One"});
  row.camera[0].end_action = {"out", 0, {1, 2}};
  DialogueScene& dialogue = open(row);
  int ended = 0;
  dialogue.setEndDialogueCallBack([&ended] { ++ended; });
  play(1);
  tap();
  EXPECT_TRUE(dialogue.hasEnded());
  EXPECT_EQ(dialogue.children().size(), 3u) << "both pictures gone; the dim, and the two frames stay";
  // A tap on a dialogue that has already ended must neither report nor call back a second time.
  tap();
  EXPECT_THAT(reports.heard, ElementsAre(77));
  EXPECT_EQ(ended, 1);

  // Without lines it ends as it is made.
  open(rowOf({}));
  // The first 77 is still the earlier scene's; the second comes from the empty row without any
  // tap.
  EXPECT_THAT(reports.heard, ElementsAre(77, 77));
}

// The scene brings its own sheet, whoever opens it, and gives it back when it goes, ended or not.
TEST_F(DialogueTest, TheSceneHoldsTheGuideSheetWhileItIsUp) {
  const std::string sheet = g_res_prefix + "ui/guide/new_guide.plist";
  const auto held = [&] { return std::pair(resmng::plistCount(sheet), resmng::plistReturns(sheet)); };
  // The counts are compared with these starting values, so requests made before the test do not
  // matter.
  const auto [asked, returned] = held();
  DialogueScene& ending = open(rowOf({"One"}));
  EXPECT_EQ(held(), std::pair(asked + 1, returned));
  play(1);
  tap();
  ASSERT_TRUE(ending.hasEnded());
  EXPECT_EQ(held(), std::pair(asked + 1, returned)) << "an ended dialogue stays until its creator removes it";
  ending.remove();
  frames(1);
  EXPECT_EQ(held(), std::pair(asked + 1, returned + 1));

  open(rowOf({"Cut short"})).remove();
  frames(1);
  EXPECT_EQ(held(), std::pair(asked + 2, returned + 2));
}

// A speaker whose picture is missing is logged by its name and left out; the dialogue plays on without it.
TEST_F(DialogueTest, ASpeakerWithoutItsPictureIsLoggedAndLeftOut) {
  std::vector<std::string> log;
  const LogSink before = setLogSink([&log](std::string_view line) { log.emplace_back(line); });
  DialogueRow row = rowOf({"Who speaks?", "Still here"});
  row.actor[1].res = "guide_nobody.png";
  row.camera[0].actor_id = 2;
  row.camera[0].begin_action = {"in", 0.5, {2}};
  DialogueScene& dialogue = open(row);
  // The sink writes to a local list, so the former one is put back at once. The missing picture
  // must therefore be logged while the scene is being opened.
  setLogSink(before);
  EXPECT_THAT(takeMissing(), ElementsAre("frame guide_nobody.png"));
  EXPECT_THAT(log, Contains(HasSubstr("guide_nobody.png")));
  EXPECT_EQ(dialogue.children().size(), 4u) << "the dim, one picture and the two frames";

  // The 11 characters take 1.1 s. Had the line waited for the 0.5 s action, only 1 s would be
  // left, and the text would stop one character short.
  play(1.5);
  EXPECT_EQ(dialogue.shownText(), "Who speaks?") << "a begin action on the missing speaker shows the line at once";
  tap();
  play(1.5);
  EXPECT_EQ(dialogue.shownText(), "Still here");
}

TEST_F(DialogueTest, TheStoryFadesRisesAndIsHurriedByTheThirdTap) {
  StoryScene& story = scene().add(make<StoryScene>());
  std::vector<int> cover;
  for (int i = 0; i < 7 && !story.showsLines(); ++i) {
    live(StoryScene::kFadeStep);
    cover.push_back(story.coverOpacity());
  }
  ASSERT_GE(cover.size(), 2u);
  EXPECT_EQ(cover.front(), 1);
  if (!story.showsLines()) {
    EXPECT_EQ(cover[1], 51);
  }
  live(1.2);
  ASSERT_TRUE(story.showsLines());

  tap();
  tap();
  EXPECT_TRUE(reports.heard.empty());
  tap();
  EXPECT_THAT(reports.heard, ElementsAre(StoryScene::kStoryId));
  tap();
  EXPECT_THAT(reports.heard, ElementsAre(StoryScene::kStoryId, StoryScene::kStoryId));
  live(StoryScene::kScrollTime + StoryScene::kReadTime);
  EXPECT_EQ(reports.heard.size(), 2u) << "a hurried story reports no more by itself";
}

TEST_F(DialogueTest, LeftAloneTheStoryReportsOnceItHasRisen) {
  StoryScene& story = scene().add(make<StoryScene>());
  live(1.2);
  ASSERT_TRUE(story.showsLines());
  // Stops half a second before the scroll and reading times are over; the next second goes past
  // that point.
  live(StoryScene::kScrollTime + StoryScene::kReadTime - 0.5);
  EXPECT_TRUE(reports.heard.empty());
  live(1);
  EXPECT_THAT(reports.heard, ElementsAre(StoryScene::kStoryId));
}

// The taps that hurry the story are those on the lower screen, where its lines rise; higher up they do nothing.
TEST_F(DialogueTest, OnlyTapsOnTheLowerScreenHurryTheStory) {
  StoryScene& story = scene().add(make<StoryScene>());
  live(1.2);
  ASSERT_TRUE(story.showsLines());
  for (int i = 0; i < 3; ++i) input().tap({kBoard.width / 2, kBoard.height - 150});
  EXPECT_TRUE(reports.heard.empty());
  for (int i = 0; i < 3; ++i) input().tap({kBoard.width / 2, 60});
  EXPECT_THAT(reports.heard, ElementsAre(StoryScene::kStoryId));
}

// The skip is a place to tap with nothing to see: not before a press, not while it asks, not after "Not now".
TEST_F(DialogueTest, TheStorysSkipAsksFromAnAreaThatNeverShows) {
  StoryScene& story = scene().add(make<StoryScene>());
  live(1.2);
  ASSERT_TRUE(story.showsLines());
  EXPECT_FALSE(shows("skip_guide_word.png"));
  input().tap(kBoard.at(0.03, 0.97) + Point{20, -20});
  frames(1);
  EXPECT_TRUE(shows(text("fresh_guide_skip_content")));
  EXPECT_FALSE(shows("skip_guide_word.png"));
  KitEngine::tap(text("iThinkAgain"));
  frames(1);
  EXPECT_FALSE(shows(text("fresh_guide_skip_content")));
  EXPECT_FALSE(shows("skip_guide_word.png"));
  // Declining the question must not count as a skip.
  EXPECT_EQ(reports.skips, 0);
}

// A right speaker's words stand inside the box that is drawn for it, the second frame, clear of its borders.
TEST_F(DialogueTest, ARightSpeakersWordsStandInsideItsBox) {
  DialogueRow row = rowOf({"Osric speaks from the right side of the screen, at some length, so that the line wraps."});
  row.camera.front().actor_id = 2;
  DialogueScene& dialogue = open(row);
  tap();
  // The line is under a hundred characters, so 60 hurried frames at four each are ample.
  for (int i = 0; i < 60 && !dialogue.isLineComplete(); ++i) frames(1);
  if (const char* folder = std::getenv("STOCKADE_SHOTS")) shot(std::filesystem::path(folder) / "dialogue_right.png");
  // The node is looked up by the whole line, so the text has to be written out first.
  const Node* words = find(row.camera.front().dialogue);
  ASSERT_TRUE(words);
  const Node* box = nullptr;
  // There is no break, so the last frame that is both visible and fully opaque is the one
  // measured.
  for (const Ref<Node>& part : DialogueScene::g_layer->children()) {
    if (part->opacity() == 255 && part->visible() && dynamic_cast<const NineSlice*>(part.get())) box = part.get();
  }
  ASSERT_TRUE(box);
  constexpr double kBorder = 20;
  EXPECT_GE(words->worldBounds().x, box->worldBounds().x + kBorder);
  EXPECT_LE(words->worldBounds().right(), box->worldBounds().right() - kBorder);
}

}  // namespace
}  // namespace stockade
