// What one player may learn of another: the full profile and the short card. Made-up players have blessings and
// stars of their own, which follow from who they are.
#include <algorithm>

#include "config/tables/army.h"
#include "config/tables/heroes.h"
#include "config/tables/stars.h"
#include "foundation/constants/stars.h"
#include "protocol/account/login_packets.h"
#include "protocol/friends/other_player_packets.h"
#include "server/features/accounts.h"
#include "server/features/features.h"
#include "server/player/heroes_wishes.h"
#include "server/player/records.h"
#include "server/player/stars_rules.h"
#include "server/store/clan_store.h"
#include "server/world/presets.h"
#include "server/world/residents.h"

namespace stockade::server {
namespace {

// Slots are numbered from 1 to this count and matched against the type column of the blessings'
// table, so a higher type there is never given to a made-up player.
constexpr int kWishSlots = 3;

// The pointer leads into the player's own list of heroes, so it holds only while that player lives
// and the list is unchanged. It is null when no hero is marked as the player's own.
const Hero* ownHero(const Player& player) {
  const auto found = std::ranges::find(player.heroes, HERO_SELF, &Hero::belonging);
  return found == player.heroes.end() ? nullptr : &*found;
}

// A made-up player's blessings: one of each slot, at a level that follows from the player's.
std::vector<tWish> madeUpWishes(int id, int level) {
  std::vector<tWish> wishes;
  for (int slot = 1; slot <= kWishSlots; ++slot) {
    std::vector<const WishRow*> rows;
    for (const WishRow& row : config::wish_config()) {
      // The division drops the remainder: level 20 admits rows up to lv 6, and levels 1 to 5 admit
      // only lv 1, since the floor of 1 keeps the lowest levels from having nothing.
      if (row.type == slot && row.lv <= std::max(1, level / 3)) rows.push_back(&row);
    }
    // A slot with no fitting row is left out, since the pick below needs at least one row to
    // index.
    if (rows.empty()) continue;
    const WishRow& row = *rows[madeUpFigure(id, slot, static_cast<int>(rows.size()))];
    wishes.push_back({.ObjId = slot, .WishId = row.id, .Exp = row.up_exp / 2});
  }
  return wishes;
}

// A made-up player's stars: in the open holes of each kind, stars that can be equipped.
std::vector<playerStar> madeUpStars(int id, int level) {
  std::vector<const StarRow*> equippable;
  for (const StarRow& row : config::star_luck_config()) {
    if (row.equip_group != 0) equippable.push_back(&row);
  }
  std::vector<playerStar> stars;
  if (equippable.empty()) return stars;
  for (const int kind : {EQUIP_STAR_TYPE_BUILDING, EQUIP_STAR_TYPE_ARMY, EQUIP_STAR_TYPE_HERO}) {
    for (int hole = 1; hole <= openStarHoles(level, kind); ++hole) {
      // The kind and hole make one number, so that holes draw separately: kind 2, hole 3 gives 23.
      // Numbers of neighbouring kinds stay apart up to hole 10; an eleventh would repeat the next
      // kind's first. Two holes may still get the same star.
      const StarRow& row = *equippable[madeUpFigure(id, kind * 10 + hole, static_cast<int>(equippable.size()))];
      // Ids run on from 1 across all the kinds, as the size is read before the star is added. Both
      // experience fields share one third of the step: with init_exp 200 and up_exp 90, Exp is 30
      // and AccExp 230.
      stars.push_back({.Id = static_cast<int>(stars.size()) + 1,
                       .StarLuckId = row.id,
                       .Exp = row.up_exp / 3,
                       .AccExp = row.init_exp + row.up_exp / 3,
                       .EquipType = kind,
                       .HopePos = hole});
    }
  }
  return stars;
}

// The flag decides only where blessings and stars come from; all else is read alike for real and
// made-up players.
OtherInfoReply profileOf(Exchange& exchange, const Player& player, bool madeUp) {
  OtherInfoReply profile{.playerId = player.id,
                         .level = player.level,
                         .vip_level = player.vipLevel,
                         .sex = player.profile.sex,
                         .name = player.profile.name,
                         .photo = photoOf(player),
                         .power = powerOf(player),
                         .rank = trophyPlaceOf(exchange, player.id),
                         .cup = player.cups};
  // Without an own hero, or without its army row, the fields concerned keep the reply's defaults.
  if (const Hero* hero = ownHero(player)) {
    const HeroRow& row = config::hero_config().at(hero->rowId);
    profile.heroId = row.id;
    if (const ArmyRow* army = config::army_config().find(row.army_id)) {
      profile.hp = army->hp;
      // Added before the cast, so that fractions count together: 0.6 and 0.7 give 1, not 0.
      profile.attack_speed = static_cast<int>(army->sing_speed + army->attack_speed);
      profile.attack_value = army->damage;
      profile.move_speed = static_cast<int>(army->speed);
      profile.defence_value = army->defense;
    }
  }
  if (const std::optional<ClanRecord> clan = ClanStore(exchange.store().database()).clanOfMember(player.id)) {
    profile.clanId = clan->id;
    profile.clan_name = clan->name;
    profile.clanIcon = clan->settings.clanIcon;
  }
  if (madeUp) {
    profile.wishes = madeUpWishes(player.id, player.level);
    profile.equip_star = madeUpStars(player.id, player.level);
  } else {
    // Only the blessings that the player has made; the others show no level.
    for (const auto& [slot, blessing] : player.blessings.slots) profile.wishes.push_back(wishOf(player, slot));
    profile.equip_star = wornStars(player);
  }
  return profile;
}

void onOtherInfo(Exchange& exchange, const OtherInfoRequest& request) {
  std::optional<Player> player = anyPlayer(exchange, request.playerId);
  // The lines after this dereference the player, so they rely on a refusal ending the handler
  // here.
  refuseUnless(player.has_value(), "nobody has that id", InconsistencyPush{});
  exchange.send(profileOf(exchange, *player, isRobot(player->id)));
}

void onPlayerCard(Exchange& exchange, const PlayerCardRequest& request) {
  const std::optional<Player> player = anyPlayer(exchange, request.playerId);
  // Unlike the full profile, an unknown id is answered with an empty card rather than refused.
  if (!player) return exchange.send(PlayerCardReply{});
  // The card carries neither blessings nor equipped stars, so false is passed for robots too and
  // none are made up for it.
  const OtherInfoReply profile = profileOf(exchange, *player, false);
  int stars = 0;
  // These are stars won on stages, not the ones worn in holes.
  for (const Stage& stage : player->stages) stars += stage.stars;
  exchange.send(PlayerCardReply{.found = true,
                                .playerName = profile.name,
                                .playerSex = profile.sex,
                                .playerLv = profile.level,
                                .CupNum = profile.cup,
                                .ClanName = profile.clan_name,
                                .HeroType = profile.heroId > 0 ? config::hero_config().at(profile.heroId).type : 1,
                                .PveStarNum = stars,
                                .PlayerRank = profile.rank});
}

}  // namespace

void addOtherPlayerRoutes(Routes& routes) {
  routes.on(onOtherInfo);
  // A failed request gets the same empty card as an unknown id.
  routes.on(onPlayerCard).orElse(PlayerCardReply{});
}

}  // namespace stockade::server
