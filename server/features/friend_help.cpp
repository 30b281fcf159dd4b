// Helping in a friend's village: collecting from a collector for a share of it, and clearing an obstacle for what is
// hidden in it. Only a mutual friend who is away may be helped, a few times a day; what was done waits for the friend.
#include <algorithm>
#include <cmath>

#include "protocol/friends/help_packets.h"
#include "server/features/features.h"
#include "server/player/privileges_day.h"
#include "server/player/purse.h"
#include "server/player/village.h"
#include "server/store/friend_store.h"

namespace stockade::server {
namespace {

constexpr int kHelpsPerFriend = 5;      // A day.
constexpr int kObstaclesPerDay = 5;     // Cleared for all friends together.
constexpr double kHelpersShare = 0.1;   // Of what a collector held.
constexpr std::size_t kNotesKept = 30;  // The oldest go first.

Player& friendToHelp(Exchange& exchange, int friendId, const auto& refusal) {
  const int self = exchange.player().id;
  Player* helped = friendId == self ? nullptr : exchange.findPlayer(friendId);
  FriendStore friends(exchange.store().database());
  refuseUnless(helped && friends.isFriend(self, friendId) && friends.isFriend(friendId, self), "not a mutual friend",
               refusal(FLAG_HELP_COLLECT_NOT_FRIEND));
  // A friend at home is never helped, so no help is ever pushed to a player who is online: they learn of it from the
  // help messages at their next login.
  refuseUnless(!exchange.isOnline(friendId), "the friend is at home", refusal(FLAG_HELP_COLLECT_ONLINE));
  refuseUnless(exchange.player().today.helpsGiven[friendId] < kHelpsPerFriend, "helped enough today",
               refusal(FLAG_HELP_COLLECT_OTHER));
  return *helped;
}

Building* buildingIn(Player& player, int id) {
  const auto found = std::ranges::find(player.buildings, id, &Building::id);
  return found == player.buildings.end() ? nullptr : &*found;
}

void note(Player& helped, HelpNote helpNote) {
  helped.helpNotes.push_back(std::move(helpNote));
  if (helped.helpNotes.size() > kNotesKept) helped.helpNotes.erase(helped.helpNotes.begin());
}

// The friend's storages take what they can of the whole, as when the friend collects; the helper gets a share on top.
void onHelpCollect(Exchange& exchange, const HelpCollectRequest& request) {
  const auto refusal = [](int result) { return HelpCollectReply{result}; };
  Player& helped = friendToHelp(exchange, request.playerId, refusal);
  Building* collector = buildingIn(helped, request.buildingId);
  refuseUnless(collector && !collector->row().resource_per_hour.empty() && !collector->isUnderWork(),
               "that is no collector at work", refusal(FLAG_HELP_COLLECT_OTHER));
  const Cost held = yieldOf(*collector);
  refuseUnless(held.amount >= GAIN_GOLD_OIL_SELECT_MIN, "somebody collected it first", refusal(FLAG_HELP_COLLECT_SLOW));

  Player& helper = exchange.player();
  const int share = std::max(static_cast<int>(held.amount * kHelpersShare), 1);
  refuseUnless(amountOf(helper, held.type) + share <= capacityOf(helper, held.type), "the helper's storages are full",
               refusal(FLAG_HELP_COLLECT_STORAGE_FULL));
  gain(helper, {held.type, share});
  const int taken = gain(helped, held);
  // The owner's client counts on toward its next unit as before.
  collector->yield = {.told = held.amount - taken,
                      .since = collector->yield->since - std::floor(collector->yield->since),
                      .clientUnspent = collector->yield->clientUnspent};
  ++helper.today.helpsGiven[helped.id];
  countTask(helper, kFriendsCollectorTask);
  note(helped, {.helperId = helper.id,
                .helperName = helper.profile.name,
                .resourceType = held.type,
                .amount = taken,
                .time = exchange.now()});
  exchange.send(HelpCollectReply{FLAG_HELP_COLLECT_SUCC, held.type, share});
}

// The helper pays the clearing and gets what the obstacle hid; the friend's builders are not needed.
void onHelpRemove(Exchange& exchange, const HelpRemoveRequest& request) {
  const auto refusal = [](int result) { return HelpRemoveReply{result}; };
  Player& helped = friendToHelp(exchange, request.playerId, refusal);
  Player& helper = exchange.player();
  refuseUnless(helper.today.obstaclesCleared < kObstaclesPerDay, "cleared enough today",
               refusal(FLAG_HELP_REMOVE_LIMIT));
  const Building* obstacle = buildingIn(helped, request.buildingId);
  refuseUnless(obstacle && obstacle->row().type == BUILDING_TYPE_OBSTACLES && obstacle->state == STATE_NORMAL,
               "that is no obstacle to clear", refusal(FLAG_HELP_COLLECT_OTHER));
  const Building cleared = *obstacle;
  payPrice(helper, cleared.row().build_cost);
  countTask(helper, kFriendsObstacleTask);
  removeBuilding(helped, cleared.id);
  gain(helper, {COST_GEMS, cleared.hiddenGems});
  gainExperience(helper, cleared.hiddenExp);
  ++helper.today.helpsGiven[helped.id];
  ++helper.today.obstaclesCleared;
  note(helped, {.helperId = helper.id,
                .helperName = helper.profile.name,
                .helpType = kHelpRemovedObstacle,
                .buildingSubType = cleared.row().sub_type,
                .exp = cleared.hiddenExp,
                .gems = cleared.hiddenGems,
                .time = exchange.now()});
  exchange.send(HelpRemoveReply{FLAG_HELP_COLLECT_SUCC, cleared.hiddenExp, cleared.hiddenGems});
  exchange.sendGems();
}

FriendHelpMsg wireOf(const HelpNote& helpNote) {
  return {.playerId = helpNote.helperId,
          .playerName = helpNote.helperName,
          .helpType = helpNote.helpType,
          .resourceType = helpNote.resourceType,
          .resourceNum = helpNote.amount,
          .buildingSubType = helpNote.buildingSubType,
          .expNum = helpNote.exp,
          .gemNum = helpNote.gems,
          .timestamp = helpNote.time};
}

}  // namespace

bool mayHelp(Exchange& exchange, int friendId) {
  const int self = exchange.player().id;
  return FriendStore(exchange.store().database()).isFriend(friendId, self) && !exchange.isOnline(friendId) &&
         exchange.player().today.helpsGiven[friendId] < kHelpsPerFriend;
}

// The client keeps them; each is sent once.
void pushHelpNotes(Exchange& exchange) {
  HelpedMessagesPush push;
  std::ranges::transform(std::exchange(exchange.player().helpNotes, {}), std::back_inserter(push.messages), wireOf);
  exchange.send(push);
}

void addFriendHelpRoutes(Routes& routes) {
  routes.on(onHelpCollect).orElse(HelpCollectReply{FLAG_HELP_COLLECT_OTHER});
  routes.on(onHelpRemove).orElse(HelpRemoveReply{FLAG_HELP_COLLECT_OTHER});
}

}  // namespace stockade::server
