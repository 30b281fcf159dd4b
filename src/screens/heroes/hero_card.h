// One clan mate's hero on the exchange: its picture, level, name and calls, and its price or the rest still to run.
#pragma once

#include <vector>

#include "engine/graphics/sprite.h"
#include "engine/text/label.h"
#include "screens/heroes/hero_exchange.h"

namespace stockade {

// Grey while the hero rests. A tap runs the checks in order, and hands a hero that may be called to the list.
class CUIHeroItemInExchange final : public Node {
 public:
  CUIHeroItemInExchange(OfferRef offer, Size size, CUIHeroExchange& list);

 private:
  void createCallHeroButton();
  void startCountDown();
  void showReady();
  void showColoured();
  void onTapped();
  void offerToEndRest();

  OfferRef offer_;
  Size size_;
  CUIHeroExchange& list_;
  Node* background_ = nullptr;
  Weak<Node> callButton_;
  std::vector<Sprite*> m_tCouldGraySprites;
  Label* timeLabel_ = nullptr;
  Timer countDown_;
};

// "999,999", or above six digits the ten thousands with one decimal, which is always 0.
std::string callPriceText(int gold);

}  // namespace stockade
