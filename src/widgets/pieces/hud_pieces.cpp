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

constexpr std::string_view kTrough = "home_icon_2/counter_bg.png";

struct ResourceArt {
  std::string_view icon;
  std::string_view fill;
};

ResourceArt artOf(CostType resource) {
  if (resource == COST_GOLD) return {"home_icon_2/gold_big.png", "home_icon_2/fill_gold.png"};
  if (resource == COST_ELIXIR) return {"home_icon_2/elixir_big.png", "home_icon_2/fill_elixir.png"};
  return {"home_icon_2/dark_elixir_big.png", "home_icon_2/fill_dark_elixir.png"};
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

Ref<NineSlice> counterPlate(Size size) { return nineSlice(kTrough, size, 14); }

ResourceBar::ResourceBar(CostType resource, ResourceStock stock) : Node(kSize, anchor::kBottomRight) {
  constexpr double kTextEnd = kSize.width - 50;
  const ResourceArt art = artOf(resource);
  const BarLook look{.fill = art.fill, .background = kTrough, .nextFill = art.fill, .inset = {8, 8}, .isRight = true};
  setCascadeOpacity(true);
  // It ends under the icon's middle, so that even a small amount shows beside the icon.
  bar_ = &add(progressBar({kSize.width - 26, 33}, look), {0, kSize.height / 2}, anchor::kLeft);
  icon_ = &add(sprite(art.icon), {kSize.width - 20, kSize.height / 2});
  amount_ =
      &add(createIBMLable(tools::insertCharIntoNumStr(stock.stored), 22), {kTextEnd, kSize.height / 2}, anchor::kRight);
  amount_->setMaxWidth(kTextEnd - 10);
  capacity_ = &add(createIBMLable("", 16, theme::kCream), {kTextEnd, kSize.height + 8}, anchor::kRight);
  caption_ = &add(label(text("ui_home_ccLabelMax") + ":", 16, theme::kCream), {0, kSize.height + 8}, anchor::kRight);
  setStock(stock);
}

void ResourceBar::setStock(ResourceStock stock) {
  bar_->updateProgress(std::min(stock.stored, stock.capacity), stock.capacity);
  capacity_->setText(tools::insertCharIntoNumStr(stock.capacity));
  caption_->setX(capacity_->bounds().x - 3);
}

}  // namespace stockade
