// Calls for troops and donations between clan members. A call goes out to the clan before any gift to it; a gift
// leaves the donor's camps and waits in the receiver's castle. The made-up members of a clan call and give now and
// then, so that a player alone in a clan of robots sees it live.
#include <algorithm>
#include <memory>

#include "protocol/clan/donation_packets.h"
#include "server/features/accounts.h"
#include "server/features/features.h"
#include "server/player/army.h"
#include "server/player/castle.h"
#include "server/player/privileges_day.h"
#include "server/player/progress.h"
#include "server/store/clan_store.h"
#include "server/store/donation_store.h"
#include "server/world/residents.h"

namespace stockade::server {
namespace {

constexpr int kMostGiftsOfOneDonor = 5;
constexpr double kClanLifeSeconds = 20;
constexpr int kLeastRobotCall = 5;
constexpr int kMostRobotCall = 15;
// A clan's robots keep at most so many calls open at once, and a robot whose turn it is calls with a chance of one in
// so many.
constexpr int kMostOpenRobotCalls = 2;
constexpr int kRobotCallChance = 6;
// The troops that robots give: the small ones, at level 1.
constexpr int kRobotGifts[] = {ARMY_BARBARIAN, ARMY_ARCHER, ARMY_GOBLIN};

ClanStore clansOf(Exchange& exchange) { return ClanStore(exchange.store().database()); }
DonationStore donationsOf(Exchange& exchange) { return DonationStore(exchange.store().database()); }

TroopCall toldCall(Exchange& exchange, const TroopCallRecord& call) {
  const Resident caller = residentWithId(exchange, call.playerId);
  return {call.requestId, call.playerId, caller.name, caller.level, call.present, call.asked, call.time};
}

// To the members who are online; the one whose request this is gets it as an answer.
void tellClan(Exchange& exchange, int clanId, const Packet& packet, int from) {
  const auto told = std::make_shared<const Packet>(packet);
  for (const int member : clansOf(exchange).members(clanId)) {
    if (member == from && exchange.login().playerId == from) {
      exchange.send(packet);
    } else if (member != from && exchange.isOnline(member)) {
      exchange.tell(member, told);
    }
  }
}

// Counts the gift on its call, and puts the unit into the receiver's castle if the receiver is a player.
TroopDonation give(Exchange& exchange, TroopCallRecord call, int donorId, const ArmyRow& unit) {
  DonationStore donations = donationsOf(exchange);
  call.present += unit.housing_space;
  donations.addGift(call.requestId, donorId);
  donations.tally(donorId, call.playerId);
  const int count = donations.gifts(call.requestId, donorId);
  call.present >= call.asked ? donations.close(call.requestId) : donations.save(call);
  if (Player* receiver = exchange.findPlayer(call.playerId)) ++receiver->castle.troops[unit.id];
  return {call.requestId, donorId,       residentWithId(exchange, donorId).name, call.playerId, unit.type_id, unit.lv,
          count,          exchange.now()};
}

void onRequestSupport(Exchange& exchange) {
  const Player& player = exchange.player();
  const std::optional<int> clanId = clansOf(exchange).clanOf(player.id);
  refuseUnless(clanId.has_value(), "a call for troops without a clan");
  const int room = castleCapacity(player) - castleSpace(player);
  refuseUnless(room > 0, "the clan castle has no room");
  TroopCallRecord call{.playerId = player.id, .clanId = *clanId, .asked = room, .time = exchange.now()};
  call.requestId = donationsOf(exchange).open(call);
  tellClan(exchange, *clanId, encode(ClanSupportPush{{toldCall(exchange, call)}}), player.id);
}

void onDonate(Exchange& exchange, const ClanDonateRequest& request) {
  Player& donor = exchange.player();
  const std::optional<TroopCallRecord> call = donationsOf(exchange).call(request.requestId);
  refuseUnless(call && call->playerId == request.playerId && call->playerId != donor.id, "no such call for troops");
  refuseUnless(
      clansOf(exchange).clanOf(donor.id) == call->clanId && clansOf(exchange).clanOf(call->playerId) == call->clanId,
      "the call is of another clan");
  refuseUnless(donationsOf(exchange).gifts(call->requestId, donor.id) < kMostGiftsOfOneDonor, "five gifts already");
  refuseUnless(
      request.unit >= ARMY_BARBARIAN && request.unit <= ARMY_IRONCLAD && valueOr(donor.troops, request.unit, 0) > 0,
      "no such troop in the camps");
  const ArmyRow& unit = unitRow(donor, request.unit);
  refuseUnless(call->present + unit.housing_space <= call->asked, "the call has no room for it");
  spendUnits(donor, request.unit, 1);
  countAchievement(donor, ACHIEVEMENT_TYPE_DONATE_UNITS, request.unit, unit.housing_space);
  countTask(donor, kDonationTask);
  const TroopDonation gift = give(exchange, *call, donor.id, unit);
  // The donor has counted it already.
  for (const int member : clansOf(exchange).members(call->clanId)) {
    if (member != donor.id && exchange.isOnline(member)) exchange.tell(member, ClanDonatePush{{gift}});
  }
}

void onCastleArmy(Exchange& exchange, const CastleArmyRequest& request) {
  const Player* owner = exchange.findPlayer(request.playerId);
  CastleArmyReply reply;
  if (owner) {
    for (const auto& [rowId, count] : owner->castle.troops) reply.stacks.push_back({rowId, count});
  }
  exchange.send(reply);
}

std::vector<int> robotsOf(Exchange& exchange, int clanId) {
  std::vector<int> robots;
  for (const int member : clansOf(exchange).members(clanId)) {
    // Looked at, not lent: a clan's members are many, and few of them change.
    if (robotResident(member) && !exchange.lookAt(member)) robots.push_back(member);
  }
  return robots;
}

// A robot's gift, told to the clan's members who are online.
void robotGives(Exchange& exchange, const TroopCallRecord& call, int robot) {
  const ArmyRow& unit = config::getArmyConfig(kRobotGifts[exchange.random().between(0, 2)], 1);
  if (call.present + unit.housing_space > call.asked) return;
  if (donationsOf(exchange).gifts(call.requestId, robot) >= kMostGiftsOfOneDonor) return;
  tellClan(exchange, call.clanId, encode(ClanDonatePush{{give(exchange, call, robot, unit)}}), robot);
}

// For each player online in a clan with robots, one robot's turn: it gives to the player's open call most of the time,
// else to a call of the other robots, which fill up and close so; now and then it calls for troops itself, while few of
// the robots' calls are open.
void liveClans(Exchange& exchange) {
  for (const int playerId : exchange.onlineStillToWalk()) {
    if (!exchange.mayLendTo(playerId)) return;
    const std::optional<int> clanId = clansOf(exchange).clanOf(playerId);
    if (!clanId) continue;
    const std::vector<int> robots = robotsOf(exchange, *clanId);
    if (robots.empty()) continue;
    const int robot = robots[exchange.random().between(0, static_cast<int>(robots.size()) - 1)];
    const std::optional<TroopCallRecord> own = donationsOf(exchange).callOf(playerId);
    if (own && own->clanId == *clanId && exchange.random().between(0, 2) > 0) {
      robotGives(exchange, *own, robot);
      continue;
    }
    std::vector<TroopCallRecord> robotCalls;
    for (const TroopCallRecord& call : donationsOf(exchange).callsOf(*clanId)) {
      if (std::ranges::count(robots, call.playerId) != 0) robotCalls.push_back(call);
    }
    const auto other =
        std::ranges::find_if(robotCalls, [&](const TroopCallRecord& call) { return call.playerId != robot; });
    if (other != robotCalls.end() && exchange.random().between(0, 1) == 0) {
      robotGives(exchange, *other, robot);
    } else if (std::ssize(robotCalls) < kMostOpenRobotCalls && !donationsOf(exchange).callOf(robot) &&
               exchange.random().between(0, kRobotCallChance - 1) == 0) {
      TroopCallRecord call{.playerId = robot,
                           .clanId = *clanId,
                           .asked = exchange.random().between(kLeastRobotCall, kMostRobotCall),
                           .time = exchange.now()};
      call.requestId = donationsOf(exchange).open(call);
      tellClan(exchange, *clanId, encode(ClanSupportPush{{toldCall(exchange, call)}}), robot);
    }
  }
}

}  // namespace

void pushTroopCalls(Exchange& exchange) {
  const std::optional<int> clanId = clansOf(exchange).clanOf(exchange.player().id);
  if (!clanId) return;
  ClanSupportPush push;
  for (const TroopCallRecord& call : donationsOf(exchange).callsOf(*clanId)) {
    if (clansOf(exchange).clanOf(call.playerId) == *clanId) push.calls.push_back(toldCall(exchange, call));
  }
  if (!push.calls.empty()) exchange.send(push);
}

void addDonationRoutes(Routes& routes) {
  routes.on(C2S_CLAN_REQUEST_SUPPORT, onRequestSupport);
  routes.on(onDonate);
  routes.on(onCastleArmy);
  routes.every(kClanLifeSeconds, liveClans);
}

}  // namespace stockade::server
