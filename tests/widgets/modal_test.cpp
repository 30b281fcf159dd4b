/*
 * Opens screens, backdrops, questions and confirm dialogs on a test stage, taps them by
 * coordinates or by caption, and checks what closes and what is called back. Most callbacks are
 * made by note(), so the list of notes shows which ran and in what order. The fake HUD's barHidden
 * flag is set by hand before a dialog opens, and its later value tells whether the dialog brought
 * the action bar back. Several tests also read static state, such as a dialog kind's g_layer or
 * global::nowSubLayer, which has to follow what is open.
 */
#include <gmock/gmock.h>

#include "foundation/platform_facts.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/widgets/test_stage.h"
#include "widgets/bases/scenes.h"
#include "widgets/dialogs/apply_popup.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// From (312, 284) to (712, 484).
class Box final : public ui_layer_base_t {
 public:
  explicit Box(ModalOptions options = {}, bool subScreen = false) : ui_layer_base_t(std::move(options)) {
    addWindow({400, 200});
    if (subScreen) becomeSubScreen();
  }
};

class Modals : public testing::Test, protected TestStage {
 protected:
  // The callback holds its own copy of the text but only a pointer to the fixture, so it must not
  // run after the test has ended.
  std::function<void()> note(std::string what) {
    return [this, what] { notes.push_back(what); };
  }

  std::vector<std::string> notes;
  FakeHud hud;
};

TEST_F(Modals, BlockWhatLiesBeneathAndCloseOnlyOutsideTheirEdge) {
  // This button fills the board under the box. A tap that got through would add "beneath" to the
  // notes.
  scene().add(make<Button>(kBoard, note("beneath")), kBoard.center());
  const Weak<Box> box = show<Box>(ModalOptions{.onClose = note("closed"), .closesOutside = true});
  // The box's left edge is at x = 312, which still counts as inside; 311 is the first column
  // outside and closes it.
  input().tap({312, 300});
  ASSERT_TRUE(box);
  // The reference is taken while the box is open, because the weak pointer is expected to be empty
  // by the end. Closing again after the outside tap must not add a second "closed".
  Box& closing = *box;
  input().tap({311, 300});
  closing.close();
  EXPECT_FALSE(box);
  EXPECT_THAT(notes, ElementsAre("closed"));
}

// A screen that closes on an outside touch, then told not to, stays through touches that end outside it.
TEST_F(Modals, AScreenToldNotToCloseOnATouchStaysThroughOnesOutside) {
  Box& box = show<Box>(ModalOptions{.onClose = note("closed"), .closesOutside = true});
  box.setTouchNotClose();
  const Weak<Box> open = box;
  // The points lie one left of the box, in the board's corner, and one beyond the box's far corner
  // at (712, 484).
  for (const Point outside : {Point{311, 300}, Point{0, 0}, Point{713, 485}}) input().tap(outside);
  // This drag starts inside the box and ends outside it, which must not count as an outside touch
  // either.
  drag({400, 300}, {900, 700});
  EXPECT_TRUE(open);
  EXPECT_THAT(notes, IsEmpty());
}

TEST_F(Modals, RemovalFromOutsideBringsTheActionBarBackWithoutTheCallback) {
  hud.barHidden = true;
  Box& box = show<Box>(ModalOptions{.onClose = note("closed"), .actionBar = true});
  // remove() takes the box away without close(), and the bar must still return. The close() that
  // follows finds the box already gone and must not run onClose.
  box.remove();
  box.close();
  EXPECT_FALSE(hud.barHidden);
  EXPECT_THAT(notes, IsEmpty());
}

TEST_F(Modals, ASubScreenGivesWayToTheNextAndLeavesTheBarAway) {
  hud.barHidden = true;
  // The first sub-screen would bring the bar back when it goes, but here it goes because another
  // takes its place, so the bar has to stay hidden.
  const Weak<Box> first = show<Box>(ModalOptions{.actionBar = true}, true);
  Box& second = show<Box>(ModalOptions{}, true);
  EXPECT_FALSE(first);
  EXPECT_TRUE(hud.barHidden);
  second.close();
  EXPECT_EQ(global::nowSubLayer, nullptr);
}

