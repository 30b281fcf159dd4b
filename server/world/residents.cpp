/*
 * Turns a fixed table of clans into memberships made of robot ids, and answers how those robots
 * look and what they say. Members follow by arithmetic from a clan's place in the table. Looks
 * come from robots that are costly to make up, so summaries and name forms, once worked out, stay
 * in function-local statics, by edition and under a lock. The edition is read afresh on each call;
 * notices and chat lines are carried into it by finding the given text among the known ones and
 * taking its counterpart.
 */
#include "server/world/residents.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "config/edition.h"
#include "config/text.h"
#include "foundation/text/canonical_forms.h"
#include "server/player/player.h"
#include "server/player/records.h"
#include "server/world/presets.h"
#include "server/world/village_layout.h"

namespace stockade::server {
namespace {

struct ClanLook {
  std::string_view name;
  int icon;
  int joinType;
  int joinCup;
  int size;
  // The clan's notice in each edition's language, as its members would write it.
  std::string_view description;
  std::string_view regionalDescription;
};

// An entry's position gives its clan id and, through memberId, its members, so inserting one
// shifts those after it, and even one added at the end changes the step between index blocks. The
// descriptions also let madeUpNotice recognise a notice that nobody has changed: a stored copy of
// an older wording no longer matches and stays as it is.
constexpr ClanLook kClans[] = {
    {"Oakshield", 1, CLAN_JOIN_ANYONE, 0, 14, "Friendly and busy. Donate when you can!",
     "Thân thiện và chăm chỉ. Có lính thì góp nhé!"},
    {"Ironhowl", 2, CLAN_JOIN_ANYONE, 400, 17, "We raid every day. Active players only.",
     "Ngày nào cũng đi cướp. Chỉ nhận người chơi tích cực."},
    {"Emberpact", 3, CLAN_JOIN_INVITE, 1000, 19, "Ask the leader first.", "Hỏi thủ lĩnh trước đã."},
    {"Stormgate", 4, CLAN_JOIN_ANYONE, 0, 6, "New clan, everyone is welcome.", "Bang mới, ai cũng được chào đón."},
    {"Mossborn", 5, CLAN_JOIN_ANYONE, 200, 11, "Slow and steady builders.", "Xây chậm mà chắc."},
    {"Saltmarsh", 6, CLAN_JOIN_CLOSED, 0, 9, "Full of old friends. Closed for now.", "Toàn bạn cũ. Tạm thời đóng cửa."},
    {"Thornwall", 7, CLAN_JOIN_ANYONE, 800, 15, "Defence first, then loot.", "Phòng thủ trước, cướp sau."},
    {"Goldvein", 8, CLAN_JOIN_ANYONE, 0, 8, "Gold farmers, no stress.", "Chuyên gom vàng, không áp lực."},
    {"Ashcrown", 9, CLAN_JOIN_INVITE, 1500, 18, "Top clan of the valley.", "Bang mạnh nhất thung lũng."},
    {"Riverwake", 10, CLAN_JOIN_ANYONE, 0, 4, "Small and cosy.", "Nhỏ mà ấm cúng."},
    {"Frostpeak", 3, CLAN_JOIN_ANYONE, 600, 12, "Cold heads, warm hearts.", "Đầu lạnh, tim nóng."},
    {"Brightaxe", 6, CLAN_JOIN_ANYONE, 0, 10, "Chop, build, repeat.", "Chặt, xây, rồi lại chặt."},
};

// Robots of every town hall level, at indices that no two clans share.
constexpr int kFirstIndex = 10;

// Climbs one hall level per place, wraps at the top and moves to the next block of indices after
// each full round. With twelve clans the blocks are 12 apart: clan 0 uses 10, 22 and so on, clan 1
// uses 11, 23, so no robot is in two clans or twice in one. Clan 0's leader has hall level 1 and
// index 10, which is id 1000010. An index must stay below kRobotsPerLevel, or the id would fall
// into the next hall level.
int memberId(int clan, int place) {
  const int hallLevel = 1 + (clan + place) % kTopHallLevel;
  return robotId(hallLevel, kFirstIndex + clan + std::ssize(kClans) * (place / kTopHallLevel));
}

std::vector<MadeUpClan> makeUpClans(config::Edition edition) {
  std::vector<MadeUpClan> made;
  for (int clan = 0; clan < std::ssize(kClans); ++clan) {
    const ClanLook& look = kClans[clan];
    const std::string_view description =
        edition == config::Edition::Regional ? look.regionalDescription : look.description;
    MadeUpClan& entry =
        made.emplace_back(MadeUpClan{.id = clan + 1,
                                     .name = look.name,
                                     .settings = {look.icon, std::string(description), look.joinType, look.joinCup}});
    for (int place = 0; place < look.size; ++place) entry.members.push_back(memberId(clan, place));
  }
  return made;
}

}  // namespace

// The world speaks the edition's language, as the robots' names do.
const std::vector<MadeUpClan>& madeUpClans() {
  // Both lists are built and live on until the program ends, so a caller may keep the reference;
  // just the choice between them follows the edition of the moment.
  static const std::vector<MadeUpClan> standard = makeUpClans(config::Edition::Standard);
  static const std::vector<MadeUpClan> regional = makeUpClans(config::Edition::Regional);
  return config::edition() == config::Edition::Regional ? regional : standard;
}

std::string madeUpNotice(int clanId, std::string stored) {
  // Id 1 is kClans[0]. Ids outside the table must leave here, before the lookup.
  if (clanId < 1 || clanId > std::ssize(kClans)) return stored;
  const ClanLook& look = kClans[clanId - 1];
  if (stored != look.description && stored != look.regionalDescription) return stored;
  return std::string(config::edition() == config::Edition::Regional ? look.regionalDescription : look.description);
}

std::string residentWords(const std::string& said) {
  constexpr int kStandardChannel = 1;
  constexpr int kRegionalChannel = 7;
  for (const std::string_view key : {kResidentsChatter, kResidentsFirstWords}) {
    for (const int channel : {kStandardChannel, kRegionalChannel}) {
      // The channel guard ends with the lambda, so the later textList call is made outside it and
      // reads for the edition in force.
      const std::vector<std::string>& lines = [&]() -> const std::vector<std::string>& {
        const config::ScopedDataChannel reading(channel);
        return textList(key);
      }();
      const auto line = std::ranges::find(lines, said);
      if (line == lines.end()) continue;
      const std::vector<std::string>& spoken = textList(key);
      const auto index = static_cast<std::size_t>(line - lines.begin());
      return index < spoken.size() ? spoken[index] : said;
    }
  }
  return said;
}

// Filled by position: level, cups, power and VIP level are all int, so a changed order of fields
// in Resident would still compile and mix them up.
Resident residentOf(const Player& player) {
  return {player.id, player.profile.name, player.level, player.cups, powerOf(player), player.vipLevel, photoOf(player)};
}

// robotWithId keeps just a few whole players, so the small summaries are kept here for good. The
// edition is part of the key because the name depends on it. Ids that are no robot's are not
// remembered, which bounds the map. The lock is held while a robot is made up, so nothing that
// robotWithId calls may come back here.
std::optional<Resident> robotResident(int id) {
  static std::mutex guard;
  static std::map<std::pair<config::Edition, int>, Resident> known;
  const std::scoped_lock lock(guard);
  const std::pair key{config::edition(), id};
  if (const auto found = known.find(key); found != known.end()) return found->second;
  const std::optional<Player> robot = robotWithId(id);
  if (!robot) return std::nullopt;
  return known[key] = residentOf(*robot);
}

std::vector<int> clanRobots() {
  std::vector<int> ids;
  for (const MadeUpClan& clan : madeUpClans()) ids.insert(ids.end(), clan.members.begin(), clan.members.end());
  // Each clan mixes hall levels, so the ids come in out of order.
  std::ranges::sort(ids);
  return ids;
}

std::optional<ChatPush> residentSays(int robotId, int time, std::string content) {
  const std::optional<Resident> speaker = robotResident(robotId);
  if (!speaker) return std::nullopt;
  ChatPush push{.channel = GLOBAL_CHAT,
                .playerId = speaker->id,
                .playerLevel = speaker->level,
                .playerVipLevel = speaker->vipLevel,
                .playerName = speaker->name,
                .msgTime = time,
                .content = std::move(content),
                .photo = speaker->photo};
  // A robot without a clan keeps the default clan fields. No robot is in two clans, so a later
  // match cannot overwrite an earlier one.
  for (const MadeUpClan& clan : madeUpClans()) {
    if (std::ranges::find(clan.members, robotId) == clan.members.end()) continue;
    push.clanId = clan.id;
    push.clanName = clan.name;
    push.clanIcon = clan.settings.clanIcon;
  }
  return push;
}

bool isResidentName(std::string_view name) {
  // Their names alone, without laying out their villages: a new account's name is looked for among them. Every robot
  // counts, those of the ladder and of the veterans' clans as well as the residents. Names are compared by their
  // canonical forms, made once for each edition.
  static std::mutex guard;
  static std::map<config::Edition, std::set<std::string, std::less<>>> forms;
  const std::scoped_lock lock(guard);
  const auto [edition, isNew] = forms.try_emplace(config::edition());
  if (isNew) {
    // Robot ids run without gaps from hall level 1, index 0, so isRobot ends the loop and value()
    // finds a nameplate each time.
    for (int id = robotId(1, 0); isRobot(id); ++id)
      edition->second.insert(canonicalForm(robotNameplate(id).value().name));
  }
  return edition->second.contains(canonicalForm(name));
}

// `most` must be above 0, as it divides. A `most` of 5 gives 0 to 4, and week 0 adds nothing to
// the mix. Changing any constant here changes the figures of all made-up players at once.
int madeUpFigure(int id, int salt, int most, int week) {
  unsigned value = static_cast<unsigned>(id) * 2654435761u ^ static_cast<unsigned>(week) * 40503u ^
                   static_cast<unsigned>(salt) * 97u;
  // The shifts fold high bits into low ones, because the remainder may hang on the lowest bits
  // alone: with a `most` of 4, on the last two.
  value ^= value >> 13;
  value *= 0x5bd1e995u;
  value ^= value >> 15;
  return static_cast<int>(value % static_cast<unsigned>(most));
}

}  // namespace stockade::server
