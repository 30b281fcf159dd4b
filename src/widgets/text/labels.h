// Text in the game's look. Every label is anchored at its centre; with a `maxWidth` it shrinks to fit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/text/label.h"
#include "widgets/text/theme.h"

namespace stockade {

// One outlined line: titles, captions, and anything on wood or on the map.
Ref<Label> label(std::string_view text, double size = 24, Color color = COLOR_WHITE, double maxWidth = 0);
// One dark line, for parchment.
Ref<Label> inkLabel(std::string_view text, double size = 22, Color color = theme::kInk, double maxWidth = 0);

struct ParagraphLook {
  double size = 22;
  Color color = theme::kInk;
  Align align = Align::Center;
  VerticalAlign verticalAlign = VerticalAlign::Middle;
  bool outlined = false;
  double lineHeight = TextStyle{}.lineHeight;  // Of the size.
};

// Wraps at the box's width and shrinks to its height. With a height of 0 it is as tall as its text.
Ref<Label> paragraph(std::string_view text, Size box, ParagraphLook look = {});

inline constexpr double kDefaultFontSize = 18;

// White is outlined unless `stroked` is false; any other colour is plain.
Ref<Label> createLabel(std::string_view text, double size = kDefaultFontSize, Color color = COLOR_BLACK,
                       bool stroked = true);
// Outlined when given a stroke colour. Set in the edition's font whatever font is named, except that an empty name
// asks for the standard font. The second is always set in the regional edition's font, and takes a font name only to
// stand where the first does.
Ref<Label> addLabel(std::string_view text, double size = kDefaultFontSize, Color color = COLOR_BLACK,
                    std::optional<Color> stroke = {}, std::optional<std::string_view> fontName = {});
Ref<Label> addVietnamLabel(std::string_view text, double size = kDefaultFontSize, Color color = COLOR_BLACK,
                           std::optional<Color> stroke = {}, std::optional<std::string_view> fontName = {});

// A label that carries a second one as its child, right behind its text.
struct LabelPair {
  Ref<Label> first;
  Label* second;
};

// A caption, and its value in the number font.
LabelPair createStrNumLabel(Ref<Label> caption, std::string_view number, double size, Color color = COLOR_WHITE);
// A blue title and its value in black, as the rows of attributes have them.
LabelPair createWordItemControl(std::string_view title, std::string_view content);

// The largest unit alone from an hour up, and else minutes with seconds: "2 d" for the first, "2d" for the second.
std::string convertSecondToText(int seconds);
std::string convertSecondToHumanReadableText(int seconds);

}  // namespace stockade