TEST_F(Modals, AHeldAchievementNoticeWaitsForTheLastScreenAndForTheChat) {
  struct Notices : Listening<AchievementNoticeListener> {
    void showHeldNotice(int id) override { shown.push_back(id); }
    std::vector<int> shown;
  } notices;
  global::toOwnHome = true;
  global::g_mainPlayer.tNewAchieveNoticeCache_ = 12;

  // handOver() ends the screen with the notice still held, so cache_achieve stays set for the next
  // screen.
  openLayer<Box>().handOver();
  EXPECT_TRUE(global::cache_achieve);
  {
    // While this keeper listens, closing the last screen clears cache_achieve but shows nothing;
    // the id 12 is kept for a later close.
    const Listening<NoticeKeeper> chat;
    openLayer<Box>().close();
  }
  EXPECT_FALSE(global::cache_achieve);
  EXPECT_THAT(notices.shown, IsEmpty());
  // Two screens close with no keeper left, yet the notice is shown once: showing it uses it up.
  openLayer<Box>().close();
  openLayer<Box>().close();
  EXPECT_THAT(notices.shown, ElementsAre(12));
}

TEST_F(Modals, OnlyTheNewestBackdropShows) {
  addGrayBackground();
  addGrayBackground();
  // The older backdrop is child 0. It hides while a newer one lies over it and shows again once
  // that one is popped.
  EXPECT_FALSE(scene().children()[0]->visible());
  popGrayBackground();
  EXPECT_TRUE(scene().children()[0]->visible());
  addGrayBackground();
  clearGrayBackgrounds();
  // Popping with no backdrop left does nothing.
  popGrayBackground();
  EXPECT_THAT(scene().children(), IsEmpty());
}

TEST_F(Modals, AQuestionReplacesTheOpenOneWithoutItsCallbacks) {
  hud.barHidden = true;
  ask({.content = "one", .onOk = note("ok"), .onCancel = note("cancel"), .actionBar = true});
  // The second question replaces the first, which runs neither "ok" nor "cancel" but still brings
  // the bar back. Its own OK opens a third question from inside the callback, and that one must
  // survive the closing of the second.
  ask({.content = "two", .onOk = [this] { ask({.content = "three", .onCancel = note("third")}); }});
  EXPECT_FALSE(hud.barHidden);
  tap("OK");
  EXPECT_THAT(texts(), ElementsAre("Cancel", "OK", "three"));
  tap("Cancel");
  EXPECT_THAT(notes, ElementsAre("third"));
  EXPECT_FALSE(ui_okCancelLayer_t::g_layer);
}

TEST_F(Modals, AQuestionsTitleStandsWhiteAtTheTopOfTheWoodAndKeepsItsLabel) {
  auto& asked = ask({.title = "Sure?", .content = "body"});
  Label* title = asked.titleLabel();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->style().size, 28);
  EXPECT_EQ(title->style().color, COLOR_WHITE);
  EXPECT_EQ(title->anchor(), anchor::kTop);
  // The title hangs by its top edge, 31 below the top of the dialog and centred across it.
  EXPECT_EQ(title->position(), (Point{kDialogSize.width / 2, kDialogSize.height - 31}));
  EXPECT_EQ(title->z(), 1);
  // A new title is written into the existing label, so a pointer to the label taken earlier stays
  // good.
  asked.setTitle("Again?");
  EXPECT_EQ(asked.titleLabel(), title);
  EXPECT_EQ(title->text(), "Again?");
  // A question without a title has no label at all. This comes last because asking again replaces
  // the question that `asked` and `title` refer to.
  EXPECT_EQ(ask({.content = "untitled"}).titleLabel(), nullptr);
}

