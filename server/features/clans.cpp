// Clans: founding and changing them, finding them, joining by their rule, leaving, kicking out, invitations and pleas,
// and handing over the lead. The clans and who belongs to them are kept in ClanStore; what happens in a clan is told to
// its members who are online, and a kick or an invitation is kept for one who is not.
#include <algorithm>
#include <memory>

#include "config/tables/social.h"
#include "foundation/text/shown_names.h"
#include "foundation/text/text_tools.h"
#include "protocol/clan/clan_packets.h"
#include "server/features/accounts.h"
#include "server/features/features.h"
#include "server/features/typed_texts.h"
#include "server/player/purse.h"
#include "server/player/village.h"
#include "server/store/clan_store.h"
#include "server/store/donation_store.h"
#include "server/world/presets.h"
#include "server/world/residents.h"

namespace stockade::server {
namespace {

constexpr int kCreationGold = 20'000;
constexpr int kNameCharacters = 10;
constexpr std::size_t kDescriptionBytes = 60;
constexpr int kListLength = 50;
constexpr int kSearchResults = 20;
constexpr int kLeaderPosition = 1;
// A member's counts of units given and received travel as a byte each.
constexpr int kMostTallied = 255;

ClanStore clansOf(Exchange& exchange) { return ClanStore(exchange.store().database()); }

std::vector<Resident> residentsOf(Exchange& exchange, int clanId) {
  std::vector<Resident> members;
  for (const int id : clansOf(exchange).members(clanId)) members.push_back(residentWithId(exchange, id));
  return members;
}

int cupsOf(const std::vector<Resident>& members) {
  int cups = 0;
  for (const Resident& member : members) cups += member.cups;
  return cups;
}

ClanDetails detailsOf(Exchange& exchange, const ClanRecord& clan) {
  const std::vector<Resident> members = residentsOf(exchange, clan.id);
  ClanDetails details{clan.id, clan.name, clan.leaderId, clan.settings, cupsOf(members)};
  DonationStore donations(exchange.store().database());
  for (const Resident& member : members) {
    const DonationTally tally = donations.tallyOf(member.id);
    details.members.push_back({.playerId = member.id,
                               .playerName = member.name,
                               .playerLevel = member.level,
                               .playerCups = member.cups,
                               .donateCount = std::min(tally.donated, kMostTallied),
                               .receiveCount = std::min(tally.received, kMostTallied)});
  }
  // The strongest first, as a clan's window ranks them: a search shows its members in the order sent, numbered.
  std::ranges::stable_sort(details.members, [](const ClanMember& a, const ClanMember& b) {
    return a.playerCups != b.playerCups ? a.playerCups > b.playerCups : a.playerId < b.playerId;
  });
  return details;
}

// The list weighs every clan by its members' cups, which no timer moves: each is read from the summary that the world
// or the store holds beside the record, and no member's record is lent, nor read from the store.
ClanSummary summaryOf(Exchange& exchange, const ClanRecord& clan) {
  const std::vector<int> members = clansOf(exchange).members(clan.id);
  int cups = 0;
  for (const int id : members) {
    const std::optional<Summary> summary = exchange.summaryAt(id);
    cups += summary ? summary->cups : robotResident(id).value_or(Resident{.id = id}).cups;
  }
  return {clan.id, clan.name, clan.settings.clanIcon, clan.settings.joinType, static_cast<int>(members.size()), cups};
}

std::optional<ClanRecord> ownClan(Exchange& exchange) { return clansOf(exchange).clanOfMember(exchange.player().id); }

ClanRecord ledClan(Exchange& exchange) {
  std::optional<ClanRecord> clan = ownClan(exchange);
  refuseUnless(clan && clan->leaderId == exchange.player().id, "the player leads no clan");
  return *clan;
}

bool isFull(Exchange& exchange, int clanId) { return std::ssize(clansOf(exchange).members(clanId)) >= kClanCapacity; }

// To the players, whether or not one of them made the request. Only real players who are online hear it.
void tellAll(Exchange& exchange, const std::vector<int>& players, const Packet& packet) {
  const auto told = std::make_shared<const Packet>(packet);
  for (const int id : players) {
    if (id == exchange.login().playerId) {
      exchange.send(packet);
    } else if (exchange.isOnline(id)) {
      exchange.tell(id, told);
    }
  }
}

// Sent at once, or kept for the next entry: a plea or an invitation sent again waits in the place of the one before.
void deliver(Exchange& exchange, int playerId, const Packet& packet, HeldNews about) {
  if (isRobot(playerId)) return;
  if (exchange.isOnline(playerId)) return exchange.tell(playerId, packet);
  clansOf(exchange).hold(playerId, packet, about);
}

ClanChange changeOf(Exchange& exchange, ClanChangeKind kind, const ClanRecord& clan, int playerId) {
  const Resident player = residentWithId(exchange, playerId);
  return {kind,
          clan.id,
          clan.name,
          player.id,
          player.name,
          player.level,
          clan.leaderId == player.id ? kLeaderPosition : 0,
          exchange.now(),
          player.cups};
}

ClanSender senderOf(Exchange& exchange, int playerId, const ClanRecord& clan) {
  const Resident player = residentWithId(exchange, playerId);
  return {player.id, player.name, player.level, clan.id, clan.name, clan.settings.clanIcon};
}

// The clan mates who are online hear whether a member is.
void tellPresence(Exchange& exchange, int clanId, int playerId, bool online) {
  std::vector<int> mates = clansOf(exchange).members(clanId);
  std::erase(mates, playerId);
  tellAll(exchange, mates, encode(ClanMemberStatePush{{playerId, online ? 1 : 0}}));
}

void admit(Exchange& exchange, const ClanRecord& clan, int playerId) {
  clansOf(exchange).join(playerId, clan.id, exchange.now());
  tellAll(exchange, clansOf(exchange).members(clan.id),
          encode(ClanChangesPush{{changeOf(exchange, CLAN_CHANGE_JOINED, clan, playerId)}}));
  tellPresence(exchange, clan.id, playerId, playerId == exchange.login().playerId || exchange.isOnline(playerId));
}

// Held to the rules of a player's name, so that it neither hides itself nor turns the texts around it, and to the
// form's: within its box, and no forbidden word, which the form refuses before it sends anything.
bool isValidName(const std::string& name) {
  const std::optional<tools::Utf8Length> length = tools::utfstrlen(name);
  return length && isShowableName(name) && !trimmed(name).empty() && length->characters <= kNameCharacters &&
         !hasForbiddenWord(name);
}

// Held to what the form's box can send: clean text within its bytes, which neither hides itself nor turns the texts
// around it, and no forbidden word.
bool isValidDescription(const std::string& description) {
  return description.size() <= kDescriptionBytes && isCleanText(description) && !hasForbiddenWord(description);
}

bool isTrophyChoice(int cups) {
  const std::vector<double> choices =
      tools::convertTableStrToNum(tools::split(config::globalconfig().at(1).string_value, ","));
  return std::ranges::find(choices, static_cast<double>(cups)) != choices.end();
}

bool isIcon(int icon) { return icon >= 1 && icon <= kClanIconCount; }
bool isJoinType(int type) { return type >= CLAN_JOIN_ANYONE && type <= CLAN_JOIN_CLOSED; }

// The first failure of the settings, if any.
std::optional<int> settingsFault(const ClanSettings& settings, bool creates) {
  if (!isIcon(settings.clanIcon))
    return creates ? FLAG_CREATE_CLAN_FAIL_ICON_INVALID : FLAG_MODIFY_CLAN_FAIL_ICON_INVALID;
  if (!isValidDescription(settings.description)) {
    return creates ? FLAG_CREATE_CLAN_FAIL_DESCRIBE_INVALID : FLAG_MODIFY_CLAN_FAIL_DESCRIBE_INVALID;
  }
  if (!isJoinType(settings.joinType)) {
    return creates ? FLAG_CREATE_CLAN_FAIL_JOINTYPE_INVALID : FLAG_MODIFY_CLAN_FAIL_JOINTYPE_INVALID;
  }
  if (!isTrophyChoice(settings.joinCup)) {
    return creates ? FLAG_CREATE_CLAN_FAIL_JOINCUP_INVALID : FLAG_MODIFY_CLAN_FAIL_JOINCUP_INVALID;
  }
  return std::nullopt;
}

std::optional<int> creationFault(Exchange& exchange, const CreateClanRequest& request) {
  if (clansOf(exchange).clanOf(exchange.player().id)) return FLAG_CREATE_CLAN_FAIL_HAVED_CLAN;
  if (!isValidName(request.clanName)) return FLAG_CREATE_CLAN_FAIL_NAME_INVALID;
  if (clansOf(exchange).clanNamed(trimmed(request.clanName))) return FLAG_CREATE_CLAN_FAIL_NAME_EXIST;
  if (const std::optional<int> fault = settingsFault(request.settings, true)) return fault;
  if (amountOf(exchange.player(), COST_GOLD) < kCreationGold) return FLAG_CREATE_CLAN_FAIL_GOLD_NOT_ENOUGHE;
  return std::nullopt;
}

// The client takes the gold itself when it hears of the success.
void onCreate(Exchange& exchange, const CreateClanRequest& request) {
  if (const std::optional<int> fault = creationFault(exchange, request)) return exchange.send(CreateClanReply{*fault});
  Player& player = exchange.player();
  pay(player, {COST_GOLD, kCreationGold});
  const int clanId = clansOf(exchange).add(
      {.name = std::string(trimmed(request.clanName)), .leaderId = player.id, .settings = request.settings});
  clansOf(exchange).join(player.id, clanId, exchange.now());
  exchange.send(CreateClanReply{FLAG_CREATE_CLAN_SUCC, clanId});
  announceClan(exchange, std::string(trimmed(request.clanName)), player.profile.name);
}

void onModify(Exchange& exchange, const ModifyClanRequest& request) {
  std::optional<ClanRecord> clan = ownClan(exchange);
  if (!clan || clan->leaderId != exchange.player().id)
    return exchange.send(ModifyClanReply{FLAG_MODIFY_CLAN_FAIL_NO_CLAN});
  if (const std::optional<int> fault = settingsFault(request.settings, false))
    return exchange.send(ModifyClanReply{*fault});
  clan->settings = request.settings;
  clansOf(exchange).save(*clan);
  exchange.send(ModifyClanReply{FLAG_MODIFY_CLAN_SUCC});
}

// Those that the player could join or plead to, the strongest first.
void onList(Exchange& exchange) {
  const int cups = exchange.player().cups;
  const std::optional<int> own = clansOf(exchange).clanOf(exchange.player().id);
  ClanListReply reply;
  for (const ClanRecord& clan : clansOf(exchange).clans()) {
    const ClanSummary summary = summaryOf(exchange, clan);
    const bool opens = clan.settings.joinType != CLAN_JOIN_CLOSED && clan.settings.joinCup <= cups;
    if (opens && summary.members < kClanCapacity && clan.id != own) reply.clans.push_back(summary);
  }
  std::ranges::stable_sort(reply.clans, std::ranges::greater{}, &ClanSummary::clanCups);
  if (std::ssize(reply.clans) > kListLength) reply.clans.resize(kListLength);
  exchange.send(reply);
}

void onSearch(Exchange& exchange, const ClanSearchRequest& request) {
  ClanSearchReply reply;
  const std::string_view text = trimmed(request.text);
  if (!text.empty()) {
    for (const ClanRecord& clan : clansOf(exchange).search(text, kSearchResults)) {
      reply.clans.push_back(detailsOf(exchange, clan));
    }
  }
  exchange.send(reply);
}

void onView(Exchange& exchange, const ViewClanRequest& request) {
  const std::optional<ClanRecord> clan = clansOf(exchange).clan(request.clanId);
  refuseUnless(clan, "there is no such clan");
  exchange.send(ViewClanReply{detailsOf(exchange, *clan)});
}

void onInfo(Exchange& exchange) {
  const std::optional<ClanRecord> clan = ownClan(exchange);
  refuseUnless(clan, "the player is in no clan");
  exchange.send(MyClanReply{detailsOf(exchange, *clan)});
}

// The clan's rule decides: anyone joins at once, a plea goes to the leader of a clan by invitation, and a closed clan
// or one that asks for more trophies lets nobody in. Those answers have no words of their own and change nothing.
void onJoin(Exchange& exchange, const JoinClanRequest& request) {
  Player& player = exchange.player();
  const Building* castle = firstOfType(player, ALLIANCE_CASTLE_TYPE);
  refuseUnless(castle && castle->row().level > 0, "the clan castle is a ruin");
  if (clansOf(exchange).clanOf(player.id)) return exchange.send(ClanInviteReply{FLAG_INVITE_JOIN_CLAN_HAS_CLAN});
  const std::optional<ClanRecord> clan = clansOf(exchange).clan(request.clanId);
  if (!clan) return exchange.send(ClanInviteReply{FLAG_INVITE_JOIN_CLAN_NOT_EXIST});
  if (isFull(exchange, clan->id)) return exchange.send(ClanInviteReply{FLAG_INVITE_JOIN_CLAN_FULL});

  const bool invited = clansOf(exchange).isInvited(player.id, clan->id);
  if (!invited && (clan->settings.joinType == CLAN_JOIN_CLOSED || player.cups < clan->settings.joinCup)) {
    return exchange.send(ClanChangesPush{});
  }
  if (!invited && clan->settings.joinType == CLAN_JOIN_INVITE) {
    clansOf(exchange).plead(player.id, clan->id);
    const ClanInviteMessage plea{FLAG_INVITE_JOIN_CLAN_REQUIRE, senderOf(exchange, player.id, *clan), exchange.now()};
    deliver(exchange, clan->leaderId, encode(ClanInviteReply{FLAG_INVITE_JOIN_CLAN_MSG, {plea}}),
            {HeldNews::kPlea, clan->id, player.id});
    return exchange.send(ClanChangesPush{});
  }
  admit(exchange, *clan, player.id);
}

// A leader leaves only a clan of one, which then ends.
void onLeave(Exchange& exchange) {
  const int playerId = exchange.player().id;
  const std::optional<ClanRecord> clan = ownClan(exchange);
  if (!clan) return exchange.send(LeaveClanReply{FLAG_LEAVE_CLAN_SUCC});
  std::vector<int> others = clansOf(exchange).members(clan->id);
  std::erase(others, playerId);
  if (clan->leaderId == playerId && !others.empty()) {
    return exchange.send(LeaveClanReply{FLAG_LEAVE_CLAN_LEADER_CAN_NOT_LEAVE});
  }
  const ClanChange change = changeOf(exchange, CLAN_CHANGE_LEFT, *clan, playerId);
  if (others.empty()) {
    clansOf(exchange).erase(clan->id);
  } else {
    clansOf(exchange).leave(playerId);
  }
  DonationStore donations(exchange.store().database());
  donations.forget(playerId);
  donations.forgetTally(playerId);
  exchange.send(LeaveClanReply{FLAG_LEAVE_CLAN_SUCC});
  tellAll(exchange, others, encode(ClanChangesPush{{change}}));
}

// The reason is passed on as the leader typed it, within what the leader's dialog takes: clean text, which its box
// keeps to as it drops what is not typed, and is held for the member until it comes.
void onKickOut(Exchange& exchange, const ClanKickOutRequest& request) {
  const std::optional<tools::Utf8Length> reason = tools::utfstrlen(request.reason);
  refuseUnless(reason && reason->characters <= kKickReasonCharacters, "a kick's reason that is too long");
  refuseUnless(isCleanText(request.reason), "a kick's reason that is not clean text");
  const ClanRecord clan = ledClan(exchange);
  refuseUnless(request.playerId != clan.leaderId, "a leader cannot kick himself out");
  refuseUnless(clansOf(exchange).clanOf(request.playerId) == clan.id, "the player is not in the clan");
  const ClanChange change = changeOf(exchange, CLAN_CHANGE_KICKED, clan, request.playerId);
  clansOf(exchange).leave(request.playerId);
  DonationStore donations(exchange.store().database());
  donations.forget(request.playerId);
  donations.forgetTally(request.playerId);
  deliver(exchange, request.playerId,
          encode(ClanKickOutPush{senderOf(exchange, clan.leaderId, clan), request.reason, exchange.now()}),
          {HeldNews::kNotice, clan.id, clan.leaderId});
  tellAll(exchange, clansOf(exchange).members(clan.id), encode(ClanChangesPush{{change}}));
}

void onTransfer(Exchange& exchange, const ClanTransferRequest& request) {
  std::optional<ClanRecord> clan = ownClan(exchange);
  if (!clan || clan->leaderId != exchange.player().id) {
    return exchange.send(ClanTransferReply{FLAG_TRANSFER_CLAN_NOT_LEADER});
  }
  if (!exchange.lookAt(request.playerId) && !robotResident(request.playerId)) {
    return exchange.send(ClanTransferReply{FLAG_TRANSFER_CLAN_NOT_EXIST});
  }
  if (request.playerId == clan->leaderId || clansOf(exchange).clanOf(request.playerId) != clan->id) {
    return exchange.send(ClanTransferReply{FLAG_TRANSFER_CLAN_NOT_IN});
  }
  clan->leaderId = request.playerId;
  clansOf(exchange).save(*clan);
  const Resident leader = residentWithId(exchange, request.playerId);
  tellAll(exchange, clansOf(exchange).members(clan->id),
          encode(ClanTransferReply{FLAG_TRANSFER_CLAN_SUCC, leader.id, leader.name, leader.level, clan->id, clan->name,
                                   exchange.now()}));
}

void onInvite(Exchange& exchange, const ClanInviteRequest& request) {
  const std::optional<ClanRecord> clan = ownClan(exchange);
  if (!clan || clan->leaderId != exchange.player().id) {
    return exchange.send(ClanInviteReply{FLAG_INVITE_JOIN_CLAN_NOT_LEADER});
  }
  if (!exchange.lookAt(request.playerId) && !robotResident(request.playerId)) {
    return exchange.send(ClanInviteReply{FLAG_INVITE_JOIN_CLAN_NOT_EXIST});
  }
  if (clansOf(exchange).clanOf(request.playerId)) return exchange.send(ClanInviteReply{FLAG_INVITE_JOIN_CLAN_HAS_CLAN});
  if (isFull(exchange, clan->id)) return exchange.send(ClanInviteReply{FLAG_INVITE_JOIN_CLAN_FULL});
  clansOf(exchange).invite(request.playerId, clan->id);
  const ClanInviteMessage invitation{FLAG_INVITE_JOIN_CLAN_INVITE, senderOf(exchange, clan->leaderId, *clan),
                                     exchange.now()};
  deliver(exchange, request.playerId, encode(ClanInviteReply{FLAG_INVITE_JOIN_CLAN_MSG, {invitation}}),
          {HeldNews::kInvitation, clan->id, clan->leaderId});
  exchange.send(ClanInviteReply{FLAG_INVITE_JOIN_CLAN_MSG});
}

// An invited player takes up the invitation, or a leader lets in a player who pleaded.
void onAgree(Exchange& exchange, const ClanAgreeInviteRequest& request) {
  const bool takesInvitation = request.kind == FLAG_INVITE_JOIN_CLAN_AGREE_INVITE;
  refuseUnless(takesInvitation || request.kind == FLAG_INVITE_JOIN_CLAN_AGREE_REQUIRE, "no such answer");
  const int joinerId = takesInvitation ? exchange.player().id : request.id;
  const std::optional<ClanRecord> clan = takesInvitation ? clansOf(exchange).clan(request.id) : ownClan(exchange);
  const bool asked = clan && (takesInvitation ? clansOf(exchange).isInvited(joinerId, clan->id)
                                              : clan->leaderId == exchange.player().id &&
                                                    clansOf(exchange).hasPleaded(joinerId, clan->id));
  if (!asked) return exchange.send(ClanAgreeInviteReply{FLAG_INVITE_JOIN_CLAN_NOT_EXIST});
  if (clansOf(exchange).clanOf(joinerId)) return exchange.send(ClanAgreeInviteReply{FLAG_INVITE_JOIN_CLAN_HAS_CLAN});
  if (isFull(exchange, clan->id)) return exchange.send(ClanAgreeInviteReply{FLAG_INVITE_JOIN_CLAN_FULL});
  exchange.send(ClanAgreeInviteReply{request.kind});
  admit(exchange, *clan, joinerId);
}

void onMemberStates(Exchange& exchange) {
  ClanMemberStatesReply reply;
  if (const std::optional<ClanRecord> clan = ownClan(exchange)) {
    for (const int id : clansOf(exchange).members(clan->id)) {
      reply.members.push_back({id, exchange.isOnline(id) || id == exchange.player().id ? 1 : 0});
    }
  }
  exchange.send(reply);
}

// A member who comes, goes or joins while online.
void onPresence(Exchange& exchange, bool online) {
  const int playerId = exchange.player().id;
  if (const std::optional<int> clanId = clansOf(exchange).clanOf(playerId))
    tellPresence(exchange, *clanId, playerId, online);
}

}  // namespace

RoleInfo withClan(Exchange& exchange, RoleInfo role, int playerId) {
  const std::optional<ClanRecord> clan = clansOf(exchange).clanOfMember(playerId);
  if (!clan) return role;
  role.clanId = clan->id;
  role.clanName = clan->name;
  role.clanIcon = clan->settings.clanIcon;
  role.leaderId = clan->leaderId;
  return role;
}

void pushClanNews(Exchange& exchange) {
  for (Packet& packet : clansOf(exchange).takeHeld(exchange.player().id)) exchange.send(std::move(packet));
}

void addClanRoutes(Routes& routes) {
  routes.on(onCreate).orElse(CreateClanReply{FLAG_CREATE_CLAN_FAIL_SYS_ERROR});
  routes.on(onModify).orElse(ModifyClanReply{FLAG_MODIFY_CLAN_FAIL_SYS_ERROR});
  routes.on(C2S_CLAN_REQUEST_CLAN_LIST, onList).orElse(ClanListReply{});
  routes.on(onSearch).orElse(ClanSearchReply{});
  routes.on(onView).orElse(ViewClanReply{});
  routes.on(C2S_CLAN_INFO, onInfo).orElse(MyClanReply{});
  routes.on(onJoin).orElse(ClanChangesPush{});
  routes.on(C2S_CLAN_LEAVE, onLeave);
  routes.on(onKickOut);
  routes.on(onTransfer).orElse(ClanTransferReply{FLAG_TRANSFER_CLAN_NOT_EXIST});
  routes.on(onInvite).orElse(ClanInviteReply{FLAG_INVITE_JOIN_CLAN_NOT_EXIST});
  routes.on(onAgree).orElse(ClanAgreeInviteReply{FLAG_INVITE_JOIN_CLAN_NOT_EXIST});
  routes.on(C2S_CLAN_MEMBER_STATE, onMemberStates).orElse(ClanMemberStatesReply{});
  routes.onPresence(onPresence);
}

}  // namespace stockade::server
