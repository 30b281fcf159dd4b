// The nodes that show text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/node.h"
#include "engine/text/text_style.h"

namespace stockade {

struct TextLayout;

// UTF-8 text, drawn at the window's own resolution. Its size follows the text; setColor changes the fill alone.
class Label : public Node {
 public:
  explicit Label(std::string_view text = {}, TextStyle style = {});
  ~Label() override;

  const std::string& text() const { return text_; }
  // Costs nothing when the text is the same.
  Label& setText(std::string_view text);

  TextStyle style() const;
  Label& setStyle(TextStyle style);
  Label& setFontSize(double size);
  Label& setOutline(std::optional<Color> outline);
  Label& setBox(Size box, Align align = Align::Left, VerticalAlign verticalAlign = VerticalAlign::Top);
  // Sets the text smaller whenever it would be wider than `width`. The label is only as wide as its text. A text too
  // long to be read at any size that fits shows its start and an ellipsis.
  Label& setMaxWidth(double width);

  int lineCount() const;
  const TextLayout& layout() const { return *layout_; }

 protected:
  void draw(Canvas& canvas) override;
  bool paintsAt(Point local) const override { return !text_.empty() && localBounds().contains(local); }

 private:
  void arrange();

  std::string text_;
  TextStyle style_;
  double maxWidth_ = 0;
  std::unique_ptr<TextLayout> layout_;
};

// Text in a bitmap font: a sheet with a frame for each character, named by that character and drawn for a text size of
// 30. Characters that the sheet lacks, or all when there is none, come from the standard font, outlined in black.
class BitmapLabel : public Label {
 public:
  static constexpr double kDrawnSize = 30;

  BitmapLabel(std::string_view text, std::string_view fontFile, double size = kDrawnSize);
};

}  // namespace stockade