TEST_F(Modals, OnlyAnOkThatActsKeepsTheActionBarAway) {
  // Hides the bar, opens a dialog, taps the given answer and reports whether the bar is still
  // hidden. The flag is set anew for each case, since an earlier one may have brought the bar
  // back.
  const auto barStaysAway = [this](const std::function<void()>& open, std::string_view answer) {
    hud.barHidden = true;
    open();
    tap(answer);
    return hud.barHidden;
  };
  EXPECT_TRUE(barStaysAway([&] { ask({.onOk = note("ok"), .actionBar = true}); }, "OK"));
  EXPECT_FALSE(barStaysAway([&] { ask({.onOk = note("ok"), .actionBar = true}); }, "Cancel"));
  // This OK has no callback and so does nothing, which brings the bar back as Cancel does.
  EXPECT_FALSE(barStaysAway([] { show<ui_confirm_t>(true); }, "OK"));
  // With tell(), a plain onOk brings the bar back; only a callback set through
  // setOkCallbackKeepingBar leaves it away.
  EXPECT_FALSE(barStaysAway([&] { tell({.button = "Go", .onOk = note("ok"), .actionBar = true}); }, "Go"));
  EXPECT_TRUE(barStaysAway(
      [] { tell({.button = "Go", .actionBar = true}).setOkCallbackKeepingBar([] { return true; }); }, "Go"));
}

TEST_F(Modals, ConfirmDialogsStackAndWarnOnlyUnderAContent) {
  auto& first = show<ui_confirm_t>();
  first.setContentWithArray({{"Sell "}, {"5"}, {"for gold?"}});
  // A warning is dropped when the content was given as an array. The second dialog has plain
  // content, so its warning shows, and "new" takes the place of "old".
  first.setExtWarning("never shown");
  auto& second = show<ui_confirm_t>();
  second.setContent("Use it?");
  second.setExtWarning("old");
  second.setExtWarning("new");
  second.setButtonLabel("Use", true);
  EXPECT_THAT(texts(), ElementsAre("Cancel", "OK", "Sell ", "5", "for gold?", "Cancel", "Use", "new", "Use it?"));
  tap("Use");
  EXPECT_FALSE(first.closed());
}

// Where a confirm dialog's parts stand, as fractions of its height from its foot, and how they are drawn.
TEST_F(Modals, AConfirmLaysItsTextOutByItsHeight) {
  auto& dialog = show<ui_confirm_t>();
  const Rect sheet = dialog.worldBounds();
  // Gives a text's rectangle measured from the sheet's lower left corner, so the checks don't
  // depend on where the dialog stands. It looks the text up each time, as setting a content or a
  // warning lays the dialog out anew.
  const auto shown = [&](std::string_view text) {
    const Rect at = find(text)->worldBounds();
    return Rect{at.x - sheet.x, at.y - sheet.y, at.width, at.height};
  };
  const auto outline = [&](std::string_view text) { return dynamic_cast<Label&>(*find(text)).style().outline; };
  constexpr double kHair = 1e-6;

  dialog.setContentWithArray({{"Sell "}, {"5", 22, COLOR_RED}, {"for gold?"}});
  // "Sell " and "5" form one row that is centred as a whole, and "for gold?" hangs from the lower
  // of their two bottoms. The piece given its own size and colour has no outline; the others have
  // a black one.
  EXPECT_NEAR((shown("Sell ").x + shown("5").right()) / 2, sheet.width / 2, kHair);
  EXPECT_NEAR(shown("Sell ").center().y, 0.7 * sheet.height, kHair);
  EXPECT_NEAR(shown("for gold?").top(), std::min(shown("Sell ").y, shown("5").y), kHair);
  EXPECT_EQ(outline("Sell "), COLOR_BLACK);
  EXPECT_EQ(outline("5"), std::nullopt);
  EXPECT_EQ(outline("for gold?"), COLOR_BLACK);

  dialog.setContent("Use it?");
  EXPECT_NEAR(shown("Use it?").center().y, 0.75 * sheet.height, kHair);
  dialog.setExtWarning("The bag is full");
  // The warning makes room for itself: the content's centre rises from 0.75 to 0.8 of the height,
  // and the warning's top lies 10 below the content's bottom.
  EXPECT_NEAR(shown("Use it?").center().y, 0.8 * sheet.height, kHair);
  EXPECT_NEAR(shown("The bag is full").top(), shown("Use it?").y - 10, kHair);
  EXPECT_EQ(dynamic_cast<Label&>(*find("The bag is full")).style().align, Align::Left);
  // Without a size or a colour of the caller's, both are the kit's label's, in the ink of text on parchment.
  for (const char* shownText : {"Use it?", "The bag is full"}) {
    const TextStyle& style = dynamic_cast<Label&>(*find(shownText)).style();
    EXPECT_EQ(style.size, kDefaultFontSize) << shownText;
    EXPECT_EQ(style.color, theme::kInk) << shownText;
  }

  EXPECT_EQ(dialog.okButton().size(), (Size{140, 61}));
  EXPECT_EQ(dialog.cancelButton().caption().style().size, 30);
}

