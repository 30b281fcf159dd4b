// The two goods whose use leads out of the bag: the choice of another hero, and a hired hero who needs a station.
#pragma once

#include "session/player/player.h"

namespace stockade {

class HeroGoods final : private GoodsUseListener {
 private:
  void openHeroSelection() override;
  void placeGoodsHero(int goodsId, const HeroRow& hero) override;

  Subscription listening_ = Listeners<GoodsUseListener>::add(*this);
};

}  // namespace stockade
