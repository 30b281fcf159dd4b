// The mine cave: the field of heaps, digging, the miner's meals, and the bread that friends give each other.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "config/formulas/digging.h"
#include "config/tables/goods.h"
#include "config/tables/mine.h"
#include "config/tables/vip.h"
#include "foundation/random.h"
#include "protocol/bag/bag_packets.h"
#include "protocol/mine/mine_action_packets.h"
#include "server/features/features.h"
#include "server/player/purse.h"
#include "server/player/records.h"
#include "server/player/village.h"
#include "server/refusal.h"
#include "server/store/friend_store.h"
#include "server/world/presets.h"
#include "server/world/residents.h"

namespace stockade::server {
namespace {

constexpr int kFailed = 1;
constexpr int kFriendLevel = 20;  // Below it a player neither gives nor receives bread.
constexpr int kFirstHeaps = 8;
constexpr int kMostRecords = 20;
constexpr int kPaidGiftsADay = 10;
constexpr int kGiftGoldShare = 10;  // A gift earns this share of a dig unit's gold.
constexpr int kSecondsPerHour = 3600;
constexpr double kHotBreadCheckSeconds = 30;
// A treasure is a purse of gold in the bag.
constexpr int kTreasureGoods = 1;

// How often each kind of heap comes up, out of 10.
constexpr int kLargeOdds = 1;
constexpr int kMiddleOdds = 3;

MineCave& caveOf(Player& player) { return player.mine; }

int self(Exchange& exchange) { return exchange.login().playerId; }

FriendStore friendsOf(Exchange& exchange) { return FriendStore(exchange.store().database()); }

// Bread goes between mutual friends. A made-up resident befriends nobody, yet its mine is open to those who befriended
// it, and lists among their mutual friends.
bool sharesBread(Exchange& exchange, int giver, int receiver) {
  FriendStore store = friendsOf(exchange);
  return store.isFriend(giver, receiver) && (isRobot(receiver) || store.isFriend(receiver, giver));
}

int randomKind(Random& random) {
  const int roll = random.between(0, 9);
  if (roll < kLargeOdds) return MINE_LARGE;
  return roll < kLargeOdds + kMiddleOdds ? MINE_MIDDLE : MINE_SMALL;
}

// Any empty slot, the dug one included.
PlacedHeap freshHeap(Random& random, const MineCave& cave) {
  std::vector<int> empty;
  for (int slot = 1; slot <= kMineSlotCount; ++slot) {
    if (!cave.heaps.contains(slot)) empty.push_back(slot);
  }
  if (empty.empty()) return {};
  const int kind = randomKind(random);
  return {kind, empty[random.between(0, static_cast<int>(empty.size()) - 1)]};
}

void layOut(Random& random, MineCave& cave) {
  if (cave.laidOut) return;
  cave.laidOut = true;
  for (int heap = 0; heap < kFirstHeaps; ++heap) {
    const PlacedHeap placed = freshHeap(random, cave);
    cave.heaps[placed.slot] = placed.kind;
  }
}

// The owner of a mine that is looked at: a stored player, or a made-up resident, whose mine is laid out alike at every
// look and keeps nothing of it.
Player* ownerOf(Exchange& exchange, int id, std::optional<Player>& resident) {
  if (Player* stored = exchange.findPlayer(id)) return stored;
  resident = robotWithId(id);
  if (!resident) return nullptr;
  Random random(id);
  layOut(random, resident->mine);
  return &*resident;
}

// Gift counts are kept for one day of the giver's.
void turnGiftDay(Player& player) {
  MineCave& cave = caveOf(player);
  if (cave.giftDay == player.today.day) return;
  cave.giftDay = player.today.day;
  cave.fedToday.clear();
  cave.giftsPaidToday = 0;
}

int powerLeft(const Player& player) { return std::max(player.vip().worker_power - player.today.digs, 0); }

// As the player's clock stands, or as it would stand at a later time: timers move no food.
int secondsLeft(const Player& player, int food, double at) {
  const auto found = player.mine.readyAt.find(food);
  const double readyAt = found == player.mine.readyAt.end() ? 0 : found->second;
  return std::max(wholeSeconds(readyAt - at), 0);
}

int secondsLeft(const Player& player, int food) { return secondsLeft(player, food, player.clock); }

template <class Record>
void keepLatest(std::vector<Record>& records, Record record) {
  records.push_back(std::move(record));
  if (records.size() > kMostRecords) records.erase(records.begin(), records.end() - kMostRecords);
}

void sendOwner(Exchange& exchange, Player& owner) {
  exchange.send(MineOwnerReply{0,
                               {owner.id, owner.profile.name, owner.vipLevel, amountOf(owner, COST_GEMS),
                                amountOf(owner, COST_GOLD), owner.mine.lastSeen, exchange.isOnline(owner.id) ? 1 : 0}});
}

void onOwnerState(Exchange& exchange, const MineOwnerRequest& request) {
  std::optional<Player> resident;
  Player* owner = ownerOf(exchange, request.playerId, resident);
  refuseUnless(owner, "there is no such player", MineOwnerReply{kFailed});
  sendOwner(exchange, *owner);
  // The client takes a free dig only for the owner that it was told of last.
  if (owner->id == self(exchange) && owner->mine.freeDig) exchange.send(FreeDigPush{0, owner->id});
}

void onMinerState(Exchange& exchange, const MinerRequest& request) {
  std::optional<Player> resident;
  Player* owner = ownerOf(exchange, request.playerId, resident);
  refuseUnless(owner, "there is no such player", MinerReply{kFailed});
  const MineCave& cave = owner->mine;
  exchange.send(MinerReply{0, owner->id, {cave.minerLevel, cave.minerExp, powerLeft(*owner), owner->today.digs}});
}

void onHeaps(Exchange& exchange, const MineHeapsRequest& request) {
  std::optional<Player> resident;
  Player* owner = ownerOf(exchange, request.playerId, resident);
  refuseUnless(owner, "there is no such player", MineHeapsReply{kFailed});
  layOut(exchange.random(), owner->mine);
  MineHeapsReply reply{0, owner->id, {}};
  for (const auto& [slot, kind] : owner->mine.heaps) reply.heaps.push_back({kind, slot});
  exchange.send(reply);
}

void onFoods(Exchange& exchange, const MineFoodsRequest& request) {
  std::optional<Player> resident;
  Player* owner = ownerOf(exchange, request.playerId, resident);
  refuseUnless(owner, "there is no such player", MineFoodsReply{kFailed});
  MineFoodsReply reply{0, owner->id, owner->mine.bread, {}};
  for (const MineFoodRow& food : config::mine_food_config()) {
    reply.foods.push_back({food.food_style, secondsLeft(*owner, food.food_style)});
  }
  exchange.send(reply);
}

void onRecords(Exchange& exchange, const MineRecordsRequest& request) {
  std::optional<Player> resident;
  Player* owner = ownerOf(exchange, request.playerId, resident);
  refuseUnless(owner, "there is no such player", MineRecordsReply{kFailed});
  MineRecordsReply reply{0, owner->id, {}, {}};
  for (const ReceivedBread& gift : owner->mine.gifts)
    reply.gifts.push_back({gift.senderId, gift.time, gift.senderName, gift.count});
  for (const MineDig& dig : owner->mine.digs) reply.digs.push_back({dig.time, dig.gold, dig.treasures});
  exchange.send(reply);
}

// A made-up resident is told of from what is known of it, without making up its village; it is never seen on line.
std::optional<mineFriend> friendRowOf(Exchange& exchange, const Player& me, int id) {
  const Player* other = exchange.findPlayer(id);
  const std::optional<Resident> seen = other ? std::optional(residentOf(*other)) : robotResident(id);
  if (!seen) return std::nullopt;
  return mineFriend{.playerId = id,
                    .name = seen->name,
                    .playerLevel = std::min(seen->level, 255),
                    .isOnline = exchange.isOnline(id) ? 1 : 0,
                    .isMutualFriend = sharesBread(exchange, me.id, id) ? 1 : 0,
                    .vipLv = std::min(seen->vipLevel, 255),
                    .isSendBread = me.mine.fedToday.contains(id) ? 0 : 1,
                    .isHasData = 0,
                    .lastOnlineTime = other ? other->mine.lastSeen : 0,
                    .photo = seen->photo};
}

void onFriendList(Exchange& exchange) {
  Player& me = exchange.player();
  turnGiftDay(me);
  MineFriendsReply reply;
  for (const int id : friendsOf(exchange).friendsOf(me.id)) {
    if (std::optional<mineFriend> row = friendRowOf(exchange, me, id)) reply.friends.push_back(std::move(*row));
  }
  exchange.send(reply);
}

void onDig(Exchange& exchange, const DigRequest& request) {
  Player& player = exchange.player();
  MineCave& cave = caveOf(player);
  const PlacedHeap dug = request.heap;
  const auto refusal = [&](int result) { return DigReply{result, player.id, dug}; };
  const bool isFree = dug.kind == MINE_FREE;
  refuseUnless(isFree ? cave.freeDig : dug.isInMine() && valueOr(cave.heaps, dug.slot, 0) == dug.kind,
               "there is no such heap", refusal(DIG_NO_POWER));
  const MineHeapRow& heap = config::mine_info_config().at(dug.kind);
  const int power = isFree ? 0 : heap.expend_power;
  // Trial levels are above 100, and so pass every gate.
  refuseUnless(isFree || player.vipLevel >= config::mineHeapVipLevel(dug.kind), "the VIP level is too low",
               refusal(DIG_VIP_LIMIT));
  refuseUnless(power <= powerLeft(player), "the miner lacks the power", refusal(DIG_NO_POWER));
  const int gems = isFree ? 0 : calc::gemsForPower(power, player.today.digs);
  refuseUnless(gems <= amountOf(player, COST_GEMS), "the player cannot pay", refusal(DIG_NO_GEMS));

  pay(player, {COST_GEMS, gems});
  player.today.digs += power;
  const double yield = calc::goldOfDig(cave.minerLevel, townHallLevel(player)) * heap.output_gold;
  const int gold = static_cast<int>(std::min(yield, 1e9));
  gain(player, {COST_GOLD, gold});  // What does not fit is lost, as the client warned.
  const int treasures = exchange.random().real() < heap.mine_odds ? 1 : 0;
  if (treasures > 0) addToBag(player, {{kTreasureGoods, treasures}});

  PlacedHeap fresh;
  if (isFree) {
    cave.freeDig = false;
  } else {
    cave.heaps.erase(dug.slot);
    fresh = freshHeap(exchange.random(), cave);
    if (fresh.isInMine()) cave.heaps[fresh.slot] = fresh.kind;
  }
  keepLatest(cave.digs, MineDig{exchange.now(), gold, treasures});
  exchange.send(DigReply{DIG_DONE, player.id, dug, fresh, power, gems, gold, treasures});
  if (treasures > 0) exchange.send(AddGoodsPush{{{kTreasureGoods, treasures}}});
}

bool hasCoolDown(int food) { return food == FOOD_HOT_BREAD || food == FOOD_DRUMSTICK || food == FOOD_MEAT; }

void onEat(Exchange& exchange, const EatFoodRequest& request) {
  Player& player = exchange.player();
  MineCave& cave = caveOf(player);
  const MineFoodRow* food = config::mine_food_config().find(request.kind);
  refuseUnless(food, "there is no such food", EatFoodReply{EAT_COOLING_DOWN});
  const bool paid = food->food_style == FOOD_DRUMSTICK || food->food_style == FOOD_MEAT;
  refuseUnless(!paid || player.vip().food_style >= food->food_style, "the VIP level is too low",
               EatFoodReply{EAT_VIP_LIMIT});
  refuseUnless(secondsLeft(player, food->food_style) <= 0, "the food is cooling down", EatFoodReply{EAT_COOLING_DOWN});
  const MinerLevelRow* level = config::mine_worker_config().find(cave.minerLevel);
  refuseUnless(level && config::mine_worker_config().find(cave.minerLevel + 1), "the miner is at the top",
               EatFoodReply{EAT_TOP_LEVEL});
  // The food buttons do not look at the levels; the answer's tip tells the player why the miner did not eat.
  declineUnless(cave.minerLevel < player.level, "the miner cannot pass the player",
                EatFoodReply{EAT_PLAYER_LEVEL_LIMIT});

  // Bread is eaten only as far as the level needs; what is left of it stays.
  int portions = 1;
  if (food->food_style == FOOD_BREAD) {
    refuseUnless(request.count > 0 && request.count <= cave.bread, "there is not so much bread",
                 EatFoodReply{EAT_COOLING_DOWN});
    const int missing = level->level_neepexp - cave.minerExp;
    portions = std::min(request.count, std::max((missing + food->worker_level - 1) / food->worker_level, 1));
    cave.bread -= portions;
  }
  if (paid) pay(player, {COST_GEMS, food->gem_cost});
  const int exp = food->worker_level * portions;
  cave.minerExp += exp;
  if (cave.minerExp >= level->level_neepexp) {
    ++cave.minerLevel;
    cave.minerExp = 0;
  }
  if (hasCoolDown(food->food_style)) {
    cave.readyAt[food->food_style] = player.clock + food->cool_down * kSecondsPerHour;
    if (food->food_style == FOOD_HOT_BREAD) cave.hotBreadTold = false;
  }
  exchange.send(EatFoodReply{EAT_DONE,
                             player.id,
                             paid ? food->gem_cost : 0,
                             exp,
                             {food->food_style, secondsLeft(player, food->food_style)},
                             cave.bread});
}

struct GiftOutcome {
  int gold = 0;
  bool paid = false;
};

// Whom bread is given to: a stored player, or a made-up resident, whose mine keeps nothing of it.
struct BreadReceiver {
  int id = 0;
  int level = 0;
  Player* stored = nullptr;
};

std::optional<BreadReceiver> receiverOf(Exchange& exchange, int id) {
  if (Player* stored = exchange.findPlayer(id)) return BreadReceiver{id, stored->level, stored};
  if (const std::optional<Resident> resident = robotResident(id)) return BreadReceiver{id, resident->level};
  return std::nullopt;
}

// The receiver gets the bread, its record and a free dig; the giver gold, up to the day's number of paid gifts.
GiftOutcome giveBread(Exchange& exchange, Player& giver, const BreadReceiver& receiver, int count) {
  MineCave& mine = caveOf(giver);
  mine.fedToday.insert(receiver.id);
  if (receiver.stored) {
    MineCave& theirs = caveOf(*receiver.stored);
    theirs.bread += count;
    keepLatest(theirs.gifts, ReceivedBread{giver.id, exchange.now(), giver.profile.name, count});
    theirs.freeDig = true;
    exchange.tell(receiver.id, FreeDigPush{0, receiver.id});
  }
  if (mine.giftsPaidToday >= kPaidGiftsADay) return {};
  ++mine.giftsPaidToday;
  const int gold = config::mine_townhall_config().at(townHallLevel(giver)).gold_value / kGiftGoldShare;
  return {gold, true};
}

bool canReceive(Exchange& exchange, const Player& giver, const std::optional<BreadReceiver>& receiver) {
  return receiver && receiver->level >= kFriendLevel && !giver.mine.fedToday.contains(receiver->id) &&
         sharesBread(exchange, giver.id, receiver->id);
}

void onSendFood(Exchange& exchange, const SendFoodRequest& request) {
  Player& giver = exchange.player();
  turnGiftDay(giver);
  refuseUnless(giver.level >= kFriendLevel, "the giver is too young", SendFoodReply{SEND_FOOD_LOW_LEVEL});
  refuseUnless(request.kind == FOOD_BREAD && request.count == 1, "only one bread is given",
               SendFoodReply{SEND_FOOD_NO_FRIEND_DATA});
  refuseUnless(request.receiverId != giver.id && friendsOf(exchange).isFriend(giver.id, request.receiverId),
               "they are not friends", SendFoodReply{SEND_FOOD_NO_SUCH_FRIEND});
  const std::optional<BreadReceiver> receiver = receiverOf(exchange, request.receiverId);
  refuseUnless(receiver, "the friend has no mine", SendFoodReply{SEND_FOOD_NO_FRIEND_DATA});
  refuseUnless(receiver->level >= kFriendLevel, "the friend is too young", SendFoodReply{SEND_FOOD_FRIEND_LOW_LEVEL});
  refuseUnless(!giver.mine.fedToday.contains(receiver->id), "the friend has had bread",
               SendFoodReply{SEND_FOOD_ALREADY});
  refuseUnless(sharesBread(exchange, giver.id, receiver->id), "they are not mutual friends",
               SendFoodReply{SEND_FOOD_NOT_MUTUAL});
  const GiftOutcome outcome = giveBread(exchange, giver, *receiver, request.count);
  const int gold = outcome.paid ? outcome.gold : 0;
  // The client cannot reckon the gold of a gift before it asks; the answer's tip tells the player.
  declineUnless(amountOf(giver, COST_GOLD) + gold <= capacityOf(giver, COST_GOLD), "the vaults are full",
                SendFoodReply{SEND_FOOD_STORAGE_FULL});
  gain(giver, {COST_GOLD, gold});
  exchange.send(SendFoodReply{outcome.paid ? SEND_FOOD_DONE : SEND_FOOD_REWARD_LIMIT, giver.id, receiver->id, gold});
}

void onOneKeySendFood(Exchange& exchange, const OneKeySendFoodRequest& request) {
  Player& giver = exchange.player();
  turnGiftDay(giver);
  refuseUnless(request.kind == FOOD_BREAD && request.count == 1, "only one bread is given",
               OneKeySendFoodReply{ONE_KEY_SEND_NO_GEMS});
  refuseUnless(amountOf(giver, COST_GEMS) >= ONE_KEY_SEND_GEM_COST, "the player cannot pay",
               OneKeySendFoodReply{ONE_KEY_SEND_NO_GEMS});
  OneKeySendFoodReply reply{ONE_KEY_SEND_DONE, {}, 0};
  bool unpaid = false;
  for (const int id : friendsOf(exchange).friendsOf(giver.id)) {
    const std::optional<BreadReceiver> receiver = receiverOf(exchange, id);
    if (!canReceive(exchange, giver, receiver)) continue;
    const GiftOutcome outcome = giveBread(exchange, giver, *receiver, request.count);
    unpaid = unpaid || !outcome.paid;
    const bool fills = amountOf(giver, COST_GOLD) + reply.gold + outcome.gold > capacityOf(giver, COST_GOLD);
    reply.gold += outcome.gold;
    reply.receiverIds.push_back(id);
    if (fills) {
      reply.result = ONE_KEY_SEND_STORAGE_FULL;
      break;
    }
  }
  if (reply.result == ONE_KEY_SEND_DONE && unpaid) reply.result = ONE_KEY_SEND_REWARD_LIMIT;
  // With nobody to give to, the client takes nothing.
  if (!reply.receiverIds.empty()) pay(giver, {COST_GEMS, ONE_KEY_SEND_GEM_COST});
  gain(giver, {COST_GOLD, reply.gold});
  exchange.send(reply);
}

// Tells the players who are on line that their hot bread has come out of the oven.
// Each is read where it is held, and only those whose bread is out are lent; the whole second that the exchange
// keeps is never past its clock, so one whose bread is out here has it out with its timers run too.
void tellHotBread(Exchange& exchange) {
  for (const int id : exchange.onlineStillToWalk()) {
    const Player* held = exchange.lookAt(id);
    if (!held || held->mine.hotBreadTold || secondsLeft(*held, FOOD_HOT_BREAD, exchange.now()) > 0) continue;
    if (!exchange.mayLendTo(id)) return;
    Player* player = exchange.findPlayer(id);
    if (!player || secondsLeft(*player, FOOD_HOT_BREAD) > 0) continue;
    player->mine.hotBreadTold = true;
    exchange.tell(id, HotBreadReadyPush{0, id});
  }
}

void notePresence(Exchange& exchange, bool) { exchange.player().mine.lastSeen = exchange.now(); }

}  // namespace

void addMineRoutes(Routes& routes) {
  routes.on(onOwnerState);
  routes.on(onMinerState);
  routes.on(onHeaps);
  routes.on(onFoods);
  routes.on(onRecords);
  routes.on(C2S_GET_FRIEND_LIST_MINE, onFriendList);
  routes.on(onDig);
  routes.on(onEat);
  routes.on(onSendFood);
  routes.on(onOneKeySendFood);
  routes.every(kHotBreadCheckSeconds, tellHotBread);
  routes.onPresence(notePresence);
}

}  // namespace stockade::server