// Any pop-up or confirm dialog that goes forgets the newest of its kind, which stays open and answers as before.
TEST_F(Modals, TheEndOfAnyPopUpOrConfirmForgetsTheNewestOfItsKind) {
  const std::string sheet = g_res_prefix + "ui/backpack/backpack.plist";
  // The count so far is taken first, so that only the two requests made here are measured.
  const int asked = resmng::plistCount(sheet);
  auto& confirm = show<ui_confirm_t>();
  auto& newerConfirm = show<ui_confirm_t>();
  EXPECT_EQ(resmng::plistCount(sheet), asked + 2) << "each asks for the sheet of its background";
  bool answered = false;
  newerConfirm.setOkCallback([&answered] { answered = true; });
  auto& popup = show<ui_apply_layer_t>(false, Size{467, 249}, "boundary.png", 22);
  auto& newerPopup = show<ui_apply_layer_t>(false, Size{467, 249}, "boundary.png", 22);
  EXPECT_EQ(ui_confirm_t::g_layer.get(), &newerConfirm);
  confirm.close();
  popup.close();
  EXPECT_FALSE(ui_confirm_t::g_layer);
  EXPECT_FALSE(newerConfirm.closed());
  EXPECT_FALSE(ui_apply_layer_t::g_layer);
  EXPECT_FALSE(newerPopup.closed());
  // The pop-up is closed before the tap, which then has to reach the newer confirm although
  // g_layer no longer points to it.
  newerPopup.close();
  tap(text("ui_okCancelLayer_ok"));
  EXPECT_TRUE(answered);
  EXPECT_FALSE(shows(text("ui_okCancelLayer_ok")));

  // The other order: when the newest goes, the older one stays open but is not put back into
  // g_layer.
  auto& older = show<ui_confirm_t>();
  show<ui_confirm_t>().close();
  EXPECT_FALSE(ui_confirm_t::g_layer);
  EXPECT_FALSE(older.closed());
}

TEST_F(Modals, TheTutorialMayRefuseToCloseADialogButNotItsOk) {
  struct Strict : Listening<TutorialListener> {
    // Refuses whatever the dialog reports. The tap on the close icon therefore leaves it open with
    // no "closed" noted, while "Go" still runs its callback.
    bool Achieve(const GuideReport&) override { return false; }
    void AchieveTargetGuide(const TargetGuideReport& report) override { events.push_back(report.event); }
    std::vector<TargetGuideEvent> events;
  } tutorial;
  tell({.button = "Go", .onOk = note("ok"), .onClose = note("closed")});
  tap("home_icon_2/close.png");
  tap("Go");
  EXPECT_THAT(notes, ElementsAre("ok"));
  EXPECT_THAT(tutorial.events, ElementsAre(TARGET_GUIDE_NEW_OBJECT, TARGET_GUIDE_SURE));
}

TEST_F(Modals, APriceIsRedrawnWhenItChanges) {
  int price = 234'567;
  auto& dialog = tell({.content = "first"});
  dialog.setContentTemplate("now %d");
  // The price is read through the function again as time passes. 234,567 shows as 23.5 with
  // "×10k", being 23.4567 rounded to one decimal, while 90 is written out. The template replaces
  // "first" only when the price changes, and a price of 0 throws.
  dialog.setCostAndTypeForTime([&] { return price; });
  play(1);
  EXPECT_THAT(texts(), ElementsAre("23.5", "×10k", "first"));
  for (const char* shown : {"23.5", "×10k"}) EXPECT_EQ(dynamic_cast<Label&>(*find(shown)).style().size, 30) << shown;
  price = 90;
  play(1);
  EXPECT_THAT(texts(), ElementsAre("90", "now 90"));
  EXPECT_THROW(dialog.setCostAndTypeForTime([] { return 0; }), ScriptError);
}

