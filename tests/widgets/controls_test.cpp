/*
 * Exercises the widget kit on a test stage: amounts, labels, buttons, menus, windows, layouts,
 * bars, tabs, spinners, count-downs and screen routes. A typical test makes a control through its
 * factory function, adds it to the scene, feeds it input or time, and then reads positions, sizes,
 * texts and styles back from the nodes. Positions are compared in world space where a control's
 * parts have different parents. Some state is shared beyond a single widget, namely the sheet
 * counters, the one spinner and the platform facts, so tests compare counters with their value at
 * the start and hold the facts in scoped objects.
 */
#include <gmock/gmock.h>

#include <span>

#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "foundation/time/clock.h"
#include "tests/support/widgets/test_stage.h"
#include "widgets/bases/title_scene.h"
#include "widgets/kit.h"
#include "widgets/navigation/navigator.h"
#include "widgets/pictures/spinner.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using testing::ElementsAre;

class Controls : public testing::Test, protected TestStage {};

TEST_F(Controls, PricesAreRoundedAndRankingsCutOff) {
  const std::string k = "×10k", m = "×10M";
  // An amount of 99,999 is still written out, and from 100,000 on it is counted in ten-thousands.
  // 129,999 is 12.9999 of them, which rounds to 13.0 and is cut to 12.9. Only the truncated form
  // moves on to the larger unit, at 10,000,000, so 123,456,789 gives 12.3 there and 12345.7 in the
  // rounded form. An exact multiple has no fraction, while the rounded form of 100,001 keeps its
  // ".0".
  const struct {
    std::int64_t amount;
    ShortAmount rounded;
    ShortAmount truncated;
  } cases[] = {
      {99'999, {"99,999"}, {"99,999"}},    {100'000, {"10", k}, {"10", k}},
      {100'001, {"10.0", k}, {"10", k}},   {129'999, {"13.0", k}, {"12.9", k}},
      {234'567, {"23.5", k}, {"23.4", k}}, {9'999'999, {"1000.0", k}, {"999.9", k}},
      {10'000'000, {"1000", k}, {"1", m}}, {123'456'789, {"12345.7", k}, {"12.3", m}},
      {-50'000, {"-5", k}, {"-5", k}},
  };
  for (const auto& [amount, rounded, truncated] : cases) {
    EXPECT_EQ(roundedAmount(amount), rounded) << amount;
    EXPECT_EQ(truncatedAmount(amount), truncated) << amount;
  }
  // Beside the whole amount's "2.408.000", the regional edition parts the fraction with a comma.
  const ScopedPlatformFacts regional({.channel = 7});
  EXPECT_EQ(truncatedAmount(2'408'000).number, "240,8");
  // 2,408,800 is 240.88 ten-thousands, so this one rounds up to 240,9 where cutting would leave
  // 240,8.
  EXPECT_EQ(roundedAmount(2'408'800).number, "240,9");
  EXPECT_EQ(roundedAmount(99'999).number, "99.999");
}

TEST_F(Controls, ALargeAmountSetsItsUnitAtTheSizeOfItsNumber) {
  // Both amounts are large enough to need a unit, since a smaller one would leave the unit hidden
  // and its style without meaning.
  const Ref<AmountLabel> rounded = addBigNumLabel(234'567, 28, COLOR_WHITE, {theme::kGold, theme::kOutline});
  const Ref<AmountLabel> truncated = createMaxNumNode(123'456'789, 22, "home_icon_2/gold.png", 0.8);
  for (const AmountLabel* shown : {rounded.get(), truncated.get()}) {
    EXPECT_TRUE(shown->unit().visible());
    EXPECT_EQ(shown->unit().style().size, shown->number().style().size);
  }
  EXPECT_EQ(rounded->unit().color(), theme::kGold);
  EXPECT_EQ(rounded->unit().style().outline, theme::kOutline);
  EXPECT_EQ(addBigNumLabel(234'567, 28)->unit().style().outline, std::nullopt);
  EXPECT_DOUBLE_EQ(truncated->icon()->scaleX(), 0.8);
}

// The unit follows the number, and an icon the unit, with nothing between; the ranking's node measures its number
// alone and draws it over the rest.
TEST_F(Controls, AnAmountsUnitAndIconFollowRightBehindItsNumber) {
  const Ref<AmountLabel> rounded = addBigNumLabel(234'567, 28);
  EXPECT_NEAR(rounded->unit().bounds().x, rounded->number().bounds().right(), 1e-9);
  EXPECT_NEAR(rounded->width(), rounded->number().bounds().width + rounded->unit().bounds().width, 1e-9);

  const Ref<AmountLabel> ranked = createMaxNumNode(123'456'789, 25, "home_icon_2/gold.png", 0.8);
  const Rect number = ranked->number().bounds();
  const Rect unit = ranked->unit().bounds();
  const Rect icon = ranked->icon()->bounds();
  // The node's size covers the number only, so a layout that goes by size() lets the unit and the
  // icon stick out to the right. totalWidth() is the measure that includes all three.
  EXPECT_EQ(ranked->size(), number.size());
  EXPECT_NEAR(number.x, 0, 1e-9);
  EXPECT_NEAR(number.y, 0, 1e-9);
  EXPECT_NEAR(unit.x, number.width, 1e-9);
  EXPECT_NEAR(unit.center().y, number.height / 2, 1e-9);
  EXPECT_NEAR(icon.x, number.width + unit.width, 1e-9);
  EXPECT_NEAR(icon.center().y, number.height / 2, 1e-9);
  EXPECT_NEAR(ranked->totalWidth(), number.width + unit.width + icon.width, 1e-9);
  EXPECT_EQ(ranked->children().back().get(), &ranked->number()) << "the number is drawn last";

  // An amount of 99 needs no unit. The icon then closes up to the number and leaves no gap where
  // the hidden unit stood.
  ranked->setAmount(truncatedAmount(99));
  EXPECT_FALSE(ranked->unit().visible());
  EXPECT_NEAR(ranked->icon()->bounds().x, ranked->number().bounds().right(), 1e-9);
}

TEST_F(Controls, ALabelsFontIsTheEditionsUnlessNamedEmptyAndAnAttributesValueIsBlack) {
  const ScopedPlatformFacts phone({.android = true});
  // If the edition's font had no name, the comparisons below could not tell one choice of font
  // from another.
  ASSERT_FALSE(FONT_HANYICUYUANJIAN.empty());
  EXPECT_EQ(addLabel("A")->style().font, FONT_HANYICUYUANJIAN);
  // A font file named by the caller gives way to the edition's font on this platform.
  EXPECT_EQ(addLabel("A", 18, COLOR_BLACK, {}, IBMFONT_DAHEI_30_FILE)->style().font, FONT_HANYICUYUANJIAN);
  EXPECT_EQ(addLabel("A", 18, COLOR_BLACK, {}, "")->style().font, "");

  const LabelPair row = createWordItemControl("Damage ", "120");
  EXPECT_EQ(row.first->color(), theme::kBlueInk);
  EXPECT_EQ(row.second->color(), COLOR_BLACK);
  EXPECT_EQ(row.second->style().outline, std::nullopt);
  // The value starts at the word's measured width, so it follows right behind a word of whatever
  // length.
  EXPECT_EQ(row.second->position(), (Point{row.first->width(), 0}));
}

TEST_F(Controls, DurationsShowTheirLargestUnit) {
  // The pairs sit on the borders between units. Minutes carry their seconds even when these are 0,
  // but hours and days stand alone and are cut, not rounded: 86,399 seconds are just under 24
  // hours and show 23h, and 180,000 are about 2.08 days and show 2d.
  const std::pair<int, const char*> cases[] = {{59, "59s"},  {60, "1m0s"},   {3599, "59m59s"},
                                               {3600, "1h"}, {86399, "23h"}, {180000, "2d"}};
  for (const auto& [seconds, shown] : cases) EXPECT_EQ(convertSecondToHumanReadableText(seconds), shown);
  EXPECT_EQ(convertSecondToText(61), "1 m 1 s");
}

TEST_F(Controls, LongCaptionsAndPricesStayOnTheirButton) {
  auto& wordy = scene().add(button("Go", {}, {.size = {120, 50}}));
  // The text is changed after the button was made, so the caption must be fitted again on a change
  // and not only once at the start.
  wordy.caption().setText("A caption that is far too long");
  EXPECT_LT(wordy.caption().worldBounds().width, 120);

  auto& dear = scene().add(costButton({COST_GOLD, 5}, {}, {.size = {110, 50}}), {300, 300});
  // The colour is set before the price changes and must survive it, on the unit as well, which the
  // first price of 5 did not show. The new currency also replaces the old icon instead of adding a
  // second one.
  dear.setPriceColor(COLOR_RED);
  dear.setPrice({COST_GEMS, 129'999});
  EXPECT_LT(dear.price().worldBounds().width, 110);
  EXPECT_EQ(dear.price().number().text(), "13.0");
  EXPECT_EQ(dear.price().unit().color(), COLOR_RED);
  EXPECT_TRUE(shows("home_icon_2/jewel.png"));
  EXPECT_FALSE(shows("home_icon_2/gold.png"));
}

TEST_F(Controls, ACostButtonEndsItsPriceWhereItsIconStarts) {
  const struct {
    Cost price;
    const char* number;
    bool unit;
  } cases[] = {{{COST_GOLD, 99'999}, "99,999", false},
               {{COST_GEMS, 123'456}, "12.3", true},
               {{COST_ELIXIR, 100'000}, "10", true}};
  for (const auto& [price, number, unit] : cases) {
    auto& priced = scene().add(costButton(price, {}, {.size = {200, 60}, .fontSize = 26}), {300, 300});
    // The price's right edge and the icon's left edge meet at one fixed share of the button's
    // width. A longer price therefore grows to the left and never pushes the icon.
    const double end = priced.worldBounds().x + 200 * CostButton::kPriceEnd;
    EXPECT_EQ(priced.price().number().text(), number);
    EXPECT_EQ(priced.price().unit().visible(), unit);
    EXPECT_NEAR(priced.price().worldBounds().right(), end, 0.01) << number;
    // The word of ten-thousands ends the price, and the number ends where the word starts.
    const double numberEnd = unit ? priced.price().unit().worldBounds().x : end;
    EXPECT_NEAR(priced.price().number().worldBounds().right(), numberEnd, 0.01) << number;
    ASSERT_TRUE(priced.icon());
    EXPECT_NEAR(priced.icon()->worldBounds().x, end, 0.01) << number;
    EXPECT_NEAR(priced.icon()->scaleX(), 0.8, 1e-9);
    EXPECT_EQ(priced.price().unit().style().size, priced.price().number().style().size);
    priced.remove();
  }
}

TEST_F(Controls, ACostButtonsIconTakesItsScaleWhateverTheButtonsSize) {
  const struct {
    Size size;
    std::optional<double> iconScale;
  } cases[] = {{{200, 60}, {}}, {{110, 50}, {}}, {{100, 40}, {}}, {{124, 36}, {}}, {{124, 36}, 0.5}, {{150, 60}, 1.2}};
  for (const auto& [size, iconScale] : cases) {
    ButtonLook look{.size = size};
    // The look's own default is left alone unless the case names a scale, so the first four rows
    // test that default, which is 0.8 at each of their sizes.
    if (iconScale) look.iconScale = *iconScale;
    auto& priced = scene().add(costButton({COST_GEMS, 20}, {}, look), {300, 300});
    ASSERT_TRUE(priced.icon());
    EXPECT_NEAR(priced.icon()->scaleX(), iconScale.value_or(0.8), 1e-9) << size.width << "x" << size.height;
    EXPECT_NEAR(priced.icon()->worldBounds().x, priced.worldBounds().x + size.width * CostButton::kPriceEnd, 0.01);
    priced.remove();
  }
}

TEST_F(Controls, ACostButtonTakesItsPriceAsTextAndItsSizeFromItsArt) {
  auto& priced = scene().add(costButton({COST_GOLD, 5}, {}), {300, 300});
  EXPECT_EQ(priced.size(), getArtOriginalSize(face::kGreen));
  EXPECT_EQ(priced.size(), (Size{150, 60}));
  // A size with one side zero counts as no size at all: the 200 is dropped too, and the button
  // takes the 150 by 60 of its art.
  EXPECT_EQ(costButton({COST_GOLD, 5}, {}, {.size = {200, 0}})->size(), (Size{150, 60}));

  priced.setPrice(COST_GOLD, "0");
  EXPECT_EQ(priced.price().number().text(), "0");
  // Text is read as a number and then shortened like any amount, so 123456 becomes 12.3 with its
  // unit. Text that is not wholly a number throws, as the trailing x below shows.
  priced.setPrice(COST_GOLD, "123456");
  EXPECT_EQ(priced.price().number().text(), "12.3");
  EXPECT_TRUE(priced.price().unit().visible());
  EXPECT_THROW(priced.setPrice(COST_GOLD, "12345x"), ScriptError);

  // Without a price the icon stays where it was. The reverse holds below: a cost type without an
  // icon leaves the price ending at the same share of the width, so neither part moves to fill the
  // other's place.
  priced.setPrice(COST_GOLD, std::nullopt);
  EXPECT_FALSE(priced.price().visible());
  ASSERT_TRUE(priced.icon());
  EXPECT_NEAR(priced.icon()->worldBounds().x, priced.worldBounds().x + 150 * CostButton::kPriceEnd, 0.01);
  priced.setPrice(CostType{}, "75");
  EXPECT_FALSE(priced.icon());
  EXPECT_NEAR(priced.price().worldBounds().right(), priced.worldBounds().x + 150 * CostButton::kPriceEnd, 0.01);
}

TEST_F(Controls, ButtonsCanTakeTouchesBeyondTheirFaces) {
  int taps = 0;
  const auto count = [&] { ++taps; };
  // The button takes touches over 240 by 120 around a visible plate of 160 by 60. The plate is
  // centred, so it starts at (240 - 160) / 2 = 40 and (120 - 60) / 2 = 30, and with the button's
  // middle at 300, 300 it lies at 220, 270 on the stage.
  auto& priced = scene().add(addCostBtnExt({COST_GOLD, 500}, count, {240, 120}, {.size = {160, 60}}), {300, 300});
  auto [tab, caption] = addMenuItemAndLabel2({600, 300}, "Tab", count, "page_unselected.png", {}, "page_selected.png",
                                             {160, 50}, {.enlarged = true});
  scene().add(std::move(tab));
  EXPECT_EQ(caption->style().size, 30);
  EXPECT_NEAR(caption->worldBounds().center().y, find("page_unselected.png")->worldBounds().center().y, 0.01);
  EXPECT_EQ(priced.size(), (Size{240, 120}));
  EXPECT_EQ(priced.plate(), (Rect{40, 30, 160, 60}));
  EXPECT_EQ(find("home_icon_2/green_button.png")->worldBounds(), (Rect{220, 270, 160, 60}));
  EXPECT_NEAR(priced.icon()->worldBounds().x, 220 + 160 * CostButton::kPriceEnd, 0.01);
  // These points lie beyond the visible faces but within reach: 410 is past the plate's right edge
  // at 380 and short of the touch area's at 420, and 355 is past 330 and short of 360. The
  // enlarged tab, whose face ends 25 above its middle, still answers at 40.
  for (const Point at : {Point{300 + 110, 300}, Point{300, 300 + 55}, Point{600, 300 + 40}}) input().tap(at);
  EXPECT_EQ(taps, 3);
  // The first point is 5 outside the cost button's touch area and the second is 50 above the tab's
  // middle. The count must stay where it was.
  for (const Point at : {Point{300 + 125, 300}, Point{600, 300 + 50}}) input().tap(at);
  EXPECT_EQ(taps, 3);

  auto& back = scene().add(createBackBtn({}, {109, 48}), {100, 100});
  EXPECT_EQ(back.size(), (Size{109, 48}));
  // They shrink while pressed, and show their one face.
  for (const Button* shrinking : {&back, &scene().add(createCloseBtn({}), {300, 100}),
                                  &scene().add(createYesBtn({}, kEnlargedSide), {500, 100})}) {
    EXPECT_EQ(shrinking->pressScale(), 0.8);
    EXPECT_EQ(shrinking->pressedFace(), nullptr);
  }
  // The face is asked for at 40 by 40, but the button itself keeps the enlarged side, so a smaller
  // picture does not make it harder to hit.
  EXPECT_EQ(scene().add(createCloseBtn({}, kEnlargedSide, "home_icon_2/close.png", {40, 40})).size(),
            (Size{kEnlargedSide, kEnlargedSide}));
}

TEST_F(Controls, EveryButtonShrinksToFourFifthsWhilePressedButATab) {
  const Ref<Button> scaled = makeScaleBtn(sprite(face::kGreen), {}, sprite(face::kOrange), 0.8);
  const Ref<CostButton> priced = costButton({COST_GOLD, 5}, {});
  // The order matters to the checks below, which address the closing, back and confirming buttons
  // as 2 to 5 and leave out the last entry by taking the first eight.
  const Ref<Button> kit[] = {button("Go", {}),
                             priced,
                             createCloseBtn({}, 0),
                             createCloseBtn({}),
                             createBackBtn({}),
                             createYesBtn({}),
                             iconButton("home_icon_2/gold.png", {}),
                             scaled,
                             makeScaleBtn(sprite(face::kGreen), {})};
  for (const Ref<Button>& each : kit) EXPECT_EQ(each->pressScale(), 0.8);
  // None has a darkened face of its own while pressed; the closing and confirming ones have no grey face either.
  for (const Ref<Button>& each : std::span(kit).first(8)) EXPECT_EQ(each->pressedFace() == nullptr, each != scaled);
  for (const int plain : {2, 3, 4, 5}) EXPECT_EQ(kit[plain]->disabledFace(), nullptr) << plain;
  EXPECT_TRUE(dynamic_cast<const Sprite&>(*priced->disabledFace()).grey());
  // The pressed face is a holder, and the scale sits on the picture inside it, so the holder's own
  // scale says nothing about it.
  EXPECT_NEAR(scaled->pressedFace()->children().at(0)->scaleX(), 0.8, 1e-9);
  // A pressed face given no scale keeps its own.
  EXPECT_EQ(makeScaleBtn(sprite(face::kGreen), {}, sprite(face::kOrange))->pressedFace()->scaleX(), 1);
  const Ref<Button> framed = createMenuItemWithSpriteFrameName({}, face::kGreen, face::kOrange, face::kRed);
  EXPECT_EQ(framed->pressScale(), 0.8);
  EXPECT_NEAR(framed->pressedFace()->children().at(0)->scaleX(), 0.8, 1e-9);
  EXPECT_EQ(dynamic_cast<const Sprite&>(*framed->disabledFace()).frame()->name, face::kRed);
  EXPECT_EQ(createMenuItemWithSpriteFrameName({}, face::kGreen)->pressedFace(), nullptr);

  // Naming one frame for both states is accepted and gives a tab that keeps its size while
  // pressed. Two different frames, with this size, are refused with an error.
  EXPECT_EQ(addMenuItem2({}, "page_unselected.png", "page_unselected.png", {}, {160, 50})->pressScale(), 1);
  EXPECT_THROW(addMenuItem2({}, "page_unselected.png", "page_selected.png", {}, {160, 50}), ScriptError);
}

TEST_F(Controls, AButtonMadeWithItsMenuStandsAtTheMenusOriginAndShrinksOnlyAPressedFaceOfItsOwn) {
  int taps = 0;
  const Ref<Node> face = sprite("home_icon_2/green_button.png");
  // The same node is passed for both states. A node can stand in one place only, so the button
  // treats this as having no pressed face.
  auto& plain = scene().add(createButton([&] { ++taps; }, face, face, {}, 7), {200, 200});
  auto& item = dynamic_cast<Button&>(*plain.children().at(0));
  EXPECT_EQ(item.tag(), 7);
  EXPECT_EQ(item.pressedFace(), nullptr);
  // The menu was put at 200, 200 and the tap goes to that very point, so it lands only if the
  // button stands at the menu's origin.
  input().tap({200, 200});
  EXPECT_EQ(taps, 1);

  auto& scaled = scene().add(createButton({}, sprite(face::kGreen), sprite(face::kOrange)), {600, 200});
  // With a second picture the button does get a pressed face, again a holder with the shrunken
  // picture as its first child.
  const Node* pressed = dynamic_cast<Button&>(*scaled.children().at(0)).pressedFace();
  ASSERT_TRUE(pressed);
  EXPECT_NEAR(pressed->children().at(0)->scaleX(), 0.8, 1e-9);
}

TEST_F(Controls, BothRepeatingMenusRepeatAHeldButtonButOnlyTheScrollViewsLetsADragGo) {
  for (const bool inScrollView : {false, true}) {
    int taps = 0;
    Ref<Menu> made = inScrollView ? createMenuInScrollView() : createRepeatPressMenu();
    Menu& menu = scene().add(std::move(made), {0, 0});
    menu.add(make<Button>(Size{100, 100}, [&] { ++taps; }), {200, 200});
    input().press({200, 200});
    // The hold stops at 0.45 seconds, before the first repeat at 0.5, and then at 0.65, between
    // the second at 0.6 and a third at 0.7. The release after a repeating hold must not add a tap
    // of its own.
    play(0.45);
    EXPECT_EQ(taps, 0) << inScrollView;
    play(0.2);
    input().release({200, 200});
    EXPECT_EQ(taps, 2) << inScrollView;  // At half a second, and a tenth after.

    // A short drag over the button is still a tap in the plain menu; in a scroll view the drag is the view's.
    taps = 0;
    // The drag is 20 long and ends at x 220, still inside the button, which reaches from 150 to
    // 250. So it is the movement, not leaving the button, that takes the tap away in the scroll
    // view.
    input().press({200, 200});
    input().move({220, 200});
    input().release({220, 200});
    EXPECT_EQ(taps, inScrollView ? 0 : 1) << inScrollView;
    menu.remove();
  }
}

TEST_F(Controls, AStandWindowStandsByItsLowerLeftCornerAndMayHideItsCloseButton) {
  auto& window = scene().add(createStandWindow({500, 300}, {}, "", true), Point{40, 60});
  EXPECT_EQ(window.bounds().origin(), (Point{40, 60}));
  // The close button is hidden and not left out, so closeButton() can still be called on such a
  // window.
  EXPECT_FALSE(window.closeButton().visible());
  EXPECT_TRUE(scene().add(createStandWindow({500, 300}, {})).closeButton().visible());

  const Ref<Window> titled = createStandWindow({500, 300}, {}, "Halo");
  const Label& title = titled->title();
  EXPECT_EQ(title.color(), COLOR_WHITE);
  EXPECT_EQ(title.style().outline, theme::kOutline);
  EXPECT_EQ(title.style().size, 30);
  // The title is centred across the 500 and hangs one of its own heights below the top edge. The
  // close button is placed 40 in from the right and from the top.
  EXPECT_EQ(title.position(), (Point{250, 300 - title.height()}));
  EXPECT_EQ(titled->closeButton().position(), (Point{460, 260}));
  // A low one keeps the two panels as a tall one has them.
  EXPECT_EQ(createStandWindow({500, 150}, {})->body(), (Rect{21, 21, 458, 150 - 63 - 28}));
}

TEST_F(Controls, FacesComeFromFramesWithTheirCaptionsInTheMiddle) {
  const auto [white, whiteCaption] = addSpriteAndLabel2("page_unselected.png", "A", {200, 60});
  const auto [yellow, yellowCaption] = addSpriteAndLabel2("page_unselected.png", "B", {}, {.color = theme::kGold});
  EXPECT_EQ(white->size(), (Size{200, 60}));
  EXPECT_EQ(whiteCaption->style().outline, theme::kOutline);
  EXPECT_EQ(whiteCaption->style().size, 30);
  // The caption lies above its face by its z, not by the order in which the two were added.
  EXPECT_EQ(whiteCaption->z(), 1);
  // A style that names only a colour gets no outline, while the default style used for the first
  // face has one.
  EXPECT_EQ(yellowCaption->style().outline, std::nullopt);
  EXPECT_EQ(yellow->size(), Picture("page_unselected.png").size());

  const GreyFace grey = addCCGraySpriteAndLabel("home_icon_2/green_button.png");
  EXPECT_EQ(grey.node->size(), Picture("home_icon_2/green_button.png").size());
  EXPECT_EQ(grey.caption, nullptr);
  EXPECT_EQ(addCCGraySpriteAndLabel(face::kGreen, {90, 30}, "Go").face->scaledSize(), (Size{90, 30}));
  EXPECT_THROW(createSpriteWithBackgroundAndTitle(face::kGreen, ""), ScriptError);
  EXPECT_THROW(createButtonAndLabelByFrameName(face::kGreen, "", 20, COLOR_WHITE), ScriptError);
  EXPECT_EQ(createSpriteWithBackgroundAndTitle(face::kGreen, "T")->children().size(), 1U);
  EXPECT_EQ(newCCScale9WithSpriteFrameName(face::kGreen, {10, 20}, {300, 90})->size(), (Size{300, 90}));

  // From the board's top left, y down, into the node space of a parent, y up.
  auto& parent = scene().add(make<Node>(Size{400, 300}), Point{100, 50});
  const struct {
    Point anchor;
    Point at;
  } cases[] = {
      {anchor::kTopLeft, {96, 256}}, {anchor::kCenter, {96 + 311.5, 256 - 24.5}}, {anchor::kBottomLeft, {96, 207}}};
  for (const auto& [anchorAt, expected] : cases) {
    // The anchor says which point of the 623 by 49 node the result is for. The board is 768 high,
    // so the top left comes to x = 196 - 100 = 96 and y = 768 - 462 - 50 = 256. The centre lies
    // half the size further right and down, and the bottom left 49 lower, at 207.
    const Point at = convertW2N(parent, Size{623, 49}, {196, 462}, anchorAt);
    EXPECT_NEAR(at.x, expected.x, 1e-9);
    EXPECT_NEAR(at.y, expected.y, 1e-9);
  }
}

TEST_F(Controls, LayoutsPlaceItemsWhateverTheirAnchorAndScale) {
  const auto small = spacer(10, 10);
  const auto doubled = make<Node>(Size{20, 15}, anchor::kTopRight);
  doubled->setScale(2);

  // The null entry is skipped together with its gap, so the width is 10 + 5 + 40 = 55. The doubled
  // node counts as 40 by 30, its size after scaling, and the small one is centred in that height
  // at (30 - 10) / 2 = 10.
  const auto line = row({small, nullptr, doubled}, 5);
  EXPECT_EQ(line->size(), (Size{55, 30}));
  EXPECT_EQ(small->bounds(), (Rect{0, 10, 10, 10}));
  EXPECT_EQ(doubled->bounds(), (Rect{15, 0, 40, 30}));

  // The same nodes are laid out again, so the checks of one layout must come before the next one
  // moves them. The first item goes on top: the small one stands at y = 30 + 5 = 35, with its
  // right edge at the column's 40.
  const auto stack = column({small, doubled}, 5, Align::Right);
  EXPECT_EQ(small->bounds(), (Rect{30, 35, 10, 10}));

  // Three items in two columns need two rows of 50 by 40 cells, filled from the top left. The
  // doubled node is second, centred at 75, 60, and the small one opens the lower row at 25, 20.
  const auto cells = grid({spacer(1, 1), doubled, small}, 2, {50, 40});
  EXPECT_EQ(cells->size(), (Size{100, 80}));
  EXPECT_EQ(doubled->bounds().center(), (Point{75, 60}));
  EXPECT_EQ(small->bounds().center(), (Point{25, 20}));

  const Node& parent = scene().add(make<Node>(), {100, 100});
  EXPECT_EQ(convertW2N(parent, {600, 50}, {196, 462}, anchor::kBottomLeft), (Point{96, 156}));
}

// A count is set in the numbers' bitmap font, unless it holds a character that the font cannot have.
TEST_F(Controls, AnIconCarriesItsCountToItsRight) {
  const IconWithCount figures = addResSpriteAndLabel("home_icon_2/cup.png", "2400");
  EXPECT_TRUE(dynamic_cast<BitmapLabel*>(figures.count));
  EXPECT_EQ(figures.icon->scaleX(), 0.8);
  // The count's place is taken from the icon's unscaled size, at the middle of its right edge,
  // although the icon itself is drawn at 0.8.
  EXPECT_EQ(figures.count->position(), figures.icon->size().at(1, 0.5));

  const IconWithCount words = addResSpriteAndLabel("home_icon_2/cup.png", "两千", 24, COLOR_RED, 1, true);
  EXPECT_FALSE(dynamic_cast<BitmapLabel*>(words.count));
  EXPECT_EQ(words.count->style().size, 24);
  EXPECT_EQ(words.count->style().color, COLOR_RED);
  EXPECT_EQ(words.icon->size(), (Size{44.8, 48.3}));
  EXPECT_EQ(words.count->position(), (Point{44.8 + 35, 48.3 / 2}));
}

TEST_F(Controls, ASpriteFitsItsBoxWholeAndCentred) {
  const auto wide = make<Node>(Size{200, 100});
  // The smaller of the two ratios wins, here 100 / 200 against 100 / 100, so the picture fits
  // whole. It then covers 100 by 50 and is centred in a holder that has exactly the box's size.
  EXPECT_EQ(tools::getSpriteScaleForFitSize(*wide, {100, 100}), 0.5);

  const Ref<Node> packed = tools::packStretchSpriteToSize(wide, {100, 100});
  EXPECT_EQ(packed->size(), (Size{100, 100}));
  EXPECT_EQ(wide->scaleX(), 0.5);
  EXPECT_EQ(wide->scaleY(), 0.5);
  EXPECT_EQ(wide->bounds().center(), (Point{50, 50}));

  // A picture that cannot be found gives an empty result and does not throw, so a caller has to
  // test for it.
  EXPECT_FALSE(tools::createFrameFromPng("no/such/photo.png"));
}

TEST_F(Controls, TheOtherCaptionedFacesAndAPictureMeasuredOnce) {
  const Ref<Sprite> shadowed = createSpriteWithTitle("page_selected.png", "Troops", 30, COLOR_WHITE, true);
  const Ref<Sprite> plain = createSpriteWithTitle("page_selected.png", "Troops", 24, theme::kGold, false);
  const Ref<Sprite> button = createButtonNode(face::kGreen, "Go", 22, COLOR_WHITE);
  const FaceWithCaption labelled = addSpriteAndLabel(face::kGreen, "Buy");
  const FaceWithCaption stroked =
      addSpriteAndLabel(face::kGreen, "Buy", {.color = theme::kGold, .stroke = COLOR_BLACK});
  // The caption is the face's first child. The cast to a reference throws if it is not a label, so
  // a wrong order of children fails the test at once.
  const auto caption = [](const Ref<Sprite>& face) -> const Label& {
    return dynamic_cast<Label&>(*face->children().front());
  };
  EXPECT_EQ(caption(shadowed).style().outline, theme::kOutline);
  EXPECT_EQ(caption(plain).style().outline, std::nullopt);
  EXPECT_EQ(caption(plain).style().size, 24);
  EXPECT_EQ(caption(plain).style().color, theme::kGold);
  EXPECT_EQ(caption(button).style().size, 22);
  EXPECT_EQ(caption(button).position(), button->size().center());
  EXPECT_EQ(button->size(), Picture(face::kGreen).size());
  EXPECT_THROW(createButtonNode(face::kGreen, "", 22, COLOR_WHITE), ScriptError);
  EXPECT_EQ(labelled.caption->style().size, 30);
  EXPECT_EQ(labelled.caption->style().color, COLOR_WHITE);
  EXPECT_EQ(labelled.caption->style().outline, std::nullopt);
  EXPECT_EQ(stroked.caption->style().outline, COLOR_BLACK);
  EXPECT_EQ(labelled.caption->position(), labelled.face->size().center());

  const Ref<NineSlice> first = addCCScale9Sprite("progress_bg.png", 9, {300, 40});
  const Ref<NineSlice> second = addCCScale9Sprite("progress_bg.png", 9, {120, 20});
  EXPECT_EQ(first->size(), (Size{300, 40}));
  EXPECT_EQ(second->size(), (Size{120, 20}));
  // Without this check two missing frames would compare equal, and the test would pass with no
  // picture at all.
  ASSERT_TRUE(first->frame());
  EXPECT_EQ(first->frame(), second->frame()) << "the picture is looked up once and then remembered";
}

TEST_F(Controls, ABarIsSqueezedWhenShortAndStretchedWhenLong) {
  auto& bar = scene().add(progressBar({206, 30}, {.isRight = true}));
  // With 3 of edge on either side, 200 of the 206 are left to fill, and a bar that runs from the
  // right keeps its right end at 203. A fraction above 1 is not cut: 1.2 gives 240. At 0.05 the
  // fill is 10 wide and is squeezed by its scale, while from 0.5 on it is stretched at scale 1.
  for (const double fraction : {0.0, 0.05, 0.5, 1.2}) {
    bar.setFraction(fraction);
    EXPECT_NEAR(bar.fill().bounds().width, 200 * fraction, 1e-9);
    EXPECT_NEAR(bar.fill().bounds().right(), 203, 1e-9);
    EXPECT_EQ(bar.fill().scaleX() == 1, fraction >= 0.5);
  }
  // A total of zero gives an empty bar and not a division by zero.
  EXPECT_EQ(bar.updateProgress(5, 0).fraction(), 0);

  Node& panel = scene().add(make<Node>(Size{600, 400}), Point{100, 100});
  ProgressBar& kept = addProgress(panel, {20, 30}, {300, 32}, {.inset = {0, 0}});
  EXPECT_EQ(kept.bounds().origin(), (Point{20, 30}));
  upgradeProgressByPercent(kept, 0.5, 20);
  EXPECT_EQ(kept.fill().size(), (Size{150, 20}));
  EXPECT_EQ(kept.fill().bounds().y, 0) << "a lower fill stands on the trough's floor";
  // With no height given the fill returns to the trough's full 32, so the 20 of the call before is
  // not remembered.
  upgradeProgressByPercent(kept, 1);
  EXPECT_EQ(kept.fill().size(), (Size{300, 32}));
  // This bar is a third as wide and is made after the first one. If the helpers kept the sizes of
  // the latest bar, 0.8 would give 80 below and not 0.8 * 300 = 240.
  addProgress(panel, {580, 30}, {100, 32}, {.inset = {0, 0}, .isRight = true}).setFraction(1);
  upgradeProgressByPercent(kept, 0.8);
  EXPECT_NEAR(kept.fill().bounds().width, 240, 1e-9) << "a later bar does not lend its sizes";

  ProgressBar& compared = add2Progress(panel, {20, 200}, {206, 30}, 30, 100, 60);
  EXPECT_NEAR(compared.bounds().x, 20, 1e-9);
  // The fill shows 30 of 100 over the inner 200, which is 60 wide. Its middle lies 3 above the
  // middle of the 30 high trough.
  EXPECT_NEAR(compared.fill().bounds().width, 60, 1e-9);
  EXPECT_NEAR(compared.fill().bounds().center().y, 15 + 3, 1e-9);
}

TEST_F(Controls, ANewBarShowsItsFillAtItsPicturesSizeAndABarBelowNothingIsEmpty) {
  // The lookup of a name before :: passes over variables, so bar::kBlue still finds the constant
  // inside the declaration of a variable called bar.
  auto& bar = scene().add(progressBar({206, 30}, {.fill = bar::kBlue}), {300, 300});
  // Until a fraction is set, the fill has neither length nor scale from the bar: it is not empty
  // but as large as its picture.
  EXPECT_EQ(bar.fill().size(), Picture(bar::kBlue).size());
  EXPECT_EQ(bar.fill().scaleX(), 1);
  EXPECT_FALSE(find(bar::kLightGreen)) << "no next value is given yet";

  // A negative fraction counts as 0. Otherwise the fill would get a negative width and reach out
  // to the left of the trough.
  bar.setFraction(-0.5);
  EXPECT_NEAR(bar.fill().bounds().width, 0, 1e-9);
  EXPECT_GE(bar.fill().bounds().x, 3) << "nothing is drawn out past the bar's start";
}

TEST_F(Controls, TheHeroBarIsCutWhenShort) {
  auto& hero = scene().add(make<CUIProgressBar>("progress_bg.png", Size{400, 30}, bar::kGreen, bar::kBlue), {100, 100});
  // The first bar stays hidden until it gets a progress, while the second shows at once at its
  // picture's own width.
  EXPECT_FALSE(find(bar::kGreen));
  ASSERT_TRUE(find(bar::kBlue));
  EXPECT_EQ(find(bar::kBlue)->width(), Picture(bar::kBlue).size().width);
  // 0.04 of 400 is 16, too short for the picture, so half of it is cut away and it is not
  // squeezed.
  hero.SetBarProgress(1, 0.04);
  EXPECT_EQ(dynamic_cast<ProgressSprite&>(*find(bar::kGreen)).percent(), 50);
  // A share above 1 is taken as it is, 1.2 * 400 = 480. The negative one is ignored, so the width
  // below is still 480, and the second bar's progress does not touch the first.
  hero.SetBarProgress(1, 1.2);
  hero.SetBarProgress(1, -1);
  hero.SetBarProgress(2, 0.5);
  EXPECT_EQ(find(bar::kGreen)->width(), 480);
  EXPECT_EQ(find(bar::kGreen)->bounds().x, 3);
  EXPECT_EQ(hero.GetLabel().style().size, 26);
  EXPECT_EQ(hero.GetLabel().position(), (Point{200, 3}));
}

TEST_F(Controls, ALoadingBarSparksFromItsStartOrItsFirstMoveAndGivesItsSheetBack) {
  const std::string sheet = g_res_prefix + "effects/effect_loading.plist";
  for (const auto spark : {LoadingBar::Spark::fromStart, LoadingBar::Spark::fromFirstMove}) {
    // The counter is shared by whoever uses the sheet, so only its rise is tested, not its value.
    const int returned = resmng::plistReturns(sheet);
    auto& bar = scene().add(make<LoadingBar>(10, spark), LoadingBar::kPlace);
    frames(1);
    EXPECT_NEAR(bar.fraction(), 0.01, 1e-9);
    EXPECT_EQ(shows("effect_loading_000.png"), spark == LoadingBar::Spark::fromStart);
    // This is the first move, so from here on both kinds of bar show the spark. At half way it
    // stands at 287 * 0.5 - 10 = 133.5.
    bar.setPercent(50);
    ASSERT_TRUE(shows("effect_loading_000.png"));
    EXPECT_DOUBLE_EQ(find("effect_loading_000.png")->x(), 287 * 0.5 - 10);
    bar.remove();
    // The sheet is given back once, and already on removal, before another frame runs.
    EXPECT_EQ(resmng::plistReturns(sheet), returned + 1);
    frames(1);
  }
}

TEST_F(Controls, TabsReportANewChoiceUnlessRefused) {
  std::vector<int> chosen;
  auto& tabs = scene().add<TabBar>(std::vector<std::string>{"A", "B", "C"}, [&](int tab) { chosen.push_back(tab); });
  tabs.setGuard([](int tab) { return tab != 2; });
  // The first tab is chosen from the start, so the first tap on A reports nothing, nor does the
  // second tap on B. C is refused by the guard and B stays chosen, which makes the last A a new
  // choice: 1, then 0.
  for (const char* title : {"A", "B", "B", "C", "A"}) tap(title);
  EXPECT_THAT(chosen, ElementsAre(1, 0));

  const std::string sheet = g_res_prefix + "ui/page_dot/page_dot.plist";
  const int asked = resmng::plistCount(sheet);
  const int returned = resmng::plistReturns(sheet);
  auto& dots = scene().add<CUIPageControl>(3);
  dots.setPosition(kBoard.center());
  EXPECT_EQ(resmng::plistCount(sheet), asked + 1);
  // Pages count from 1. Of three pages, 0 and 4 do not exist and are ignored, so the current dot
  // stays on page 2, which is the child at index 1.
  for (const int page : {2, 0, 4}) dots.setCurrentPage(page);
  EXPECT_EQ(find("page_dot/page_current.png"), dots.children()[1].get());
  dots.remove();
  EXPECT_EQ(resmng::plistReturns(sheet), returned + 1);
}

// The dots stand from 10 along the control's lower edge, one art width and 20 apart, and a caller that wants the row
// centred somewhere is told where to put the control for it.
TEST_F(Controls, PageDotsStandAlongTheLowerEdgeFromTheLeft) {
  const Size dot = getArtOriginalSize("page_dot/page_other.png");
  // The distance from one dot to the next is the art's width and the gap of 20 together. Three of
  // these make the control's width, the margin of 10 before the first dot included.
  const double pitch = dot.width + 20;
  auto& dots = scene().add<CUIPageControl>(3);
  EXPECT_EQ(dots.size(), (Size{pitch * 3, dot.height}));
  for (int page = 0; page < 3; ++page) EXPECT_EQ(dots.children()[page]->position(), (Point{10 + page * pitch, 0}));

  for (const auto& [pages, spacing] : {std::pair{3, std::optional<double>{}}, std::pair{2, std::optional(50.0)}}) {
    auto& row = scene().add<CUIPageControl>(pages, spacing);
    row.setPosition(row.placeForRowAt(kBoard.center()));
    // The midpoint between the first and the last dot is the row's middle for an odd and an even
    // number of pages alike. The control's own centre would not do, as its right margin need not
    // equal the left one.
    const Rect first = row.children().front()->worldBounds(), last = row.children().back()->worldBounds();
    EXPECT_EQ((first.center() + last.center()) * 0.5, kBoard.center()) << pages;
  }
}

TEST_F(Controls, TheSharedSpinnerIsFreeAgainOnceItsScreenHasGone) {
  Node& screen = scene().add<Node>();
  loadingAction::RefreshWaiting(screen, {});
  // There is one spinner for the whole program. While a screen holds it, asking for another gives
  // nothing.
  EXPECT_FALSE(loadingAction::createLoadingAction());
  // The screen goes without cleaning up the spinner first, and that alone must set it free for the
  // next one.
  screen.remove();
  loadingAction::RefreshWaiting(scene(), kBoard.center());
  EXPECT_TRUE(shows("home_icon_2/loading_04.png"));
  loadingAction::cleanLoadingAction();
  EXPECT_TRUE(scene().children().empty());
}

TEST_F(Controls, ACountDownRunsPastZeroAndEndsWithItsWidget) {
  // The widget is held by a reference and not only by the scene, so it can still be asked for its
  // time after it was removed.
  const Ref<CUILayerBase> widget = scene().add<CUILayerBase>();
  widget->startCountDownWithStartTime(50);
  // The second start replaces the first. Three seconds from 2 lead to -1, and the two seconds
  // played after the removal no longer count, or the result would be -3.
  widget->startCountDownWithStartTime(2);
  play(3);
  widget->remove();
  play(2);
  EXPECT_EQ(widget->secondsLeft(), -1);
}

TEST_F(Controls, ACountDownFollowsTheClockPastAStall) {
  VirtualClock clock;  // Moved only here, as a stall moves it while no frame runs.
  const Ref<CUILayerBase> widget = scene().add<CUILayerBase>();
  std::vector<int> told;
  widget->startCountDownWithStartTime(100, [&](int left) { told.push_back(left); });
  // The clock stands still here, so the first report of 99 comes from the second that was played.
  // At the next one the clock says that 50 seconds are gone, and 50 is told where counting ticks
  // would give 98. The seconds lost in the stall are skipped, not reported one by one.
  play(1.1);
  clock.advance(50);
  play(1);
  EXPECT_THAT(told, ElementsAre(99, 50));
}

TEST_F(Controls, ARouteOpensItsScreenInPlaceOfTheOneBefore) {
  struct Page {
    std::string title;
  };
  const FakeHud hud;
  // No route for this kind of page exists yet, so opening it fails with false and shows nothing.
  EXPECT_FALSE(openScreen(Page{"nowhere"}));

  const Route<Page> route([](const Page& page) { return label(page.title); });
  openScreen(Page{"first"});
  // Opening puts the second page in the place of the first, while showScreen lays the third over
  // it, so two texts remain.
  openScreen(Page{"second"});
  showScreen(Page{"third"});
  EXPECT_THAT(texts(), ElementsAre("second", "third"));
}

}  // namespace
}  // namespace stockade
