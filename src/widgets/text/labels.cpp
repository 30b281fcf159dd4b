/*
 * Builds styled labels along two ways: single lines go through addLabel or addVietnamLabel, which
 * settle the font, while paragraph fills in a boxed style itself. The outlined and the dark line
 * add a width limit on top, and the pairs hang a second label on the first so that both move as
 * one. The two duration converters share one routine and differ only in the gap that they pass.
 */
#include "widgets/text/labels.h"

#include "config/text.h"
#include "foundation/platform_facts.h"
#include "widgets/text/numbers.h"

namespace stockade {
namespace {

// A width of 0 or less sets no limit.
Ref<Label> narrowed(Ref<Label> line, double maxWidth) {
  if (maxWidth > 0) line->setMaxWidth(maxWidth);
  return line;
}

LabelPair joined(Ref<Label> first, Ref<Label> second) {
  // The reference is taken before first is moved into the result, and it is good only while first
  // keeps this child.
  Label& behind = first->add(std::move(second), first->size().at(1, 0.5), anchor::kLeft);
  return {std::move(first), &behind};
}

// `gap` stands between a number and its unit, and between the minutes and the seconds.
// Minutes always bring their seconds, a zero among them ("25m0s"): the hero screens' duration text is defined with
// both parts from 60 seconds up, 60 itself reading "1m0s", and the halo and rest count-downs keep one width as they
// tick through a whole minute.
std::string durationText(int seconds, std::string_view gap) {
  constexpr int kMinute = 60, kHour = 3600, kDay = 86400;
  const auto counted = [gap](int count, std::string_view unit) {
    return fmt::format("{}{}{}", count, gap, text(fmt::format("ui_hero_update_cdTime_{}", unit)));
  };
  // Each test relies on the larger units being ruled out already, and the division drops the rest:
  // 90000 seconds show as 1 day, 7199 as 1 hour. A negative count ends up among the seconds.
  if (seconds >= kDay) return counted(seconds / kDay, "day");
  if (seconds >= kHour) return counted(seconds / kHour, "hour");
  if (seconds < kMinute) return counted(seconds, "second");
  // 125 seconds give 2 minutes and, from the remainder, 5 seconds.
  return fmt::format("{}{}{}", counted(seconds / kMinute, "minute"), gap, counted(seconds % kMinute, "second"));
}

}  // namespace

Ref<Label> label(std::string_view text, double size, Color color, double maxWidth) {
  return narrowed(addLabel(text, size, color, theme::kOutline), maxWidth);
}

Ref<Label> inkLabel(std::string_view text, double size, Color color, double maxWidth) {
  return narrowed(addLabel(text, size, color), maxWidth);
}

Ref<Label> paragraph(std::string_view text, Size box, ParagraphLook look) {
  return make<Label>(text, TextStyle{.size = look.size,
                                     .color = look.color,
                                     .outline = look.outlined ? std::optional(theme::kOutline) : std::nullopt,
                                     .box = box,
                                     .align = look.align,
                                     .verticalAlign = look.verticalAlign,
                                     .shrinks = box.height > 0,
                                     .font = FONT_HANYICUYUANJIAN,
                                     .lineHeight = look.lineHeight});
}

Ref<Label> createLabel(std::string_view text, double size, Color color, bool stroked) {
  return stroked && color == COLOR_WHITE ? label(text, size) : addLabel(text, size, color);
}

Ref<Label> addLabel(std::string_view text, double size, Color color, std::optional<Color> stroke,
                    std::optional<std::string_view> fontName) {
  // Only the emptiness of the name counts; a name with text in it acts like no name.
  const std::string_view font = fontName && fontName->empty() ? std::string_view() : FONT_HANYICUYUANJIAN;
  return make<Label>(text, TextStyle{.size = size, .color = color, .outline = stroke, .font = std::string(font)});
}

Ref<Label> addVietnamLabel(std::string_view text, double size, Color color, std::optional<Color> stroke,
                           std::optional<std::string_view>) {
  const std::string font = g_res_prefix + "font/TimesNewRoman.ttf";
  return make<Label>(text, TextStyle{.size = size, .color = color, .outline = stroke, .font = font});
}

LabelPair createStrNumLabel(Ref<Label> caption, std::string_view number, double size, Color color) {
  return joined(std::move(caption), createIBMLable(number, size, color));
}

LabelPair createWordItemControl(std::string_view title, std::string_view content) {
  // Both functions have the same signature, so either fits one function pointer. Default arguments
  // do not pass through a pointer, which is why the call spells out the stroke and the font name.
  const auto makeTitle = g_version_vietnam ? addVietnamLabel : addLabel;
  Ref<Label> shownTitle = makeTitle(title, kDefaultFontSize, theme::kBlueInk, {}, {});
  // The value's lower left corner goes on the title's lower right one, so their bottom edges line
  // up.
  Label& value =
      shownTitle->add(addLabel(content, kDefaultFontSize, COLOR_BLACK), {shownTitle->width(), 0}, anchor::kBottomLeft);
  return {std::move(shownTitle), &value};
}

std::string convertSecondToText(int seconds) { return durationText(seconds, " "); }

std::string convertSecondToHumanReadableText(int seconds) { return durationText(seconds, ""); }

}  // namespace stockade
