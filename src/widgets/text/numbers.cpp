#include "widgets/text/numbers.h"

#include "config/text.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"
#include "widgets/pictures/sprites.h"
#include "widgets/text/labels.h"

namespace stockade {
namespace {

constexpr std::int64_t kTenThousand = 10'000;
constexpr std::int64_t kTenMillion = 10'000'000;
// The forms go by the length of the decimal text, a sign included.
constexpr std::size_t kTenThousandsFrom = 6;
constexpr std::size_t kTenMillionsFrom = 8;
constexpr double kIconPerTextSize = 1.3;
// Beside its currency's icon in the narrow strips of tiles and bars, a price's unit is set smaller than its number.
constexpr double kPriceUnitScale = 0.7;

std::string inUnits(std::int64_t amount, std::int64_t unit) {
  if (amount % unit == 0) return std::to_string(amount / unit);
  return decimalText(static_cast<double>(amount) / static_cast<double>(unit), 1);
}

}  // namespace

Ref<Label> createIBMLable(std::string_view text, double size, Color color) {
  const Ref<Label> figures = make<BitmapLabel>(text, IBMFONT_DAHEI_30_FILE, size);
  figures->setColor(color);
  return figures;
}

Ref<Label> createIBMLable(std::int64_t number, double size, Color color) {
  return createIBMLable(groupedDigits(number), size, color);
}

// Large amounts count in ten-thousands in both editions, with one decimal at most, as every price of the game does; the
// English edition names its unit "×10k" because it has no word for ten thousand, and a form in thousands would need a
// third digit that the narrow tiles and buttons have no room for.
ShortAmount roundedAmount(std::int64_t amount) {
  const std::string whole = std::to_string(amount);
  if (whole.size() < kTenThousandsFrom) return {groupedDigits(amount)};
  return {inUnits(amount, kTenThousand), text("ten_thousand")};
}

ShortAmount truncatedAmount(std::int64_t amount) {
  const std::string whole = std::to_string(amount);
  if (whole.size() < kTenThousandsFrom) return {groupedDigits(amount)};
  const bool huge = whole.size() >= kTenMillionsFrom;
  const std::int64_t unit = huge ? kTenMillion : kTenThousand;
  return {inUnits(amount - amount % (unit / 10), unit), text(huge ? "tens_of_millions_of_units" : "ten_thousand")};
}

AmountLabel::AmountLabel(const ShortAmount& amount, double size, Ref<Sprite> icon, double unitScale, double gap)
    : Row({}, gap), number_(&add(createIBMLable("", size))), unit_(&add(label("", size * unitScale))) {
  if (icon) icon_ = &add(std::move(icon));
  setAmount(amount);
}

void AmountLabel::setAmount(const ShortAmount& amount) {
  number_->setText(amount.number);
  unit_->setText(amount.unit).setVisible(!amount.unit.empty());
  if (!byNumber_) {
    arrange();
    totalWidth_ = width();
    return;
  }
  const auto placeCorner = [](Node& item, Point corner) {
    item.setPosition(item.position() + corner - item.bounds().origin());
  };
  const Size number = number_->bounds().size();
  placeCorner(*number_, {});
  double right = number.width;
  for (Node* after : {static_cast<Node*>(unit_), static_cast<Node*>(icon_)}) {
    if (!after || !after->visible()) continue;
    placeCorner(*after, {right, (number.height - after->bounds().height) / 2});
    right += after->bounds().width;
  }
  totalWidth_ = right;
  setSize(number);
}

AmountLabel& AmountLabel::sizeByNumber() {
  byNumber_ = true;
  number_->setZ(1);
  setAmount({number_->text(), unit_->visible() ? unit_->text() : std::string()});
  return *this;
}

void AmountLabel::setTextColor(Color color) {
  number_->setColor(color);
  unit_->setColor(color);
}

Ref<AmountLabel> addBigNumLabel(std::int64_t amount, double size, Color color, AmountWord word) {
  const auto shown = make<AmountLabel>(roundedAmount(amount), size, Ref<Sprite>{}, 1, 0);
  shown->number().setColor(color);
  shown->unit().setColor(word.color);
  shown->unit().setOutline(word.stroke);
  return shown;
}

Ref<AmountLabel> createMaxNumNode(std::int64_t amount, double size, Picture icon, double iconScale) {
  Ref<Sprite> mark;
  if (icon.frame) {
    mark = sprite(std::move(icon));
    mark->setScale(iconScale);
  }
  const auto shown = make<AmountLabel>(truncatedAmount(amount), size, std::move(mark), 1, 0);
  shown->sizeByNumber();
  return shown;
}

Ref<AmountLabel> priceLabel(Cost price, double size, Color color, std::optional<double> iconScale) {
  const std::string_view frame = config::imagesForCost(price.type);
  Ref<Sprite> mark;
  if (!frame.empty()) {
    mark = iconScale ? sprite(frame) : icon(frame, size * kIconPerTextSize);
    if (iconScale) mark->setScale(*iconScale);
  }
  const auto shown = make<AmountLabel>(roundedAmount(price.amount), size, std::move(mark), kPriceUnitScale);
  shown->setTextColor(color);
  return shown;
}

IconWithCount addResSpriteAndLabel(Picture icon, std::string_view count, double size, Color color, double iconScale,
                                   bool boxed) {
  constexpr Size kBoxedSize{44.8, 48.3};
  constexpr double kBoxedGap = 35;
  const Ref<Sprite> mark = boxed ? Ref<Sprite>(nineSlice(icon, kBoxedSize, 1)) : sprite(std::move(icon));
  mark->setScale(boxed ? 1 : iconScale).setAnchor(anchor::kRight);
  const Point at = mark->size().at(1, 0.5) + Point{boxed ? kBoxedGap : 0, 0};
  // The numbers' font has no Chinese characters: such a count is plain text.
  const Ref<Label> countLabel = tools::convertStringToTable(count).hasWide ? createLabel(count, size, color, false)
                                                                           : createIBMLable(count, size, color);
  return {mark, &mark->add(countLabel, at, anchor::kLeft)};
}

}  // namespace stockade
