// What the driver sees of a screen, and the flaws that it finds there.
#include <gmock/gmock.h>

#include "tests/support/widgets/test_stage.h"
#include "tools/sight/flaws.h"
#include "tools/sight/sight.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Kind = Flaw::Kind;

// Tests fill scene(), let at least one frame pass, then ask lookFor() or findFlaws() what is in
// sight.
class Sight : public testing::Test, protected TestStage {
 protected:
  // A bare screen of the whole board, as a window over the village is.
  Node& screen(bool opaque) {
    // The layer goes over whatever the scene already holds. It stays until the caller removes it,
    // so a test that builds several must call remove().
    Node& layer = scene().add(make<Node>(kBoard));
    layer.setOpaque(opaque);
    layer.add(make<Sprite>("interface/card.png")).stretchTo(kBoard).setAnchor(anchor::kBottomLeft);
    return layer;
  }

  // Runs a frame itself, so it can be called straight after building. Order and duplicates are
  // kept, so a flaw reported twice fails an ElementsAre with one entry.
  std::vector<Kind> flawsOf(const FlawRules& rules = {}) {
    frames(1);
    std::vector<Kind> kinds;
    for (const Flaw& flaw : findFlaws(rules)) kinds.push_back(flaw.kind);
    return kinds;
  }

  // Stands in for the table of texts and knows a single key.
  static bool isKey(std::string_view shown) { return shown == "bag_use_all"; }
};

TEST_F(Sight, AnOpaqueScreenHidesWhatLiesUnderItAndNothingElse) {
  scene().add(button("Below", [] {}), {100, 100});
  Node& above = scene().add(make<Node>(Size{200, 200}));
  above.setOpaque(true);
  frames(1);
  EXPECT_TRUE(lookFor("Below")) << "an opaque node that leaves part of the board shows hides nothing";

  Node& cover = screen(true);
  cover.add(label("Above"), {500, 400});
  frames(1);
  EXPECT_FALSE(lookFor("Below"));
  EXPECT_TRUE(lookFor("Above"));

  cover.setOpaque(false);
  frames(1);
  EXPECT_TRUE(lookFor("Below"));
  // The opaque flag is on again here, so the opacity alone makes the difference from the first
  // cover.
  cover.setOpaque(true).setOpacity(128);
  frames(1);
  EXPECT_TRUE(lookFor("Below")) << "a faded screen lets the board through";
}

TEST_F(Sight, AFinishedScreenHasNoFlaws) {
  // Much of what follows comes close to one of the flaws in FindsEachFlaw and must still pass.
  Node& layer = screen(true);
  layer.add(label("Stardust"), {200, 600});
  layer.add(label("Stardust"), {201, 601});  // Its own shadow.
  layer.add(button("Use", [] {}, {.size = {160, 60}}), {200, 500});
  layer.add(paragraph("A long line that wraps onto a second one in its box", {300, 80}), {600, 600});
  layer.add(label("Under"), {200, 300});
  // The card is added between two labels at the same point. It covers the first, so the two texts
  // do not count as lying on each other.
  layer.add(card({200, 100}), {200, 300});
  layer.add(label("Over"), {200, 300});
  // The list keeps this well from being an empty pane, and its three rows of 60 take 180 of the
  // 200 in height.
  Node& list = layer.add(well({300, 200}), {600, 250});
  list.add<TableView>(Size{300, 200}, TableOptions{.count = 3, .cellSize = {300, 60}, .fill = [](Node& cell, int i) {
                                                     cell.add(label(std::to_string(i)), cell.size().center());
                                                   }});
  layer.add(make<TableView>(Size{200, 100}, TableOptions{}), {50, 50});
  // These words excuse the list without rows above; the same kind of list without them is an
  // EmptyPane below.
  layer.add(label("No mail yet"), {150, 100});
  layer.add(label("Walker"), {800, 100});  // A figure's name, passing a sign.
  layer.add(label("Sign"), {805, 100});
  // Figures that are no amounts, and amounts in their groups.
  layer.add(label("2024.01.01 to 23:59, call 555 0100, tester1234"), {600, 720});
  layer.add(label("x1,000 12:30"), {120, 720});
  // A marquee's words scroll in through one side of its window and out through the other.
  Node& marquee = layer.add(make<Node>(Size{200, 40}), {800, 400});
  marquee.setClips(true);
  marquee.add(label("News that runs through its strip"), {60, 20});
  // A cast to a reference throws std::bad_cast for a node that is no Label, so the rule relies on
  // being asked about labels only.
  const auto roams = [](const Node& text) { return dynamic_cast<const Label&>(text).text() == "Walker"; };
  EXPECT_THAT(flawsOf({.isTextKey = isKey, .paneFrames = {std::string(kWellFrame)}, .roams = roams}), IsEmpty());
}

