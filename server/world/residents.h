// The made-up people of the world. Some of the robots that the server makes up as opponents belong to made-up clans,
// so that a new server has clans to join, players in them to meet, and lists that are never empty. Accounts of the same
// server join the same world: the clans themselves, made-up or founded, are kept by ClanStore.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/chat/chat_packets.h"
#include "protocol/clan/clan_data.h"
#include "protocol/photo_info.h"

namespace stockade::server {

struct Player;

struct MadeUpClan {
  int id = 0;  // Made-up clans take the first ids, from 1.
  std::string_view name;
  ClanSettings settings;
  std::vector<int> members;  // Robot ids, the leader first.
};

// Always the same, in the order of their ids.
const std::vector<MadeUpClan>& madeUpClans();

// A made-up clan's notice as it was made up reads in the language of the edition that asks, however the store was
// first filled; a notice that its clan has changed, and that of any other clan, stays as it stands.
std::string madeUpNotice(int clanId, std::string stored);

// The keys of the lists of what the residents say in the world chat.
inline constexpr std::string_view kResidentsChatter = "world_residents_chatter";
inline constexpr std::string_view kResidentsFirstWords = "world_residents_first_words";

// A resident's line of chat in the edition in force, whichever edition it was said in; any other words as they stand.
std::string residentWords(const std::string& said);

// A resident's words in the world chat, as any player's are told: with its portrait, level, VIP level and clan. Absent
// for the id of anybody but a robot.
std::optional<ChatPush> residentSays(int robotId, int time, std::string content);

// What other players see of a player, made-up or not.
struct Resident {
  int id = 0;
  std::string name;
  int level = 0;
  int cups = 0;
  int power = 0;  // As the player's profile shows it.
  int vipLevel = 0;
  tPhotoInfo photo;
};

Resident residentOf(const Player& player);
// Of a robot, without making up its village each time. Absent for the id of anybody else.
std::optional<Resident> robotResident(int id);
// The robots that belong to made-up clans, by id.
std::vector<int> clanRobots();
// Whether any robot goes by the name, as the edition in force writes it.
bool isResidentName(std::string_view name);

// A figure from 0 to below `most` of a made-up player's, which follows from its id and the salt alone, so that it stays
// put; one that is to change each week takes the week too. Each of the player's figures takes a salt of its own.
int madeUpFigure(int id, int salt, int most, int week = 0);

}  // namespace stockade::server
