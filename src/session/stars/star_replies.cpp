// What the server's answers do to the player's stars.
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "config/text.h"
#include "foundation/diagnostics/log.h"
#include "foundation/saturating.h"
#include "protocol/stars/star_packets.h"
#include "session/analytics.h"
#include "session/listeners/any_listener.h"
#include "session/listeners/progress.h"
#include "session/listeners/result_tips.h"
#include "session/listeners/tips.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"
#include "session/player/identity.h"
#include "session/player/player.h"
#include "session/stars/star_requests.h"

namespace stockade::gamesvr {
namespace {

using global::g_mainPlayer;
using Divination = Listeners<DivinationListener>;
using Equipment = Listeners<StarEquipListener>;

constexpr int kMostBagRows = kStarBagPlaces / kStarsPerBagRow;

constexpr ResultTip kDivineRefusals[] = {
    {FLAG_S2C_DIVINE_FAIL, "star_divine_fail"},
    {FLAG_S2C_DIVINE_GEM_LIMIT, "star_divine_gem_limit"},
    {FLAG_S2C_DIVINE_STARGAZER_INVALID, "star_divine_stargazer_invalid"},
    {FLAG_S2C_DIVINE_CELL_LIMIT, "star_divine_cell_limit"},
    {FLAG_S2C_DIVINE_RESOURCE_LIMIT, "star_divine_resource_limit"},
};

constexpr ResultTip kFailed{FLAG_S2C_STAR_MAN_FAIL, "star_man_fail"};
constexpr ResultTip kNoSuchStar{FLAG_S2C_STAR_MAN_NOEXIST, "star_man_noexist"};

constexpr ResultTip kStarRefusals[] = {kFailed, kNoSuchStar};
constexpr ResultTip kRowRefusals[] = {kFailed, {FLAG_S2C_STAR_MAN_GEM_LIMIT, "star_man_gem_limit"}};

constexpr ResultTip kMergeRefusals[] = {
    kFailed,
    {FLAG_S2C_STAR_MAN_RULE_LIMIT, "star_man_rule_limit"},
    {FLAG_S2C_STAR_MAN_LOCK_LIMIT, "star_man_lock_limit"},
};

constexpr ResultTip kEquipRefusals[] = {
    kFailed,
    kNoSuchStar,
    {FLAG_S2C_STAR_MAN_EQUIP_HOLE_LIMIT, "star_man_equip_hole_limit"},
    {FLAG_S2C_STAR_MAN_EQUIP_GROUP_LIMIT, "star_man_equip_group_limit"},
};

constexpr ResultTip kExchangeRefusals[] = {
    kFailed,
    kNoSuchStar,
    {FLAG_S2C_STAR_MAN_POINT_LIMIT, "star_man_point_limit"},
    {FLAG_S2C_STAR_MAN_CELL_LIMIT, "star_man_cell_limit"},
    {FLAG_S2C_STAR_MAN_FORBID_EQUIP, "star_man_forbid_equip"},
    {FLAG_S2C_STAR_MAN_EQUIP_POS_LIMIT, "star_man_equip_pos_limit"},
};

// A star of a row that our tables lack could be neither drawn, merged nor counted, and would fail every screen that
// lists it: it is logged and left out, and the reply's other stars are taken. The server keeps it. The row is the
// server's word, not a picture or text of ours gone missing, so it is not reported as one.
StarList knownStars(StarList stars) {
  std::erase_if(stars, [](const playerStar& star) {
    if (config::star_luck_config().contains(star.StarLuckId)) return false;
    cclog("star row {} is not in our tables: the star is left out", star.StarLuckId);
    return true;
  });
  return stars;
}

// By id; of two with one id the later holds.
StarList distinctStars(const StarList& first, const StarList& second = {}) {
  std::map<int, playerStar> byId;
  for (const StarList* list : {&first, &second}) {
    for (const playerStar& star : *list) byId[star.Id] = star;
  }
  StarList stars;
  for (const auto& [id, star] : byId) stars.push_back(star);
  return knownStars(std::move(stars));
}

// The first stargazer is always open.
void setStargazer(int level, bool isOpen) {
  if (level > 1 && level <= std::ssize(g_mainPlayer.Stargazers)) g_mainPlayer.Stargazers[level - 1] = isOpen;
}

void onFreeDivineCount(const FreeDivineCountPush& push) { g_mainPlayer.free_divine_count = push.count; }

void onRequestStarBooth(const StarBoothReply& reply) {
  StarList stars = distinctStars(reply.stars);
  for (const int level : reply.stargazers) setStargazer(level, true);
  if (global::nGuideHideStar) global::tGuideStarBooth = std::exchange(stars, {});
  g_mainPlayer.setStarBooth(std::move(stars));
  Divination::notify(&DivinationListener::updateStargazerItemStatus);
}

void announceStar(const StarRow& star, const StargazerRow* opened) {
  const std::string before = text("astrologyGainLuckyStar");
  const std::string after = opened ? text("star_divine_succ_and_update", opened->name) : "";
  if (!anyListener(&DivinationListener::showDivinedStar, before, star, after))
    showColorTips(before + star.name + after);
}

void onDivine(const DivineReply& reply) {
  g_mainPlayer.DivineLock = false;
  setStargazer(g_mainPlayer.Divine, false);
  if (reply.result != FLAG_S2C_DIVINE_SUCC) {
    showResultTip(reply.result, kDivineRefusals);
    // A failure uses the stargazer up too, and no new star comes to grey it as a success's does: the row is drawn
    // again, or it would offer a stargazer that the player no longer has.
    return Divination::notify(&DivinationListener::updateStargazerItemStatus);
  }
  progress::recordAction(ACHIEVEMENT_TYPE_DIVINE, 0, 1);
  setStargazer(reply.openedStargazer, true);
  const int misfortunes = reply.starLuckId == kMisfortuneStarId ? 1 : 0;
  global::stat_star_luck(resmng::g_acc, 1 - misfortunes, misfortunes);
  // The server has divined all the same; a star of a row that our tables lack is left out, as in every star list.
  const StarRow* star = config::star_luck_config().find(reply.starLuckId);
  if (!star) {
    cclog("star row {} is not in our tables: the star is left out", reply.starLuckId);
    return Divination::notify(&DivinationListener::updateStargazerItemStatus);
  }
  announceStar(*star, config::stargazer_config().find(reply.openedStargazer));
  g_mainPlayer.addStarToBooth(reply.starId, star->id);
}

void onOneKeyPickup(const StarPickupReply& reply) {
  if (std::ssize(g_mainPlayer.star_bag_) >= g_mainPlayer.OpenRow * kStarsPerBagRow) {
    showColorTips(text("star_man_cell_limit"));
  }
  g_mainPlayer.addBoothStarToStarBag(reply.starIds);
  g_mainPlayer.removeStarFromBooth(reply.starIds);
  if (reply.greyCount <= 0) return;
  // The server has paid the misfortunes in any case and pushes no gold, so the storages take it screen or none; only
  // the divination screen tells of it.
  if (anyListener(&DivinationListener::showsDivination))
    showColorTips(text("onekeypickup", reply.greyCount, reply.gold));
  g_mainPlayer.addGold(reply.gold);
  Divination::notify(&DivinationListener::updateStargazerCostLabelColor);
}

void onStarMerge(const StarMergeReply& reply) {
  const bool merged = reply.result == FLAG_S2C_STAR_MAN_SUCC;
  g_mainPlayer.FinalMerge(merged);
  Equipment::notify(&StarEquipListener::updatedBatchNode);
  if (merged) showColorTips(text("star_man_succ", g_mainPlayer.MergeExp));
  showResultTip(reply.result, kMergeRefusals);
}

bool holds(const StarList& stars, int id) { return std::ranges::count(stars, id, &playerStar::Id) > 0; }

// False once the recovery has begun: an open screen that shows nothing of the record where the request came from is out
// of step, and the record is left for the booth and the bag that the recovery asks for. A screen that only shows
// another star there, or not the target's tab, is drawn afresh from the record, which follows the reply's star.
bool moveOnScreen(int starId, int fromPlace, int toPlace, int equipType, std::string_view verb) {
  using Move = StarEquipListener::Move;
  const Move move = Equipment::ask(Move::kDone, &StarEquipListener::moveStar, starId, fromPlace, toPlace, equipType);
  if (move == Move::kRedraw) Equipment::notify(&StarEquipListener::updatedBatchNode);
  if (move == Move::kDone || move == Move::kRedraw) return true;
  starHandleError(fmt::format("starObj{} is nil, {}Index:{}", move == Move::kNoStar ? ".data" : "", verb, fromPlace),
                  fmt::format("gs_star_handler function onStar{}", verb));
  return false;
}

void onStarEquip(const StarEquipReply& reply) {
  PlayerStars& stars = g_mainPlayer;
  stars.EquipLock = false;
  if (reply.result != FLAG_S2C_STAR_MAN_SUCC) {
    Equipment::notify(&StarEquipListener::slideBack, stars.EquipIndex, reply.equipType);
    return showResultTip(reply.result, kEquipRefusals);
  }
  const int hole = stars.EquipNewIndex - kStarBagPlaces;
  if (!holds(stars.star_bag_, reply.starId) || hole < 1 || hole > kStarHolesPerTarget) {
    // The record cannot say where the star went: it is asked for again.
    resmng::sendGsData(packRequestStarBag());
    return Equipment::notify(&StarEquipListener::updatedBatchNode);
  }
  if (moveOnScreen(reply.starId, stars.EquipIndex, stars.EquipNewIndex, reply.equipType, "Equip"))
    stars.equipStar(reply.starId, reply.equipType, hole);
}

void onStarUnEquip(const StarUnEquipReply& reply) {
  PlayerStars& stars = g_mainPlayer;
  stars.UnEquipLock = false;
  if (reply.result != FLAG_S2C_STAR_MAN_SUCC) {
    Equipment::notify(&StarEquipListener::slideBack, stars.UnEquipIndex, stars.UnEquipType);
    return showResultTip(reply.result, kStarRefusals);
  }
  if (moveOnScreen(reply.starId, stars.UnEquipIndex, stars.UnEquipNewIndex, EQUIP_STAR_TYPE_NONE, "UnEquip"))
    stars.unequipStar(reply.starId);
}

// The screen switched the lock when it asked; a refusal switches it back, since the server kept the star as it was and
// a lock that only the client holds would put the star into merges that the server turns down, or keep it out of them.
void onStarLock(const StarLockReply& reply) {
  if (reply.result == FLAG_S2C_STAR_MAN_SUCC) return;
  if (playerStar* star = g_mainPlayer.findStar(reply.starId)) {
    star->IsLocked = star->IsLocked != 0 ? 0 : 1;
    Equipment::notify(&StarEquipListener::updatedBatchNode);
  }
  showResultTip(reply.result, kStarRefusals);
}

void onStarExchange(const StarExchangeReply& reply) {
  if (reply.result != FLAG_S2C_STAR_MAN_SUCC) return showResultTip(reply.result, kExchangeRefusals);
  const StarRow& star = config::star_luck_config().at(reply.starLuckId);
  g_mainPlayer.addStarToStarBag({{.Id = reply.starId, .StarLuckId = star.id}});
  g_mainPlayer.PlayerStarPoint = saturatedDifference(g_mainPlayer.PlayerStarPoint, star.worth_point);
  showColorTips(text("star_exchange_succ", star.name));
  Divination::notify(&DivinationListener::onStarPointsChanged);
  global::stat_star_exchange(1, star.name, star.worth_point);
}

void onOpenStarRow(const OpenStarRowReply& reply) {
  if (reply.result != FLAG_S2C_STAR_MAN_SUCC) return showResultTip(reply.result, kRowRefusals);
  // The bag has kMostBagRows rows of five, and the equipment screen holds the count to them and fails on any other
  // each time it draws: a count from the server beyond the bag stops at its last row, and the holes past it, from 21,
  // stay the worn stars'.
  g_mainPlayer.OpenRow = std::min(g_mainPlayer.OpenRow + 1, kMostBagRows);
  Equipment::notify(&StarEquipListener::updatedBatchNode);
}

void onRequestStarBag(const StarBagReply& reply) {
  g_mainPlayer.setStarBag(distinctStars(reply.equipped, reply.inBag));
  g_mainPlayer.OpenRow = std::clamp(reply.openRows, 0, kMostBagRows);  // As a row's opening, above.
  g_mainPlayer.PlayerStarPoint = reply.starPoints;
}

void onAddStarToBag(const AddStarsPush& push) { g_mainPlayer.addStarToStarBag(knownStars(push.stars)); }

}  // namespace

void addStarHandlers(HandlerTable& table) {
  table.on(onFreeDivineCount);
  table.on(onRequestStarBooth);
  table.on(onDivine);
  table.on(onOneKeyPickup);
  table.on(onStarMerge);
  table.on(onStarEquip);
  table.on(onStarUnEquip);
  table.on(onStarLock);
  table.on(onStarExchange);
  table.on(onOpenStarRow);
  table.on(onRequestStarBag);
  table.on(onAddStarToBag);
}

}  // namespace stockade::gamesvr
