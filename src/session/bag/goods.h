// The requests about the bag, and what their replies ask of the screens and the map.
#pragma once

#include <optional>
#include <string>

#include "protocol/packet.h"
#include "protocol/village/hero.h"
#include "session/player/bag.h"
#include "session/state.h"

namespace stockade {

struct HeroRow;

inline constexpr int kStaminaGoodsId = 109;

// A hero from the bag, whose station stands unconfirmed on the map until the server answers.
struct GoodsHeroPlacement {
  int x = 0;  // The station's tile.
  int y = 0;
  int stationId = 0;
  const HeroRow* hero = nullptr;
  int haloConfigId = 0;
};

// The own home scene.
class BagListener {
 public:
  virtual ~BagListener() = default;

  // Houses one troop in a camp, and counts its space.
  virtual void addCampSoldier(int /*unitType*/, int /*level*/) {}
  // Releases the earlier goods hero with its station, confirms the new station, and puts the hero beside it.
  virtual void onGoodsHeroPlaced(const tHero& /*hero*/, const GoodsHeroPlacement& /*placement*/) {}
  // Drops the unconfirmed station.
  virtual void onGoodsHeroRefused() {}
};

namespace global {

// Whoever sends packageUseGoodsAddHero sets it first.
inline auto& useGoodsHero = perAccount<std::optional<GoodsHeroPlacement>>();

}  // namespace global

namespace gamesvr {

// Screens go through player_t::useBagItem and sellBagItem, which check first.
Packet packageUseGoodsAddBuilding(int goodsId, int x, int y);
Packet packageUseGoodsAddHero(int goodsId, double x, double y);
Packet packUseActiveCode(const std::string& code);

}  // namespace gamesvr
}  // namespace stockade
