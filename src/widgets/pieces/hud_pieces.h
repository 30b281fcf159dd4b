// What the home HUD shares with the battle's HUD and the arena: round and square button faces, and the resource bar.
#pragma once

#include <string_view>

#include "config/tables/resources.h"
#include "engine/graphics/sprite.h"
#include "engine/text/label.h"

namespace stockade {

class ProgressBar;

// On the small screen of the one kind of phone, buttons are drawn larger.
bool IsNeedLarger();

// An icon on a ground, with a caption across its foot if given one. Anchored at its centre.
Ref<Node> getInsideButton(const Picture& ground, const Picture& picture, std::string_view caption = {},
                          double scale = 1);

// The dark trough in which the HUD's numbers stand.
Ref<NineSlice> counterPlate(Size size);

// An amount of gold, elixir or dark elixir in a bar that fills from its right end, where its icon stands, under the
// capacity. Anchored at its lower right.
class ResourceBar : public Node {
 public:
  static constexpr Size kSize{200, 37};

  ResourceBar(CostType resource, ResourceStock stock);

  // Sets the fill and the capacity. The amount is left to whoever makes it glide.
  void setStock(ResourceStock stock);

  Label& amount() const { return *amount_; }
  Label& capacity() const { return *capacity_; }
  Label& caption() const { return *caption_; }
  Sprite& icon() const { return *icon_; }
  ProgressBar& bar() const { return *bar_; }

 private:
  ProgressBar* bar_;
  Sprite* icon_;
  Label* amount_;
  Label* capacity_;
  Label* caption_;
};

inline Ref<ResourceBar> addResProgress(CostType resource, ResourceStock stock) {
  return make<ResourceBar>(resource, stock);
}

}  // namespace stockade
