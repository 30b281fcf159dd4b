// The button of one troop or spell on the training, brewing and research screens.
#pragma once

#include "widgets/controls/buttons.h"
#include "widgets/pieces/badges.h"

namespace stockade {

class UnitTile final : public Button {
 public:
  static constexpr Size kSize{136, 136};
  // The price's currency icon, of its frame's own size.
  static constexpr double kPriceIconScale = 0.5;

  // A type that the player has, and the price of what a tap does. The portrait fills the card unless it is given a
  // scale of its own picture.
  UnitTile(int unitType, int level, Cost price, OnTap onTap, double priceIconScale = kPriceIconScale,
           std::optional<double> portraitScale = std::nullopt);
  // Disabled for good, with the reason in place of a price. Without a level the type is still locked.
  UnitTile(int unitType, std::optional<int> level, std::string_view reason);

  // Turns it grey as well.
  void setAvailable(bool available);
  // Red when the player cannot pay.
  void recolorPrice();
  // How many are queued; nothing for 0.
  void setCount(int count);
  // Pulses, with this word in place of its level and price.
  void showBusy(std::string_view word);
  // It takes its taps even while the tile is disabled.
  Button& addInfoButton(OnTap onTap);

 private:
  void addPortrait(std::string_view ground, int unitType, std::optional<int> level,
                   std::optional<double> scale = std::nullopt);
  void addNote(std::string_view note, Color color);

  Cost price_;
  std::vector<Sprite*> greyable_;
  LevelBadge* badge_ = nullptr;
  Node* priceStrip_ = nullptr;
  AmountLabel* priceLabel_ = nullptr;
  Label* count_ = nullptr;
};

}  // namespace stockade
