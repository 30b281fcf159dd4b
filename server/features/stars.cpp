// Lucky stars: divining them on the booth, picking them up into the bag, merging, wearing, locking and buying them, and
// opening more of the bag.
#include <algorithm>

#include "config/tables/stars.h"
#include "foundation/constants/stars.h"
#include "protocol/stars/star_packets.h"
#include "server/features/features.h"
#include "server/player/heroes.h"
#include "server/player/privileges_day.h"
#include "server/player/progress.h"
#include "server/player/purse.h"
#include "server/player/stars_rules.h"

namespace stockade::server {
namespace {

// Booth, bag and worn stars all go to the client in this form. The lock is sent as 1 or 0, and the
// hole goes into HopePos.
playerStar onWire(const OwnedStar& star) {
  return {.Id = star.id,
          .StarLuckId = star.rowId,
          .Exp = star.exp,
          .AccExp = star.accExp,
          .IsLocked = star.locked ? 1 : 0,
          .EquipType = star.equipType,
          .HopePos = star.hole};
}

// Just the free divinations raise today.divines; those paid for with gold or gems leave it alone.
int freeDivinesLeft(const Player& player) { return std::max(0, kFreeDivinesPerDay - player.today.divines); }

void onStarBooth(Exchange& exchange) {
  const Stars& stars = exchange.player().stars;
  StarBoothReply reply{.stargazers = stars.stargazers};
  for (const OwnedStar& star : stars.booth) reply.stars.push_back(onWire(star));
  exchange.send(reply);
  exchange.send(FreeDivineCountPush{freeDivinesLeft(exchange.player())});
}

void onStarBag(Exchange& exchange) {
  const Player& player = exchange.player();
  StarBagReply reply{.openRows = player.stars.openRows, .starPoints = player.starPoints};
  for (const OwnedStar& star : player.stars.owned) {
    (star.equipType == EQUIP_STAR_TYPE_NONE ? reply.inBag : reply.equipped).push_back(onWire(star));
  }
  exchange.send(reply);
}

bool isOpen(const Stars& stars, int level) { return std::ranges::count(stars.stargazers, level) > 0; }

// Level 1 is left as it is, so divining with it does not close it. For the other levels the old
// entry is erased first, so that opening one already open makes no duplicate, and the list stays
// sorted: opening 2 in {1, 3} gives {1, 2, 3}.
void setOpen(Stars& stars, int level, bool open) {
  if (level <= 1 || level > kTopStargazer) return;
  std::erase(stars.stargazers, level);
  if (open) stars.stargazers.push_back(level);
  std::ranges::sort(stars.stargazers);
}

// As the client pays: a free divination first, else the stargazer's gold, or its gems when it has no gold price.
void payForDivination(Exchange& exchange, const DivineRequest& request) {
  Player& player = exchange.player();
  // An advanced divination is paid in gems whatever else holds: it neither uses up a free one nor
  // needs its stargazer to be open.
  if (request.paid) {
    refuseUnless(player.vipLevel >= 3, "advanced divination needs VIP 3", DivineReply{FLAG_S2C_DIVINE_FAIL});
    refuseUnless(amountOf(player, COST_GEMS) >= kAdvancedDivineGems, "too few gems",
                 DivineReply{FLAG_S2C_DIVINE_GEM_LIMIT});
    pay(player, {COST_GEMS, kAdvancedDivineGems});
    return exchange.sendGems();
  }
  // Stands before the free divinations, since these too need an open stargazer.
  refuseUnless(isOpen(player.stars, request.stargazer), "the stargazer is not open",
               DivineReply{FLAG_S2C_DIVINE_STARGAZER_INVALID});
  if (freeDivinesLeft(player) > 0) {
    ++player.today.divines;
    return;
  }
  const StargazerRow& row = config::stargazer_config().at(request.stargazer);
  const Cost price = row.price.gold ? Cost{COST_GOLD, *row.price.gold} : Cost{COST_GEMS, row.cost_gem};
  // Tested here ahead of the payment so that the reply can tell the client whether gold or gems
  // are short.
  refuseUnless(amountOf(player, price.type) >= price.amount, "the price cannot be paid",
               DivineReply{price.type == COST_GOLD ? FLAG_S2C_DIVINE_RESOURCE_LIMIT : FLAG_S2C_DIVINE_GEM_LIMIT});
  pay(player, price);
  if (price.type == COST_GEMS) exchange.sendGems();
}

void onDivine(Exchange& exchange, const DivineRequest& request) {
  Player& player = exchange.player();
  Stars& stars = player.stars;
  // For an advanced divination the stargazer named in the request is ignored.
  const int level = request.paid ? kAdvancedStargazer : request.stargazer;
  refuseUnless(level >= 1 && level <= kTopStargazer, "there is no such stargazer",
               DivineReply{FLAG_S2C_DIVINE_STARGAZER_INVALID});
  // Must come before the payment, or a full booth would cost the player a free divination or the
  // price.
  refuseUnless(std::ssize(stars.booth) < kBoothPlaces, "the booth is full", DivineReply{FLAG_S2C_DIVINE_CELL_LIMIT});
  payForDivination(exchange, request);
  if (level == kTopStargazer) ++player.starPoints;

  const Divination divination = divine(level, exchange.random());
  // The stargazer used is closed before the new one is opened; the other way round, a result that
  // opened the same level would be closed again at once. From {1, 2}, divining with 2 leaves {1,
  // 3} if it opens 3, and {1} if it opens none.
  setOpen(stars, level, false);
  if (divination.opened) setOpen(stars, divination.opened, true);
  // Ids come from one counter, shared with the stars bought for points, so a star keeps its id
  // when it moves from the booth into the bag. The reply below reads the counter again, so no
  // other star may be made in between.
  stars.booth.push_back({.id = ++stars.lastId, .rowId = divination.rowId});
  countAchievement(player, ACHIEVEMENT_TYPE_DIVINE, 0, 1);
  exchange.send(DivineReply{FLAG_S2C_DIVINE_SUCC, divination.opened, stars.lastId, divination.rowId});
  countTask(exchange.player(), kDivinationTask);
}

// Every misfortune star goes for gold; the others go into the bag as far as it has room, in the booth's order.
void onPickup(Exchange& exchange) {
  Player& player = exchange.player();
  Stars& stars = player.stars;
  StarPickupReply reply;
  // Taken once and then counted down by hand as stars move over. With room for 2, a booth of A, a
  // misfortune star, B and C puts A and B into the bag, turns the second into gold and leaves C.
  int room = bagRoom(stars);
  std::vector<OwnedStar> left;
  for (OwnedStar& star : stars.booth) {
    // Tested before the room, because a misfortune star needs none and is turned into gold even
    // when the bag is full.
    if (star.rowId == kMisfortuneStarId) {
      ++reply.greyCount;
    } else if (room > 0) {
      --room;
      reply.starIds.push_back(star.id);
      stars.owned.push_back(star);
    } else {
      left.push_back(star);
    }
  }
  stars.booth = std::move(left);
  // The reply names the amount that gain returns, not the product asked of it.
  if (reply.greyCount > 0) reply.gold = gain(player, {COST_GOLD, reply.greyCount * kMisfortuneGold});
  exchange.send(reply);
}

void onMerge(Exchange& exchange, const StarMergeRequest& request) {
  Stars& stars = exchange.player().stars;
  constexpr StarMergeReply kFailed{FLAG_S2C_STAR_MAN_FAIL};
  OwnedStar* kept = ownedStar(stars, request.keptId);
  refuseUnless(kept && !request.mergedIds.empty(), "there is nothing to merge", kFailed);
  refuseUnless(!request.manual || request.mergedIds.size() == 1, "a merge by hand takes two stars",
               StarMergeReply{FLAG_S2C_STAR_MAN_RULE_LIMIT});
  // The merge is worked out on a copy. The list is left untouched until every star has been
  // checked, and the erasing further down may invalidate pointers into it, so kept must not be
  // used after that.
  OwnedStar result = *kept;
  refuseUnless(!result.locked, "the star is locked", StarMergeReply{FLAG_S2C_STAR_MAN_LOCK_LIMIT});
  for (const int id : request.mergedIds) {
    const OwnedStar* other = ownedStar(stars, id);
    // The second test keeps a star from being merged into itself.
    refuseUnless(other && id != request.keptId, "no such star to merge", kFailed);
    refuseUnless(!other->locked, "the star is locked", StarMergeReply{FLAG_S2C_STAR_MAN_LOCK_LIMIT});
    absorb(result, *other);
  }
  // Onto a star that stays where it was, or into the place of the one it was dropped on.
  if (!request.keepsPlace) {
    // Can be dereferenced without a test: the list of ids is not empty, and the loop above has
    // found a star for each of them. The target gives its place alone; rowId and id stay those of
    // the kept star.
    const OwnedStar& target = *ownedStar(stars, request.mergedIds.front());
    result.equipType = target.equipType;
    result.hole = target.hole;
  }
  // The merged stars must be gone before canWear looks at what is worn. Otherwise the very star
  // whose place the result takes could count against it.
  std::erase_if(stars.owned, [&](const OwnedStar& star) {
    return star.id == result.id || std::ranges::count(request.mergedIds, star.id) > 0;
  });
  // A result that lands in the bag has no wearing rule to meet.
  refuseUnless(result.equipType == EQUIP_STAR_TYPE_NONE || canWear(stars, result.rowId, result.equipType),
               "the merged star cannot be worn there", StarMergeReply{FLAG_S2C_STAR_MAN_RULE_LIMIT});
  stars.owned.push_back(result);
  exchange.send(StarMergeReply{FLAG_S2C_STAR_MAN_SUCC});
}

// A refusal names the star and the equipment it was asked for, so that the client's screen sends it home only on that
// tab.
StarEquipReply refusedEquip(const StarEquipRequest& request, int flag = FLAG_S2C_STAR_MAN_FAIL) {
  return {flag, request.starId, request.equipType};
}

void onEquip(Exchange& exchange, const StarEquipRequest& request) {
  Stars& stars = exchange.player().stars;
  const auto refusal = [&](int flag) { return refusedEquip(request, flag); };
  OwnedStar* star = ownedStar(stars, request.starId);
  refuseUnless(star && star->equipType == EQUIP_STAR_TYPE_NONE, "no such star in the bag",
               refusal(FLAG_S2C_STAR_MAN_NOEXIST));
  // A hole is known by equipType and number together, so hole 1 of one type does not block hole 1
  // of another.
  const bool holeFree = std::ranges::none_of(stars.owned, [&](const OwnedStar& other) {
    return other.equipType == request.equipType && other.hole == request.hole;
  });
  refuseUnless(request.hole >= 1 && request.hole <= kWornPerTarget && holeFree, "the hole is taken",
               refusal(FLAG_S2C_STAR_MAN_EQUIP_HOLE_LIMIT));
  refuseUnless(canWear(stars, star->rowId, request.equipType), "a star of its group is worn there",
               refusal(FLAG_S2C_STAR_MAN_EQUIP_GROUP_LIMIT));
  // Beyond the fixed range checked above, the level of the player's own hero sets how many holes
  // of this type are open. An unopened hole is answered with the same flag as a taken one.
  refuseUnless(request.hole <= openStarHoles(rowOf(ownHero(exchange.player())).lv, request.equipType),
               "the hero's level has not opened the hole", refusal(FLAG_S2C_STAR_MAN_EQUIP_HOLE_LIMIT));
  // The star is changed where it stands and not moved to another list; from here on it counts as
  // worn.
  star->equipType = request.equipType;
  star->hole = request.hole;
  exchange.send(StarEquipReply{FLAG_S2C_STAR_MAN_SUCC, star->id, star->equipType});
}

void onUnequip(Exchange& exchange, const StarUnEquipRequest& request) {
  Stars& stars = exchange.player().stars;
  OwnedStar* star = ownedStar(stars, request.starId);
  refuseUnless(star && star->equipType != EQUIP_STAR_TYPE_NONE, "no such star is worn",
               StarUnEquipReply{FLAG_S2C_STAR_MAN_NOEXIST, request.starId});
  // A worn star needs a free place in the bag to come back to.
  refuseUnless(bagRoom(stars) > 0, "the bag is full", StarUnEquipReply{FLAG_S2C_STAR_MAN_FAIL, request.starId});
  star->equipType = EQUIP_STAR_TYPE_NONE;
  // Holes are numbered from 1, so 0 stands for none and cannot clash with one that is asked for in
  // onEquip.
  star->hole = 0;
  exchange.send(StarUnEquipReply{FLAG_S2C_STAR_MAN_SUCC, star->id});
}

void onLock(Exchange& exchange, const StarLockRequest& request) {
  OwnedStar* star = ownedStar(exchange.player().stars, request.starId);
  refuseUnless(star, "no such star", StarLockReply{FLAG_S2C_STAR_MAN_NOEXIST, request.starId});
  // One request serves both ways, so sending it twice restores the old state. The reply names the
  // star but not whether it is now locked.
  star->locked = !star->locked;
  exchange.send(StarLockReply{FLAG_S2C_STAR_MAN_SUCC, star->id});
}

// Compared with a star's color: 4 and above are sold if they also have a price in points, 3 and
// below are not.
inline constexpr int kLowestSoldGrade = 4;

void onExchange(Exchange& exchange, const StarExchangeRequest& request) {
  Player& player = exchange.player();
  const auto refusal = [&](int flag) { return StarExchangeReply{flag, request.starLuckId}; };
  const StarRow* row = config::star_luck_config().find(request.starLuckId);
  refuseUnless(row && row->worth_point > 0 && row->color >= kLowestSoldGrade, "the star is not sold",
               refusal(FLAG_S2C_STAR_MAN_NOEXIST));
  // The client tests neither before it asks.
  declineUnless(player.starPoints >= row->worth_point, "too few star points", refusal(FLAG_S2C_STAR_MAN_POINT_LIMIT));
  declineUnless(bagRoom(player.stars) > 0, "the bag is full", refusal(FLAG_S2C_STAR_MAN_CELL_LIMIT));
  player.starPoints -= row->worth_point;
  // A bought star skips the booth and goes straight into the bag, unlocked and unworn unless the
  // defaults of OwnedStar say otherwise.
  player.stars.owned.push_back({.id = ++player.stars.lastId, .rowId = row->id});
  exchange.send(StarExchangeReply{FLAG_S2C_STAR_MAN_SUCC, row->id, player.stars.lastId});
}

void onOpenRow(Exchange& exchange) {
  Player& player = exchange.player();
  refuseUnless(player.stars.openRows < kMostStarRows, "every row is open", OpenStarRowReply{FLAG_S2C_STAR_MAN_FAIL});
  // The price goes by the rows open now, so it has to be read before the count is raised.
  const int price = starRowPrice(player.stars.openRows);
  refuseUnless(amountOf(player, COST_GEMS) >= price, "too few gems", OpenStarRowReply{FLAG_S2C_STAR_MAN_GEM_LIMIT});
  pay(player, {COST_GEMS, price});
  ++player.stars.openRows;
  exchange.send(OpenStarRowReply{FLAG_S2C_STAR_MAN_SUCC});
  exchange.sendGems();
}

}  // namespace

void pushFreeDivines(Exchange& exchange) { exchange.send(FreeDivineCountPush{freeDivinesLeft(exchange.player())}); }

// Reads the same list as the bag, keeping its order and leaving out what is not worn.
std::vector<playerStar> wornStars(const Player& player) {
  std::vector<playerStar> worn;
  for (const OwnedStar& star : player.stars.owned) {
    if (star.equipType != EQUIP_STAR_TYPE_NONE) worn.push_back(onWire(star));
  }
  return worn;
}

void addStarRoutes(Routes& routes) {
  routes.on(C2S_REQUEST_STAR_BOOTH, onStarBooth);
  routes.on(C2S_REQUEST_STAR_BAG, onStarBag);
  routes.on(onDivine).orElse(DivineReply{FLAG_S2C_DIVINE_FAIL});
  routes.on(C2S_ONE_KEY_PICKUP, onPickup).orElse(StarPickupReply{});
  routes.on(onMerge).orElse(StarMergeReply{FLAG_S2C_STAR_MAN_FAIL});
  // This fallback has to be a function, since its reply repeats the star and equipment of the
  // request. The plus sign turns the lambda into a plain function pointer.
  routes.on(onEquip).orElse(+[](const StarEquipRequest& request) { return refusedEquip(request); });
  routes.on(onUnequip).orElse(StarUnEquipReply{FLAG_S2C_STAR_MAN_FAIL});
  routes.on(onLock).orElse(StarLockReply{FLAG_S2C_STAR_MAN_FAIL});
  routes.on(onExchange).orElse(StarExchangeReply{FLAG_S2C_STAR_MAN_FAIL});
  routes.on(C2S_OPEN_STAR_ROW, onOpenRow).orElse(OpenStarRowReply{FLAG_S2C_STAR_MAN_FAIL});
}

}  // namespace stockade::server
