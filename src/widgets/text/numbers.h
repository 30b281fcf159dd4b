// Figures in the number font, and the short forms of large amounts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/tables/resources.h"
#include "engine/graphics/sprite.h"
#include "engine/text/label.h"
#include "widgets/layout/layout.h"
#include "widgets/text/theme.h"

namespace stockade {

// In the number font, which has its own outline; what it lacks comes from the text font.
Ref<Label> createIBMLable(std::string_view text, double size, Color color = COLOR_WHITE);
// An amount, with the edition's thousands separators.
Ref<Label> createIBMLable(std::int64_t number, double size, Color color = COLOR_WHITE);

struct ShortAmount {
  std::string number;
  std::string unit;  // Empty below 100,000.

  bool operator==(const ShortAmount&) const = default;
};

// In ten-thousands, rounded, as prices are shown: 129,999 is 13.0.
ShortAmount roundedAmount(std::int64_t amount);
// In ten-thousands or ten-millions, cut off, as rankings are shown: 129,999 is 12.9.
ShortAmount truncatedAmount(std::int64_t amount);

// A number, its unit if it has one, and an icon if given one, side by side.
class AmountLabel : public Row {
 public:
  // The unit is set at the number's size unless given a share of it.
  static constexpr double kGap = 2;
  AmountLabel(const ShortAmount& amount, double size, Ref<Sprite> icon = {}, double unitScale = 1, double gap = kGap);

  void setAmount(const ShortAmount& amount);
  // Measures only the number, its lower left corner at the node's, with the rest after it on its middle line, and
  // draws the number over them.
  AmountLabel& sizeByNumber();
  // Of the number, the unit and the icon, with the gaps between.
  double totalWidth() const { return totalWidth_; }
  // Of the number and the unit.
  void setTextColor(Color color);

  Label& number() const { return *number_; }
  Label& unit() const { return *unit_; }
  Sprite* icon() const { return icon_; }

 private:
  Label* number_;
  Label* unit_;
  Sprite* icon_ = nullptr;
  bool byNumber_ = false;
  double totalWidth_ = 0;
};

// The rounded form, the truncated form with an optional icon, and a price with its currency's icon.
// The unit's colour, and its outline if it has one.
struct AmountWord {
  Color color = COLOR_BLACK;
  std::optional<Color> stroke;
};
Ref<AmountLabel> addBigNumLabel(std::int64_t amount, double size, Color color = COLOR_WHITE, AmountWord word = {});
// Sized by its number alone: a row is right-aligned on a point by the anchor (totalWidth / number width, 0.5).
Ref<AmountLabel> createMaxNumNode(std::int64_t amount, double size, Picture icon = {}, double iconScale = 1);
// Its currency's icon is `iconScale` times the frame's own size, or else as tall as 1.3 times the text.
Ref<AmountLabel> priceLabel(Cost price, double size = 24, Color color = COLOR_WHITE,
                            std::optional<double> iconScale = std::nullopt);

// An icon, anchored at its right, that carries a count to its right and scales it along.
struct IconWithCount {
  Ref<Sprite> icon;
  Label* count;
};
// `boxed` gives the icon a fixed size in place of the scale, and leaves a gap before the count.
IconWithCount addResSpriteAndLabel(Picture icon, std::string_view count, double size = 30, Color color = COLOR_WHITE,
                                   double iconScale = 0.8, bool boxed = false);

}  // namespace stockade
