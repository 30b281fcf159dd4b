// Friends: the list, the search by name, recommended players, adding and removing; and invitation codes with the
// rewards that they bring. The made-up residents are found, recommended and befriended as players are.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ranges>
#include <string_view>

#include "config/tables/social.h"
#include "protocol/friends/friend_packets.h"
#include "protocol/friends/invitation_packets.h"
#include "server/features/features.h"
#include "server/player/progress.h"
#include "server/player/purse.h"
#include "server/player/records.h"
#include "server/store/friend_store.h"
#include "server/world/presets.h"
#include "server/world/residents.h"

namespace stockade::server {
namespace {

constexpr std::size_t kMostFound = 20;
constexpr std::size_t kMostRecommended = 8;
constexpr std::size_t kMostFriends = 50;
constexpr std::size_t kShortestSearch = 1;
constexpr std::size_t kLongestSearch = 64;
constexpr int kMostLevelClaims = 5;
constexpr int kBeInvitedGems = 5;
// Of the gems that an invitee spends after entering the code, the inviter's share.
constexpr int kRebatePercent = 10;
// The reply names the invitees whose rebates wait, as far as its count of one byte goes.
constexpr std::size_t kMostRebateLines = 255;
constexpr int kFailed = 1;

// A code is the player's id in base 36, six characters long.
constexpr std::string_view kCodeDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::size_t kCodeLength = 6;

enum FillCodeResult : int { kCodeDone = 0, kNoSuchCode = 1, kOwnCode = 2, kAlreadyInvited = 3 };

FriendStore friendsOf(Exchange& exchange) { return FriendStore(exchange.store().database()); }
int self(Exchange& exchange) { return exchange.login().playerId; }

std::string codeOf(int playerId) {
  std::string code(kCodeLength, '0');
  for (auto digit = code.rbegin(); digit != code.rend() && playerId > 0; ++digit, playerId /= 36) {
    *digit = kCodeDigits[playerId % 36];
  }
  return code;
}

std::optional<int> playerOfCode(std::string_view code) {
  if (code.size() != kCodeLength) return std::nullopt;
  long long id = 0;
  for (const char c : code) {
    const std::size_t digit = kCodeDigits.find(c);
    if (digit == std::string_view::npos) return std::nullopt;
    id = id * 36 + static_cast<long long>(digit);
  }
  return id > 0 && id < std::numeric_limits<int>::max() ? std::optional(static_cast<int>(id)) : std::nullopt;
}

constexpr int kClanLeader = 1;

// As anybody sees the player. A made-up resident is told of from what is known of it, without making up its village.
// Looked at, not lent: a list reads its players one at a time.
std::optional<friendData> strangerOf(Exchange& exchange, int id) {
  Player looked;
  const Player* stored = exchange.lookAtAsOfNow(id, looked);
  const std::optional<Resident> seen = stored ? std::optional(residentOf(*stored)) : robotResident(id);
  if (!seen) return std::nullopt;
  friendData row{.playerId = id,
                 .playerName = seen->name,
                 .playerLevel = seen->level,
                 .playerCups = seen->cups,
                 .photo = seen->photo};
  const RoleInfo role = withClan(exchange, {}, id);
  if (role.clanId > 0) {
    row.clanId = role.clanId;
    row.clanName = role.clanName;
    row.clanIcon = role.clanIcon;
    row.position = role.leaderId == id ? kClanLeader : 0;
  }
  return row;
}

// A resident never befriends anybody back, so its friends cannot help in its village.
friendData friendOf(Exchange& exchange, friendData row) {
  row.isOnline = exchange.isOnline(row.playerId) ? 1 : 0;
  row.isMutualFriend = friendsOf(exchange).isFriend(row.playerId, self(exchange)) ? 1 : 0;
  row.isCanHelp = mayHelp(exchange, row.playerId) ? 1 : 0;
  return row;
}

std::vector<friendData> rowsOf(Exchange& exchange, const std::vector<int>& ids, bool asFriends) {
  std::vector<friendData> rows;
  for (const int id : ids) {
    if (std::optional<friendData> row = strangerOf(exchange, id)) {
      rows.push_back(asFriends ? friendOf(exchange, std::move(*row)) : std::move(*row));
    }
  }
  return rows;
}

bool isCandidate(Exchange& exchange, int id) {
  return id != self(exchange) && !friendsOf(exchange).isFriend(self(exchange), id);
}

// Real players first: those online before the others, the newest accounts first among each. The made-up residents
// fill the room that is left, those nearest the player's level first, so that a new server has chiefs to befriend and
// a second look shows the same ones.
void onRecommend(Exchange& exchange) {
  std::vector<int> ids;
  std::ranges::copy_if(exchange.store().namedPlayers(), std::back_inserter(ids),
                       [&](int id) { return isCandidate(exchange, id); });
  std::ranges::reverse(ids);
  std::ranges::stable_partition(ids, [&](int id) { return exchange.isOnline(id); });
  if (ids.size() > kMostRecommended) ids.resize(kMostRecommended);

  std::vector<Resident> residents;
  for (const int id : clanRobots()) {
    const std::optional<Resident> resident = robotResident(id);
    if (resident && isCandidate(exchange, id)) residents.push_back(*resident);
  }
  const int level = exchange.player().level;
  std::ranges::sort(residents, {}, [level](const Resident& resident) {
    return std::pair(std::abs(resident.level - level), resident.id);
  });
  for (const Resident& resident : residents | std::views::take(kMostRecommended - ids.size())) {
    ids.push_back(resident.id);
  }
  exchange.send(RecommendFriendsReply{rowsOf(exchange, ids, false)});
}

bool containsFolded(std::string_view name, std::string_view part) {
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return !std::ranges::search(name, part, {}, fold, fold).empty();
}

// Names are compared here, not in SQL, so that what is typed is never part of a query. Real players come before the
// made-up residents.
void onSearch(Exchange& exchange, const SearchFriendRequest& request) {
  refuseUnless(request.text.size() >= kShortestSearch && request.text.size() <= kLongestSearch,
               "no search is that long", SearchFriendErrorReply{kFailed});
  std::vector<int> found;
  const auto look = [&](int id, std::string_view name) {
    if (containsFolded(name, request.text)) found.push_back(id);
  };
  for (const auto& [id, player] : exchange.namedSummaries()) {
    if (found.size() == kMostFound) break;
    if (id != self(exchange)) look(id, player.name);
  }
  for (const int id : clanRobots()) {
    if (found.size() == kMostFound) break;
    if (const std::optional<Resident> resident = robotResident(id)) look(id, resident->name);
  }
  exchange.send(SearchFriendReply{rowsOf(exchange, found, true)});
}

// A made-up resident is befriended as anybody else, but hears nothing of it and never befriends back.
void onAdd(Exchange& exchange, const AddFriendRequest& request) {
  FriendStore store = friendsOf(exchange);
  const auto answer = [&](int result) { exchange.send(AddFriendReply{result, request.playerId}); };
  if (request.playerId == self(exchange)) return answer(ADD_FRIEND_SELF);
  const bool isResident = isRobot(request.playerId);
  const bool exists =
      isResident ? robotResident(request.playerId).has_value() : exchange.store().player(request.playerId).has_value();
  if (!exists) return answer(ADD_FRIEND_NO_SUCH_PLAYER);
  if (store.isFriend(self(exchange), request.playerId)) return answer(ADD_FRIEND_ALREADY);
  if (store.friendsOf(self(exchange)).size() >= kMostFriends) return answer(ADD_FRIEND_LIMIT);
  // The achievements count players befriended, and a friend is told once: a friend added again counts for nothing.
  const bool isNew = store.befriend(self(exchange), request.playerId, exchange.now());
  if (isNew) countAchievement(exchange.player(), ACHIEVEMENT_TYPE_ADDFRIEND, 0, 1);
  countTarget(exchange.player(), TARGET_TYPE_ADD_FRIENDS, 0);
  answer(ADD_FRIEND_DONE);
  if (isResident || !isNew) return;
  const Player& me = exchange.player();
  exchange.tell(request.playerId, FriendInvitesReply{{{me.id, me.profile.name, exchange.now()}}});
}

void onDelete(Exchange& exchange, const DelFriendRequest& request) {
  FriendStore store = friendsOf(exchange);
  const bool was = store.isFriend(self(exchange), request.playerId);
  store.unfriend(self(exchange), request.playerId);
  exchange.send(DelFriendReply{was ? DEL_FRIEND_DONE : DEL_FRIEND_NOT_FRIEND, request.playerId});
}

// Each with the time of its add: the notice board keeps one message a time and a player, and asks every half minute.
void onAdmirers(Exchange& exchange) {
  FriendStore store = friendsOf(exchange);
  FriendInvitesReply reply;
  for (const int id : store.admirersOf(self(exchange))) {
    if (const std::optional<Player> player = exchange.store().player(id)) {
      reply.messages.push_back({id, player->profile.name, store.since(id, self(exchange)).value_or(exchange.now())});
    }
  }
  exchange.send(reply);
}

// The oldest first, as far as the list has room.
void onAddAdmirers(Exchange& exchange) {
  FriendStore store = friendsOf(exchange);
  std::vector<int> admirers = store.admirersOf(self(exchange));
  const std::size_t room = kMostFriends - std::min(kMostFriends, store.friendsOf(self(exchange)).size());
  if (admirers.size() > room) admirers.resize(room);
  // Each of them counts toward the achievements as a friend added one by one does, once.
  for (const int id : admirers) {
    if (store.befriend(self(exchange), id, exchange.now()))
      countAchievement(exchange.player(), ACHIEVEMENT_TYPE_ADDFRIEND, 0, 1);
  }
  if (!admirers.empty()) countTarget(exchange.player(), TARGET_TYPE_ADD_FRIENDS, 0);
  exchange.send(AddFriendsFromMsgReply{FLAG_S2C_ADD_FRIENDS_FROM_MSG_SUCC, static_cast<int>(admirers.size())});
}

// The levels of the players who joined with the player's code.
std::vector<int> inviteeLevels(Exchange& exchange) {
  std::vector<int> levels;
  for (const int id : friendsOf(exchange).inviteesOf(self(exchange))) {
    if (const std::optional<Player> invitee = exchange.store().player(id)) levels.push_back(invitee->level);
  }
  return levels;
}

InviteeLevelAwards levelAwardsAt(Exchange& exchange, int level, const std::vector<int>& levels) {
  const int reached = static_cast<int>(std::ranges::count_if(levels, [level](int l) { return l >= level; }));
  const int got = friendsOf(exchange).claims(self(exchange), InvitationClaim::kLevel, level);
  return {level, got, std::max(0, std::min(reached, kMostLevelClaims) - got)};
}

struct WaitingRebate {
  int inviteeId = 0;
  FriendRebate line;
};

// Each invitee's share that has not been paid yet, in the order of the invitations. Books that were never opened open
// at what the invitee has spent so far.
std::vector<WaitingRebate> waitingRebates(Exchange& exchange) {
  FriendStore store = friendsOf(exchange);
  std::vector<WaitingRebate> waiting;
  for (const int id : store.inviteesOf(self(exchange))) {
    const std::optional<Player> invitee = exchange.store().player(id);
    if (!invitee) continue;
    const int spent = invitee->activities.gemsSpent;
    const std::optional<RebateBooks> books = store.rebateBooks(id);
    if (!books) {
      store.openRebateBooks(id, spent);
      continue;
    }
    const std::int64_t earned = (static_cast<std::int64_t>(spent) - books->spentBefore) * kRebatePercent / 100;
    const std::int64_t owed = std::clamp<std::int64_t>(earned - books->paid, 0, std::numeric_limits<int>::max());
    if (owed > 0) waiting.push_back({id, {invitee->profile.name, static_cast<int>(owed)}});
  }
  return waiting;
}

int totalOf(const std::vector<WaitingRebate>& waiting) {
  std::int64_t total = 0;
  for (const WaitingRebate& each : waiting) total += each.line.gemCount;
  return static_cast<int>(std::min<std::int64_t>(total, std::numeric_limits<int>::max()));
}

void sendInvitationData(Exchange& exchange) {
  FriendStore store = friendsOf(exchange);
  const std::vector<int> levels = inviteeLevels(exchange);
  InvitationDataReply reply{.invitedCount = static_cast<int>(levels.size()), .inviteCode = codeOf(self(exchange))};
  const std::vector<WaitingRebate> waiting = waitingRebates(exchange);
  reply.friendsRebatsGems = totalOf(waiting);
  for (const WaitingRebate& each : waiting | std::views::take(kMostRebateLines)) reply.rebates.push_back(each.line);
  for (const auto& row : config::invitee_lvup_reward_config()) {
    reply.levelAwards.push_back(levelAwardsAt(exchange, row.invitee_level, levels));
  }
  reply.highestInvitedLevel = levels.empty() ? 0 : std::ranges::max(levels);
  if (const std::optional<int> inviter = store.inviterOf(self(exchange))) reply.beInvitedCode = codeOf(*inviter);
  reply.isGetBeInvitedReward = store.claims(self(exchange), InvitationClaim::kBeInvited) > 0 ? 1 : 0;
  for (const auto& row : config::invitation_reward_config()) {
    if (reply.invitedCount >= row.id && store.claims(self(exchange), InvitationClaim::kCount, row.id) == 0) {
      reply.claimableCounts.push_back(row.id);
    }
  }
  exchange.send(encode(reply, reply.levelAwards.size()));
}

void onFillCode(Exchange& exchange, const FillInvitationCodeRequest& request) {
  FriendStore store = friendsOf(exchange);
  const std::optional<int> inviter = playerOfCode(request.code);
  const auto answer = [&](int result) { exchange.send(FillInvitationCodeReply{result}); };
  if (!inviter || isRobot(*inviter) || !exchange.store().player(*inviter)) return answer(kNoSuchCode);
  if (*inviter == self(exchange)) return answer(kOwnCode);
  if (store.inviterOf(self(exchange))) return answer(kAlreadyInvited);
  store.noteInvitation(self(exchange), *inviter, exchange.now(), exchange.player().activities.gemsSpent);
  answer(kCodeDone);
  exchange.tell(*inviter, InvitationSuccPush{exchange.player().profile.name});
}

// The client adds the gems of a granted claim itself.
void grantGems(Exchange& exchange, int gems) { gain(exchange.player(), {COST_GEMS, gems}); }

void onCountReward(Exchange& exchange, const InvitationRewardRequest& request) {
  const auto* row = config::invitation_reward_config().find(request.inviteeCount);
  FriendStore store = friendsOf(exchange);
  const bool open = row && static_cast<int>(store.inviteesOf(self(exchange)).size()) >= request.inviteeCount &&
                    store.claims(self(exchange), InvitationClaim::kCount, request.inviteeCount) == 0;
  refuseUnless(open, "that reward is not open", InvitationRewardReply{kFailed, request.inviteeCount});
  store.noteClaim(self(exchange), InvitationClaim::kCount, request.inviteeCount);
  grantGems(exchange, row->gem_num);
  exchange.send(InvitationRewardReply{0, request.inviteeCount});
}

void onLevelReward(Exchange& exchange, const InviteeLevelRewardRequest& request) {
  const auto* row = config::invitee_lvup_reward_config().find(request.level);
  refuseUnless(row, "there is no reward for that level", InviteeLevelRewardReply{1, request.level});
  const InviteeLevelAwards awards = levelAwardsAt(exchange, request.level, inviteeLevels(exchange));
  refuseUnless(awards.canGetCount > 0, "no invitee has reached that level", InviteeLevelRewardReply{2, request.level});
  friendsOf(exchange).noteClaim(self(exchange), InvitationClaim::kLevel, request.level);
  grantGems(exchange, row->gem_num);
  exchange.send(InviteeLevelRewardReply{0, request.level});
}

void onBeInvitedReward(Exchange& exchange) {
  FriendStore store = friendsOf(exchange);
  refuseUnless(store.inviterOf(self(exchange)) && store.claims(self(exchange), InvitationClaim::kBeInvited) == 0,
               "the player has no such reward", BeInvitedRewardReply{kFailed});
  store.noteClaim(self(exchange), InvitationClaim::kBeInvited);
  grantGems(exchange, kBeInvitedGems);
  exchange.send(BeInvitedRewardReply{0});
}

// Pays what waits, up to the gems asked for, the oldest invitee's first. The client takes the total even from a
// refusal.
void onRebate(Exchange& exchange, const FriendRebateRequest& request) {
  Player& player = exchange.player();
  const std::vector<WaitingRebate> waiting = waitingRebates(exchange);
  refuseUnless(request.gems > 0 && totalOf(waiting) > 0, "no rebate waits",
               FriendRebateReply{kFailed, amountOf(player, COST_GEMS)});
  FriendStore store = friendsOf(exchange);
  int left = request.gems;
  for (const WaitingRebate& each : waiting) {
    const int paid = std::min(left, each.line.gemCount);
    if (paid == 0) break;
    store.notePaidRebate(each.inviteeId, paid);
    grantGems(exchange, paid);
    left -= paid;
  }
  exchange.send(FriendRebateReply{0, amountOf(player, COST_GEMS)});
}

}  // namespace

void pushFriendList(Exchange& exchange) {
  exchange.send(FriendListReply{rowsOf(exchange, friendsOf(exchange).friendsOf(self(exchange)), true)});
}

void addFriendRoutes(Routes& routes) {
  routes.on(C2S_GET_FRIEND_LIST, pushFriendList).orElse(FriendListReply{});
  routes.on(C2S_GET_RECOMMEND_FRIENDS, onRecommend).orElse(RecommendFriendsReply{});
  routes.on(onSearch).orElse(SearchFriendErrorReply{kFailed});
  routes.on(onAdd);
  routes.on(onDelete);
  routes.on(C2S_GET_FRIEND_INVITE_MSG_LIST, onAdmirers).orElse(FriendInvitesReply{});
  routes.on(C2S_ADD_FRIENDS_FROM_MSG, onAddAdmirers).orElse(AddFriendsFromMsgReply{FLAG_S2C_ADD_FRIENDS_FROM_MSG_FAIL});

  routes.on(C2S_INVITATION_DATA, sendInvitationData);
  routes.on(onFillCode).orElse(FillInvitationCodeReply{kNoSuchCode});
  routes.on(onCountReward);
  routes.on(onLevelReward);
  routes.on(C2S_GET_BE_INVITED_REWARD, onBeInvitedReward);
  routes.on(onRebate);
}

}  // namespace stockade::server
