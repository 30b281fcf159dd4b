#include "widgets/pieces/hud_pieces.h"

#include <algorithm>

#include "config/text.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"
#include "widgets/pictures/progress.h"
#include "widgets/pictures/sprites.h"
#include "widgets/text/labels.h"
#include "widgets/text/numbers.h"

namespace stockade {
namespace {

constexpr std::string_view kTrough = "home_icon_2/pg_white.png";
constexpr std::string_view kDarkBar = "pg_black.png";

struct ResourceArt {
  std::string_view icon;
  std::string_view fill;
};

ResourceArt artOf(CostType resource) {
  if (resource == COST_GOLD) return {"home_icon_2/gold.png", bar::kYellow};
  if (resource == COST_ELIXIR) return {"home_icon_2/elixir.png", bar::kBlue};
  return {"home_icon_2/dark_elixir.png", bar::kPurple};
}

}  // namespace

bool IsNeedLarger() { return !g_is_android && !g_is_windows && !platformFacts().tablet; }

Ref<Node> getInsideButton(const Picture& ground, const Picture& picture, std::string_view caption, double scale) {
  const auto face = make<Node>(ground.size() * scale, anchor::kCenter);
  face->setCascadeOpacity(true).setCascadeColor(true);
  face->add(sprite(ground), face->size().center()).setScale(scale);
  // Our icons stand 84 to 92 points on the 116-point ground. Centred, their lower 22 to 26 points lay under a caption
  // whose middle is 23 points up, and the shop's counter and the tip of the attack's shield were lost under it. With a
  // caption, the icon's middle sits at 0.6 of the height and its foot 24 to 28 points up.
  constexpr double kIconOverCaption = 0.6;
  face->add(sprite(picture), face->size().at(0.5, caption.empty() ? 0.5 : kIconOverCaption)).setScale(scale);
  // The caption keeps within the inner panel of the ground, 96 of its 116 points, with some air to either side: the
  // regional edition's longer words, "Tấn công!" and "Cửa hàng", otherwise ran across the rim.
  constexpr double kCaptionShare = 0.76;
  if (!caption.empty())
    face->add(label(caption, 30 * scale, COLOR_WHITE, face->width() * kCaptionShare), face->size().at(0.5, 0.2));
  return face;
}

Ref<NineSlice> counterPlate(Size size) { return nineSlice(kDarkBar, size, 8); }

ResourceBar::ResourceBar(CostType resource, ResourceStock stock) : Node(kSize, anchor::kBottomRight) {
  constexpr double kTextEnd = kSize.width - 50;
  const ResourceArt art = artOf(resource);
  const BarLook look{.fill = art.fill, .background = kTrough, .nextFill = art.fill, .inset = {8, 8}, .isRight = true};
  setCascadeOpacity(true);
  bar_ = &add(progressBar(kSize, look), kSize.center());
  icon_ = &add(sprite(art.icon), {kSize.width - 20, kSize.height / 2});
  amount_ =
      &add(createIBMLable(tools::insertCharIntoNumStr(stock.stored), 22), {kTextEnd, kSize.height / 2}, anchor::kRight);
  amount_->setMaxWidth(kTextEnd - 10);
  capacity_ = &add(createIBMLable("", 19, theme::kCream), {kTextEnd, kSize.height + 9}, anchor::kRight);
  caption_ = &add(label(text("ui_home_ccLabelMax") + ":", 16, theme::kCream), {0, kSize.height + 9}, anchor::kLeft);
  setStock(stock);
}

// The caption's left edge stands 19 points a character of the capacity to the left of the capacity's right edge. Our
// digits are narrower than that, but not by as much as our captions are long: beside a capacity of five characters
// "Max:" would touch its first digit, and the regional "Tối đa:", about 60 points at its size, run into it even beside
// six. The caption then keeps 4 points clear of the capacity.
void ResourceBar::setStock(ResourceStock stock) {
  constexpr double kPerCharacter = 19;
  constexpr double kLeastGap = 4;
  bar_->updateProgress(std::min(stock.stored, stock.capacity), stock.capacity);
  capacity_->setText(tools::insertCharIntoNumStr(stock.capacity));
  const double byLength = capacity_->x() - kPerCharacter * static_cast<double>(capacity_->text().size());
  caption_->setX(std::min(byLength, capacity_->bounds().x - kLeastGap - caption_->width()));
}

}  // namespace stockade
