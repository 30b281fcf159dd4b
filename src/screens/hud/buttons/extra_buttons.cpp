/*
 * Puts onto the HUD what a visit needs, and an unseen tap area during the tutorial. The functions
 * keep nothing themselves: they hang widgets on the frame and, but for the next-friend button,
 * file them under a key, by which createMoreInfoIcon later tells whether a check button is there.
 * The round of friends carries over from one HUD to the next through friends::g_is_visit_friend.
 */
#include "screens/hud/buttons/extra_buttons.h"

#include "session/analytics.h"
#include "session/friends/friend_visits.h"
#include "session/friends/friends.h"
#include "session/friends/other_players.h"
#include "session/listeners/tutorial.h"
#include "session/village/home.h"
#include "session/village/visits.h"
#include "widgets/dialogs/questions.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_social.h"

namespace stockade {
namespace {

constexpr double kNextPressScale = 0.8;

// The profile asks for its player itself.
void callMoreInfo() { openScreen(to::PlayerProfile{.playerId = global::g_canHelpFriendID}); }

void addFindNextBtn(HudFrame& frame) {
  // The flag sits behind a shared pointer because the lambda is const and may be copied; all
  // copies then see one flag. It takes the answer of onVisitFriend, so a visit that did not set
  // out can be tried again.
  const auto onFindNext = [hasSetOut = std::make_shared<bool>(false)] {
    friends::g_is_visit_friend = true;
    const std::optional<int> next = visits::nextFriend();
    if (!next) return showColorTips(text("no_data_next_friends"));
    if (*next == global::g_canHelpFriendID) return showColorTips(text("friend_visit_repeat"));
    if (*hasSetOut) return showColorTips(text("has_been_requested_please_wait"));
    *hasSetOut = visits::onVisitFriend(*next);
  };
  const auto next = button(text("theNext"), onFindNext, {.size = {156, 86}, .face = face::kBlue, .fontSize = 26});
  // Reading the mark also clears it, so the button shows only if something set the mark again
  // before this HUD was built.
  frame.menu.add(next, {kBoard.width - 10, 10}, anchor::kBottomRight)
      .setPressScale(kNextPressScale)
      .setVisible(std::exchange(friends::g_is_visit_friend, false));
}

// Asks again at the tap, since the leave to skip may have ended after the area was made.
void askToSkip() {
  if (!Listeners<TutorialListener>::ask(false, &TutorialListener::CanSkip)) return;
  auto& question = show<ui_confirm_t>();
  question.setContent(text("fresh_guide_skip_content"), 26, COLOR_WHITE);
  question.setButtonLabel(text("fresh_guide_skip_ok"), true, 26);
  question.setButtonLabel(text("iThinkAgain"), false);
  question.setOkCallback([] {
    global::stat_skip_guide();
    Listeners<TutorialListener>::notify(&TutorialListener::SkipFreshGuide);
  });
}

}  // namespace

void addMoreBtn(HudFrame& frame) {
  frame.file("MOREINFO", frame.menu.add(button(text("ui_visit_check"), callMoreInfo, {.size = {150, 60}}), {93, 584}));
}

void createMoreInfoIcon(HudFrame& frame) {
  if (frame.isVisit && frame.buttonsOf("MOREINFO").empty()) addMoreBtn(frame);
}

void addVisitButtons(HudFrame& frame, bool hasFriends) {
  if (hasFriends) addFindNextBtn(frame);
  addMoreBtn(frame);
  frame.file("HOME",
             frame.addButton(bigFace("gohome.png", text("ui_home_return_home")), visits::onReturnHome, {70, 70}));
}

void createSkipFreshGuide(HudFrame& frame) {
  if (!Listeners<TutorialListener>::ask(false, &TutorialListener::CanSkip)) return;
  // The plate is never seen: what stays is a tap area of its size, which only who knows of it finds.
  frame.file("SKIP",
             frame.menu.add(hiddenButton("skip_guide_word.png", askToSkip), kBoard.at(0.03, 0.97), anchor::kTopLeft));
}

}  // namespace stockade
