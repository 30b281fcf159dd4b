#include "server/world/residents.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "server/player/player.h"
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
  std::string_view description;
};

constexpr ClanLook kClans[] = {
    {"Oakshield", 1, CLAN_JOIN_ANYONE, 0, 14, "Friendly and busy. Donate when you can!"},
    {"Ironhowl", 2, CLAN_JOIN_ANYONE, 400, 17, "We raid every day. Active players only."},
    {"Emberpact", 3, CLAN_JOIN_INVITE, 1000, 19, "Ask the leader first."},
    {"Stormgate", 4, CLAN_JOIN_ANYONE, 0, 6, "New clan, everyone is welcome."},
    {"Mossborn", 5, CLAN_JOIN_ANYONE, 200, 11, "Slow and steady builders."},
    {"Saltmarsh", 6, CLAN_JOIN_CLOSED, 0, 9, "Full of old friends. Closed for now."},
    {"Thornwall", 7, CLAN_JOIN_ANYONE, 800, 15, "Defence first, then loot."},
    {"Goldvein", 8, CLAN_JOIN_ANYONE, 0, 8, "Gold farmers, no stress."},
    {"Ashcrown", 9, CLAN_JOIN_INVITE, 1500, 18, "Top clan of the valley."},
    {"Riverwake", 10, CLAN_JOIN_ANYONE, 0, 4, "Small and cosy."},
    {"Frostpeak", 3, CLAN_JOIN_ANYONE, 600, 12, "Cold heads, warm hearts."},
    {"Brightaxe", 6, CLAN_JOIN_ANYONE, 0, 10, "Chop, build, repeat."},
};

// Robots of every town hall level, at indices that no two clans share.
constexpr int kFirstIndex = 10;

int memberId(int clan, int place) {
  const int hallLevel = 1 + (clan + place) % kTopHallLevel;
  return robotId(hallLevel, kFirstIndex + clan + std::ssize(kClans) * (place / kTopHallLevel));
}

}  // namespace

const std::vector<MadeUpClan>& madeUpClans() {
  static const std::vector<MadeUpClan> clans = [] {
    std::vector<MadeUpClan> made;
    for (int clan = 0; clan < std::ssize(kClans); ++clan) {
      const ClanLook& look = kClans[clan];
      MadeUpClan& entry = made.emplace_back(
          MadeUpClan{.id = clan + 1,
                     .name = look.name,
                     .settings = {look.icon, std::string(look.description), look.joinType, look.joinCup}});
      for (int place = 0; place < look.size; ++place) entry.members.push_back(memberId(clan, place));
    }
    return made;
  }();
  return clans;
}

Resident residentOf(const Player& player) { return {player.id, player.profile.name, player.level, player.cups}; }

std::optional<Resident> robotResident(int id) {
  static std::mutex guard;
  static std::map<int, Resident> known;
  const std::scoped_lock lock(guard);
  if (const auto found = known.find(id); found != known.end()) return found->second;
  const std::optional<Player> robot = robotWithId(id);
  if (!robot) return std::nullopt;
  return known[id] = residentOf(*robot);
}

std::vector<int> clanRobots() {
  std::vector<int> ids;
  for (const MadeUpClan& clan : madeUpClans()) ids.insert(ids.end(), clan.members.begin(), clan.members.end());
  std::ranges::sort(ids);
  return ids;
}

}  // namespace stockade::server
