/*
 * Reads and raises blessings, one for each slot, where the slot number is also the wish type in
 * the table. Reading starts from blessingOf, which returns a copy and stores nothing for an
 * untouched slot; only raiseWish writes an entry back. nextLevel decides for both isFull and
 * raiseWish whether a level may be passed, so the two agree on when a blessing stops.
 */
#include "server/player/heroes_wishes.h"

#include "config/tables/heroes.h"
#include "server/refusal.h"

namespace stockade::server {
namespace {

constexpr int kSlots = 3;

Blessing blessingOf(const Player& player, int slot) {
  if (const auto found = player.blessings.slots.find(slot); found != player.blessings.slots.end()) return found->second;
  const WishRow* first = global::getWishConfigByTypeAndLv(slot, 1);
  refuseUnless(first, "there is no such wish");
  return {first->id, 0};
}

// The next level, when the player may hold it.
const WishRow* nextLevel(const Player& player, const WishRow& row) {
  const WishRow* next = global::getWishConfigByTypeAndLv(row.type, row.lv + 1);
  return next && next->need_hero_lv <= player.level ? next : nullptr;
}

}  // namespace

tWish wishOf(const Player& player, int slot) {
  const Blessing blessing = blessingOf(player, slot);
  return {slot, blessing.wishId, blessing.exp};
}

std::vector<tWish> wishesOf(const Player& player) {
  std::vector<tWish> wishes;
  for (int slot = 1; slot <= kSlots; ++slot) wishes.push_back(wishOf(player, slot));
  return wishes;
}

bool isFull(const Player& player, int slot) {
  const Blessing blessing = blessingOf(player, slot);
  const WishRow& row = config::wish_config().at(blessing.wishId);
  return blessing.exp >= row.up_exp && !nextLevel(player, row);
}

void raiseWish(Player& player, int slot, int gained) {
  Blessing blessing = blessingOf(player, slot);
  blessing.exp += gained;
  for (;;) {
    const WishRow& row = config::wish_config().at(blessing.wishId);
    if (blessing.exp < row.up_exp) break;
    const WishRow* next = nextLevel(player, row);
    if (!next) {
      // The surplus is lost, but a full blessing moves on with the next gain once the player's
      // level allows it.
      blessing.exp = row.up_exp;
      break;
    }
    // What is left over counts towards the next level: 340 against levels of 100 and 200 rises
    // twice and leaves 40.
    blessing.exp -= row.up_exp;
    blessing.wishId = next->id;
  }
  player.blessings.slots[slot] = blessing;
}

}  // namespace stockade::server