TEST_F(Modals, APopUpComesBeforeLaterScreensAndAConnectionDialogBeforeIt) {
  auto& popup = show<ui_apply_layer_t>(false, Size{467, 249}, "boundary.png", 22);
  popup.addButton(note("applied"), "dagou.png");
  Listeners<DialogListener>::notify(&DialogListener::showConnectionDialog,
                                    ConnectionDialog{.button = "Retry", .action = note("retried")});
  // The box opens last, yet both earlier dialogs must still get their taps ahead of it.
  show<Box>();
  tap("Retry");
  tap("dagou.png");
  EXPECT_THAT(notes, ElementsAre("retried", "applied"));
}

// The connection dialogs stand over everything a screen or a pop-up may add to the scene.
TEST_F(Modals, AConnectionDialogStandsAboveAllAtTheTopmostPriority) {
  Listeners<DialogListener>::notify(&DialogListener::showConnectionDialog, ConnectionDialog{.button = "Retry"});
  // The search finds a node inside the dialog, so the loop climbs its parents to the dialog
  // itself. It ends on null if there is none, which the assertion catches before the cast.
  Node* dialog = find("Retry");
  while (dialog && !dynamic_cast<ui_sureLayer_t*>(dialog)) dialog = dialog->parent();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->z(), 99999);
  EXPECT_EQ(static_cast<ui_sureLayer_t*>(dialog)->okButton().touchPriority(), kTopmostPriority);
}

TEST_F(Modals, AConnectionDialogComesBackOverTheNextSceneAndAnyDialogUntilItIsAnswered) {
  Listeners<DialogListener>::notify(&DialogListener::showConnectionDialog,
                                    ConnectionDialog{.button = "Retry", .action = note("retried")});
  replaceScene(make<Node>());
  frames(2);
  EXPECT_TRUE(shows("Retry"));
  // An ordinary dialog opened later must not cover "Retry". Once that is answered, the next change
  // of scene must not bring it back.
  tell({.content = "Sure?", .button = "Yes"});
  frames(2);
  tap("Retry");
  frames(2);
  EXPECT_FALSE(shows("Retry"));
  replaceScene(make<Node>());
  frames(2);
  EXPECT_FALSE(shows("Retry"));
  EXPECT_THAT(notes, ElementsAre("retried"));
}

// The adjutant's picture is of the naming sheet, which the offline dialog holds while it shows, each time it shows.
TEST_F(Modals, TheOfflineDialogHoldsTheNamingSheetWhileItShows) {
  const std::string sheet = g_res_prefix + "ui/give_name/give_name.plist";
  resmng::resetPlistCounts();
  // Pairs the times the sheet was asked for with the times it was given back; the sheet is held
  // while the first number is larger.
  const auto held = [&] { return std::pair(resmng::plistCount(sheet), resmng::plistReturns(sheet)); };
  Listeners<DialogListener>::notify(&DialogListener::showConnectionDialog, ConnectionDialog{.button = "Retry"});
  tap("Retry");
  frames(2);
  // A connection dialog with the ordinary look never touches the sheet.
  EXPECT_EQ(held(), std::pair(0, 0));
  Listeners<DialogListener>::notify(
      &DialogListener::showConnectionDialog,
      ConnectionDialog{.button = "Confirm", .action = note("confirmed"), .look = ConnectionDialog::Look::kOffline});
  EXPECT_EQ(held(), std::pair(1, 0));
  replaceScene(make<Node>());
  frames(2);
  // The old scene's dialog gave the sheet back and the one on the new scene asked again, which
  // makes two requests and one return.
  EXPECT_EQ(held(), std::pair(2, 1));
  tap("Confirm");
  frames(2);
  EXPECT_EQ(held(), std::pair(2, 2));
  EXPECT_THAT(notes, ElementsAre("confirmed"));
}

}  // namespace
}  // namespace stockade
