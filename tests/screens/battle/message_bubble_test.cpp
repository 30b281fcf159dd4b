/*
 * Opens the message bubble at chosen points of the board and checks which way it grows, that a new
 * one takes the place of the old, and that it leaves by itself and returns its sheet. Both tests
 * place it through a helper that runs one frame before anything is looked at. The bubble on show
 * is also reached through its static g_layer, which is empty once it has gone.
 */
#include <gmock/gmock.h>

#include "engine/graphics/sprite.h"
#include "screens/battle/message/message_bubble.h"
#include "tests/support/widgets/test_stage.h"
#include "tools/sight/sight.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

class MessageBubble : public testing::Test, protected TestStage {
 protected:
  ui_message_t& open(Point at) {
    ui_message_t& bubble = scene().add(make<ui_message_t>("Well fought", at, at));
    frames(1);
    return bubble;
  }
  bool arrowIsMirrored() const {
    // The result of lookFor is used unchecked, so a bubble must be on show.
    return dynamic_cast<const Sprite&>(*lookFor("left_ arrow_head.png")->node).flippedX();
  }
};

TEST_F(MessageBubble, OpensAwayFromTheEdgesAndOneReplacesTheOther) {
  struct Case {
    Point at;
    Point anchor;
    bool mirrored;
  };
  const Case cases[]{{{100, 400}, {0, 0.5}, false},
                     {{1000, 400}, {1, 0.5}, true},
                     {{100, 10}, {0, 0.15}, false},  // Near the foot of the board it grows upward.
                     {{100, 760}, {0, 0.85}, false}};
  for (const Case& given : cases) {
    SCOPED_TRACE(testing::Message() << given.at.x << ", " << given.at.y);
    // Nothing here removes the bubble of the pass before, so a count of one proves that the new
    // one replaced it.
    const ui_message_t& bubble = open(given.at);
    EXPECT_EQ(bubble.anchor(), given.anchor);
    EXPECT_EQ(arrowIsMirrored(), given.mirrored);
    EXPECT_EQ(ui_message_t::g_layer.get(), &bubble);
    EXPECT_EQ(std::ranges::count(lookAround(), "Well fought", &Sighting::name), 1);
  }
}

TEST_F(MessageBubble, GoesAfterFiveSecondsAndGivesItsSheetBack) {
  const std::string sheet = g_res_prefix + "ui/homeLayer/popup_menu.plist";
  const int asked = resmng::plistCount(sheet);
  const int returned = resmng::plistReturns(sheet);
  open({300, 300});
  EXPECT_EQ(resmng::plistCount(sheet), asked + 1);
  // 4.9 seconds fall short of the five, and 0.2 more pass them.
  play(4.9);
  EXPECT_TRUE(ui_message_t::g_layer);
  play(0.2);
  EXPECT_FALSE(ui_message_t::g_layer);
  EXPECT_FALSE(shows("Well fought"));
  frames(1);
  EXPECT_EQ(resmng::plistReturns(sheet), returned + 1);
}

}  // namespace
}  // namespace stockade