TEST_F(Sight, FindsEachFlaw) {
  const FlawRules rules{.isTextKey = isKey, .paneFrames = {std::string(kWellFrame)}};
  // Every case must yield exactly its one flaw, so a builder may not cause a second one by the
  // way.
  const struct {
    const char* name;
    std::function<void(Node&)> build;
    Kind found;
  } cases[] = {
      {"three lines in a box of one",
       [](Node& at) {
         at.add(make<Label>("Words that cannot fit in such a small box", TextStyle{.size = 22, .box = {120, 30}}),
                {500, 400});
       },
       Kind::Overflow},
      {"a caption wider than its button",
       [](Node& at) {
         Button& face = at.add(make<Button>(Size{60, 40}), {500, 400});
         face.add(label("Much too long a caption"), face.size().center());
       },
       Kind::Overflow},
      {"a row's words past the side of its list",
       [](Node& at) {
         at.add(make<TableView>(Size{200, 100},
                                TableOptions{.count = 1,
                                             .cellSize = {200, 50},
                                             .fill =
                                                 [](Node& cell, int) {
                                                   // Anchored by its left edge 10 into a row of 200,
                                                   // the text can only run out on the right.
                                                   cell.add(label("Far too long for its row"), {10, 25}, anchor::kLeft);
                                                 }}),
                {300, 300});
       },
       Kind::Overflow},
      {"two texts on each other",
       [](Node& at) {
         // Different words, 10 and 5 apart. The same word one step off passes as a shadow in
         // AFinishedScreenHasNoFlaws.
         at.add(label("Gold"), {500, 400});
         at.add(label("Elixir"), {510, 405});
       },
       Kind::Overlap},
      {"a key of the texts",
       [](Node& at) {
         // isKey knows this one and it has the look of a key as well, yet it must be reported
         // once.
         at.add(label("bag_use_all"), {500, 400});
       },
       Kind::RawKey},
      {"what looks like a key",
       [](Node& at) {
         // isKey answers false here, so the shape of the text alone has to give it away.
         at.add(label("ui_shop_title"), {500, 400});
       },
       Kind::RawKey},
      {"an amount without the marks between its groups",
       [](Node& at) {
         at.add(label("6500 gold"), {500, 400});
       },
       Kind::Ungrouped},
      {"a count of a thousand",
       [](Node& at) {
         at.add(label("x1000"), {500, 400});
       },
       Kind::Ungrouped},
      {"a list with no rows and no word why",
       [](Node& at) {
         at.add(make<TableView>(Size{300, 200}, TableOptions{}), {300, 300});
       },
       Kind::EmptyPane},
      {"a well with nothing on it",
       [](Node& at) {
         at.add(well({300, 200}), {500, 400});
       },
       Kind::EmptyPane},
  };
  for (const auto& each : cases) {
    Node& layer = screen(true);
    each.build(layer);
    EXPECT_THAT(flawsOf(rules), ElementsAre(each.found)) << each.name;
    // Takes this case's flaw off the scene before the next screen is built.
    layer.remove();
  }
}

TEST_F(Sight, FlawsUnderAnOpaqueScreenAreNotInSight) {
  // Both labels stand at the same point, so neither the key nor an overlap with the one above may
  // be reported.
  scene().add(label("ui_hidden_key"), {500, 400});
  screen(true).add(label("Shown"), {500, 400});
  EXPECT_THAT(flawsOf(), IsEmpty());
}

TEST_F(Sight, AFlawIsDescribedInThePixelsOfAShot) {
  screen(true).add(label("ui_raw"), {100, 700});
  frames(1);
  const std::string described = describeFlaws(findFlaws({}));
  // Only the start is compared: the flaw's name, its text and the opening of the rectangle, whose
  // numbers are left open.
  EXPECT_THAT(described, testing::StartsWith(R"([{"flaw":"raw key","what":"ui_raw","rect":[)"));
}

}  // namespace
}  // namespace stockade
