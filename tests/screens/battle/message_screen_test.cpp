/*
 * Types messages into the battle message screen and checks which are accepted, and so stored in
 * global::battleMsg, and which are refused with a tip and leave the stored one as it was. Most
 * cases go through one helper that opens the screen if need be, fills the field, taps the button
 * and answers whether the screen closed. The other tests cover the presets, the sheets held and
 * the place of the text in its field.
 */
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "config/prepare.h"
#include "config/text.h"
#include "foundation/platform_facts.h"
#include "screens/battle/message/message_screen.h"
#include "session/battle/battle_state.h"
#include "tests/support/widgets/test_stage.h"
#include "tools/sight/sight.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using testing::Contains;

constexpr double kTipSeconds = 4;

class MessageScreen : public testing::Test, protected TestStage {
 protected:
  MessageScreen() { config::prepareForGame(); }  // For the word filter.

  // Answers whether the screen closed.
  bool send(const std::string& message) {
    play(kTipSeconds);  // So that the last tip has gone.
    // An accepted message closes the screen and a refused one leaves it open, so a new screen is
    // made only after an acceptance or at the first call.
    if (!ui_message_layer_t::g_layer) scene().add(make<ui_message_layer_t>());
    frames(1);
    const std::vector<Sighting> seen = lookAround();
    // The field is found by its kind, since the text in it differs from call to call.
    const auto field = std::ranges::find(seen, Sighting::Kind::Field, &Sighting::kind);
    dynamic_cast<EditBox&>(*field->node).setText(message);
    tap(text("battle_message"));
    frames(1);
    return !ui_message_layer_t::g_layer;
  }
};

TEST_F(MessageScreen, KeepsFifteenCharactersWithoutTheirSpaces) {
  std::string wide;
  for (int i = 0; i < 15; ++i) wide += "ờ";  // Three bytes each.
  // These are 45 bytes and still pass, so the limit counts characters and not bytes.
  EXPECT_TRUE(send(wide));
  EXPECT_EQ(global::battleMsg, wide);

  // The sixteenth character is refused whole: the text is not cut to fit, and the stored message
  // stays.
  EXPECT_FALSE(send(wide + "ờ"));
  EXPECT_THAT(texts(), Contains(text("battle_msg_failed")));
  EXPECT_EQ(global::battleMsg, wide);

  // The spaces are dropped before the counting; counted with them, the twenty would be refused.
  EXPECT_TRUE(send("abc de fgh ij klm no"));  // Twenty characters, five of them spaces.
  EXPECT_EQ(global::battleMsg, "abcdefghijklmno");

  // A mark that hides itself or turns the text around is no message, however short.
  EXPECT_FALSE(send("gg\u202Ewp"));
  EXPECT_EQ(global::battleMsg, "abcdefghijklmno");

  // Only spaces leave nothing, which is accepted and clears the stored message to no value, not to
  // an empty string.
  EXPECT_TRUE(send("   "));
  EXPECT_EQ(global::battleMsg, std::nullopt);
}

// With STOCKADE_SHOTS=DIR it leaves a picture of the screen with a preset chosen, in each edition.
TEST_F(MessageScreen, APresetFillsTheFieldAndASecondTapEmptiesIt) {
  for (const int channel : {1, 7}) {
    const ScopedPlatformFacts edition({.channel = channel});
    ui_message_layer_t& screen = scene().add(make<ui_message_layer_t>());
    frames(1);
    EXPECT_THAT(texts(), Contains(text("ui_photo_title")));
    const std::string preset = textList("battle_msg_table").at(1);
    tap(preset);
    frames(1);
    // Once in the list and once in the field; after the second tap only the one in the list is
    // left.
    EXPECT_EQ(std::ranges::count(texts(), preset), 2);
    EXPECT_TRUE(shows("photo/select_photo.png"));
    if (const char* folder = std::getenv("STOCKADE_SHOTS"))
      shot(std::filesystem::path(folder) / fmt::format("battle_message_{}.png", channel));
    tap(preset);
    frames(1);
    EXPECT_EQ(std::ranges::count(texts(), preset), 1);
    EXPECT_FALSE(shows("photo/select_photo.png"));
    screen.close();
    frames(1);
  }
}

// The text starts 5 in from either side of the box and stops 5 short of its height.
TEST_F(MessageScreen, HoldsItsSheetsWhileOpenAndWritesCloseToTheFieldsRim) {
  // Pairs of times asked and times returned, compared as differences so that earlier use of the
  // sheets does not matter.
  const auto counts = [] {
    std::vector<std::pair<int, int>> found;
    for (const char* sheet : {"ui/photo/photo.plist", "ui/chat/new_chat_2.plist"})
      found.emplace_back(resmng::plistCount(g_res_prefix + sheet), resmng::plistReturns(g_res_prefix + sheet));
    return found;
  };
  std::vector<std::pair<int, int>> expected = counts();
  ui_message_layer_t& screen = scene().add(make<ui_message_layer_t>());
  frames(1);
  for (auto& [asked, returned] : expected) ++asked;
  EXPECT_EQ(counts(), expected);

  const Node& placeholder = *lookFor(text("battle_msg_place_holder"))->node;
  const std::vector<Sighting> seen = lookAround();
  const Node& field = *std::ranges::find(seen, Sighting::Kind::Field, &Sighting::kind)->node;
  const Rect box = field.worldBounds();
  // The placeholder's parent is the area in which the text is laid out.
  const Rect area = placeholder.parent()->worldBounds();
  EXPECT_DOUBLE_EQ(box.width - area.width, 10);
  EXPECT_DOUBLE_EQ(box.height - area.height, 5);
  EXPECT_DOUBLE_EQ(area.x - box.x, 5);

  screen.close();
  frames(1);
  for (auto& [asked, returned] : expected) ++returned;
  EXPECT_EQ(counts(), expected);
}

TEST_F(MessageScreen, AForbiddenWordIsRefusedAlsoWhenSpacesHidIt) {
  global::battleMsg = "Well fought";
  // The second becomes the first once its space is dropped, so the filter has to see the text
  // after that step.
  for (const std::string message : {"idiot", "id iot"}) {
    EXPECT_FALSE(send(message)) << message;
    EXPECT_THAT(texts(), Contains(text("chat_msg_filte")));
    EXPECT_EQ(global::battleMsg, "Well fought");
  }
}

}  // namespace
}  // namespace stockade
