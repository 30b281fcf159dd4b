/*
 * Checks text from bytes to editing: UTF-8 decoding, line breaking and fitting, the glyph images
 * behind labels, and edit boxes driven by simulated taps and keys. Layout tests read positions and
 * sizes back from the layout. Editing tests let the box's callbacks append to the fixture's log
 * and compare its order through takeLog(), so a refused change shows as a missing entry.
 */
#include "engine/text/fonts.h"
#include "engine/text/text_layout.h"
#include "engine/text/unicode.h"
#include "tests/engine/engine_fixture.h"

namespace stockade {
namespace {

class TextTest : public EngineTest {
 protected:
  // Rebuilds the lines from positions alone: characters with the same y share a line, and as y
  // grows upwards the descending map puts the top line first.
  static Log linesOf(std::string_view text, double width) {
    std::map<double, std::u32string, std::greater<>> lines;
    for (const auto& character : layOutText(text, {.size = 20, .box = {width, 0}}).characters) {
      lines[character.at.y] += character.code;
    }
    Log result;
    for (const auto& [y, line] : lines) result.push_back(encodeUtf8(line));
    return result;
  }

  // The callbacks are set before the tap, as the tap starts the editing and its "began" has to
  // reach the log.
  EditBox& focusedBox(EditOptions options = {}) {
    auto& box = scene().add(make<EditBox>(Size{200, 40}, std::move(options)), {100, 100});
    box.onBegan(note("began")).onEnded(note("ended")).onReturn(note("return"));
    box.onChanged([](const std::string& text) { log.push_back(text); });
    input().tap({100, 100});
    return box;
  }
};

TEST(Unicode, KeepsGoodTextAndReplacesBrokenBytes) {
  EXPECT_EQ(encodeUtf8(decodeUtf8("aé木😀")), "aé木😀");
  // Broken bytes are replaced one for one: FF, C0, 80 and the unfinished E6 9C give five U+FFFD
  // around the a. The literal is split after FF because the hex escape would take the a as another
  // digit.
  EXPECT_EQ(decodeUtf8("\xff"
                       "a\xc0\x80\xe6\x9c"),
            U"\ufffd"
            U"a\ufffd\ufffd\ufffd\ufffd");
}

TEST_F(TextTest, WrapsAtBlanksAndBetweenIdeographsButNotBeforePunctuation) {
  EXPECT_EQ(linesOf("one two three", 90), (Log{"one two ", "three"}));
  // An ideograph is 20 wide at size 20, so four fit in 80; the comma may not start a line, so 四
  // goes down with it.
  EXPECT_EQ(linesOf("一二三四，五", 80), (Log{"一二三", "四，五"}));
  EXPECT_EQ(linesOf("mmmmm", 50), (Log{"mm", "mm", "m"}));
  // Even a width of 1 leaves one character on a line, and the line break stays in the line it
  // closes.
  EXPECT_EQ(linesOf("a\nb", 1), (Log{"a\n", "b"}));
}

TEST_F(TextTest, MeasuresAlignsAndShrinks) {
  EXPECT_EQ(measureText("木栅\n村", {.size = 20}), (Size{40, 48}));
  const TextStyle corner{.size = 20, .box = {100, 100}, .align = Align::Right, .verticalAlign = VerticalAlign::Bottom};
  EXPECT_THAT(layOutText("木", corner).characters[0].at, IsAt(80, 0));

  // At 40, two ideographs fit a line and four lines of 48 overrun the 50; at 20, four fit a line
  // and two lines of 24 make 48.
  const TextLayout boxed = layOutText("一二三四五六七八", {.size = 40, .box = {80, 50}, .shrinks = true});
  EXPECT_EQ(boxed.textSize, 20);
  EXPECT_EQ(boxed.lineCount, 2);

  Label& label = scene().add<Label>("一二三四", TextStyle{.size = 20}).setMaxWidth(40);
  EXPECT_EQ(label.size(), (Size{40, 12}));
  // The fit starts again from the style's size, so the shorter text is back at 20 after the shrink
  // to 10.
  EXPECT_EQ(label.setText("一").size(), (Size{20, 24}));

  // Shrinking stops at 10 here; what still does not fit is cut and ends in an ellipsis, while
  // text() keeps the whole string.
  const std::string endless(10'000, 'W');
  label.setText(endless);
  EXPECT_EQ(label.text(), endless);
  EXPECT_LE(label.size().width, 40);
  EXPECT_EQ(label.layout().textSize, 10);
  EXPECT_EQ(label.layout().characters.back().code, U'\u2026');
  EXPECT_GT(label.layout().characters.size(), 1u);
}

// Texts from other players may hold what draws nothing, or marks heaped on one letter: they get no room and no ink,
// and keep their places in the layout.
TEST_F(TextTest, HiddenCharactersAndHeapedMarksTakeNoRoomAndNoInk) {
  std::string heap = "e";
  for (int mark = 0; mark < 40; ++mark) heap += "\u0301";
  // The second text is built with its length, 6, because it holds a NUL that would end a plain
  // literal. In the last, the e and three of its 40 accents are drawn.
  const struct {
    std::string text;
    std::size_t inked;
  } kCases[] = {
      {"Ann\u202E\u200B\u2066\u200F", 3},  // An override, a zero-width space, an isolate, a right-to-left mark.
      {std::string("Ann\0\r\x1B", 6), 3},
      {"Vi\u0323\u0302t", 5},  // Two marks on one letter, as Vietnamese may be written.
      {heap, 4},
  };
  for (const auto& [text, inked] : kCases) {
    const TextLayout layout = layOutText(text, {.size = 20});
    EXPECT_EQ(layout.characters.size(), decodeUtf8(text).size()) << text;
    EXPECT_EQ(std::ranges::count_if(layout.characters, [](const auto& shown) { return shown.glyph.typeface; }), inked)
        << text;
  }
  EXPECT_EQ(measureText(kCases[0].text, {.size = 20}), measureText("Ann", {.size = 20}));
}

// A label keeps the images of its glyphs from frame to frame, but not past the fonts starting their pages afresh.
TEST_F(TextTest, ALabelLooksTheSameAfterTheGlyphPagesStartAfresh) {
  const Label& label = scene().add(make<Label>("Stockade 木栅", TextStyle{.size = 30}), {300, 300});
  const Image before = engine().shot();
  Fonts& fonts = engine().fonts();
  const int generation = fonts.generation();
  Typeface& face = *label.layout().characters.front().glyph.typeface;
  constexpr int kHuge = 500;  // A few of these fill a page.
  for (const char32_t first : {U'A', U'a'}) {
    for (char32_t character = first; character < first + 26; ++character) fonts.image(face, character, kHuge, false);
  }
  const Image after = engine().shot();
  // Equal pictures mean something only if the large letters did force the pages to start afresh.
  EXPECT_NE(fonts.generation(), generation) << "the pages were not started afresh";
  EXPECT_TRUE(after.pixels == before.pixels);
}

// A label that shrinks from picture to picture keeps its glyphs down to half their size, and gets those of its size
// once it keeps it; one that grows gets them at once.
TEST_F(TextTest, AShrinkingLabelKeepsItsGlyphsUntilItRests) {
  Label& label = scene().add(make<Label>("Star", TextStyle{.size = 40}), {300, 300});
  const auto rasterAt = [&](double scale) {
    label.setScale(scale);
    engine().shot();
    return label.layout().inked.raster;
  };
  struct Step {
    double scale;
    int raster;
  };
  // The steps build on each other. At 0.9 and 0.6 the sizes wanted, 36 and 24, are at least half
  // of 40, so 40 stays until 0.6 repeats. At 0.25 the 10 wanted is under half of 24 and is taken
  // at once, as is the 20 when the label grows.
  for (const auto& [scale, raster] : {Step{1, 40}, Step{0.9, 40}, Step{0.6, 40}, Step{0.6, 24}, Step{0.5, 24},
                                      Step{0.25, 10}, Step{0.5, 20}, Step{0.5, 20}}) {
    EXPECT_EQ(rasterAt(scale), raster) << "at scale " << scale;
  }
}

TEST_F(TextTest, AnEditBoxEditsByCharactersUpToItsLimit) {
  focusedBox({.maxLength = 4});
  input().compose("mu");
  // Enter during the composition does not end the editing: "ended" comes only with the later
  // Enter.
  input().key(Key::Enter);
  input().type("木栅");
  input().key(Key::Left);
  engine().setClipboardText("a\nbc");
  // The line break is dropped and the c finds no room, since 木, a, b and 栅 make 4. The x typed
  // next is refused and logs nothing.
  input().key(Key::Paste);
  input().type("x");
  input().key(Key::Delete);
  input().key(Key::Backspace);
  input().key(Key::Enter);
  input().type("y");
  EXPECT_EQ(takeLog(), (Log{"began", "木栅", "木ab栅", "木ab", "木a", "ended", "return"}));
}

TEST_F(TextTest, SelectAllLetsWhatIsTypedOrPastedReplaceTheTextAndADeletionOrACutTakeItAll) {
  focusedBox({.maxLength = 4});
  input().type("abcd");
  input().key(Key::SelectAll);
  input().type("x");
  input().key(Key::SelectAll);
  input().key(Key::Copy);
  // Copying leaves the x selected, so the paste replaces it, and with this text instead of the
  // copied one.
  engine().setClipboardText("pq");
  input().key(Key::Paste);
  input().key(Key::SelectAll);
  input().key(Key::Cut);
  input().type("ab");
  input().key(Key::SelectAll);
  // Left drops the selection and puts the caret at the start, hence "yab".
  input().key(Key::Left);
  input().type("y");
  input().key(Key::SelectAll);
  input().key(Key::Backspace);
  EXPECT_EQ(takeLog(), (Log{"began", "abcd", "x", "pq", "", "ab", "yab", ""}));
  EXPECT_EQ(engine().clipboardText(), "pq") << "a cut copies what it takes";
}

TEST_F(TextTest, ATextFromAStoreIsHeldToTheLimitAndAnyTextToWhatABoxCanTake) {
  const std::string long30k(30'000, 'a');
  EXPECT_EQ(focusedBox({.maxLength = 16}).prefill(long30k + "木").text(), std::string(16, 'a'));
  EXPECT_EQ(focusedBox({.maxLength = 2}).prefill("木栅村").text(), "木栅");
  // Unlike prefill, setText is not held to maxLength.
  EXPECT_EQ(focusedBox({.maxLength = 2}).setText("木栅村").text(), "木栅村");
  EXPECT_EQ(focusedBox().setText(long30k).text().size(), 4000u);
}

TEST_F(TextTest, AMaskedBoxNeitherShowsNorCopiesItsText) {
  EditBox& box = focusedBox({.masked = true});
  input().type("pw");
  input().key(Key::Copy);
  EXPECT_EQ(engine().clipboardText(), "");
  // The cast to a reference throws if the box's tree no longer has its label at this place.
  EXPECT_EQ(dynamic_cast<Label&>(*box.children()[0]->children()[0]).text(), "**");
}

TEST_F(TextTest, AMultiLineBoxWrapsItsTextAndMovesTheCaretByLines) {
  EditBox& box = scene().add(make<EditBox>(Size{200, 80}, EditOptions{.multiLine = true}), {100, 100});
  box.onChanged([](const std::string& text) { log.push_back(text); });
  input().tap({100, 100});
  input().type("一二三四五六七八九十百千");
  const auto& label = dynamic_cast<Label&>(*box.children()[0]->children()[0]);
  EXPECT_EQ(label.layout().lineCount, 2);
  // Up keeps the caret's place across the line, from after 千 to after 三, which is where the x
  // goes.
  input().key(Key::Up);
  input().type("x");
  input().key(Key::Down);
  input().key(Key::End);
  input().type("y");
  EXPECT_EQ(takeLog().back(), "一二三x四五六七八九十百千y");
  // Enter ends the editing in a box of several lines too.
  input().key(Key::Enter);
  EXPECT_FALSE(box.editing());
}

TEST_F(TextTest, AnEditBoxLosesTheKeyboardToATouchElsewhereAndWhenItGoes) {
  EditBox& box = focusedBox();
  input().tap({500, 500});
  EXPECT_EQ(takeLog(), (Log{"began", "ended"}));
  box.beginEditing();
  box.remove();
  frames(1);
  EXPECT_EQ(input().focus(), nullptr);
}

}  // namespace
}  // namespace stockade
