// What can be asked about another player: the photo, the short card and the full profile.
#pragma once

#include <string>
#include <vector>

#include "protocol/photo_info.h"
#include "protocol/player_request.h"
#include "protocol/stars/player_star.h"
#include "protocol/village/home_data.h"
#include "protocol/wire.h"

namespace stockade {

using PhotoVersionRequest = PlayerRequest<C2S_GET_PHOTO_NAME_VERSION>;

struct PhotoVersionReply : PlayerPhoto {
  static constexpr PacketId kId = S2C_GET_PHOTO_NAME_VERSION;
};

using PlayerCardRequest = PlayerRequest<C2S_GET_PLAYER_INFO>;

struct PlayerCardReply {
  static constexpr PacketId kId = S2C_GET_PLAYER_INFO;
  bool found = false;
  std::string playerName;
  int playerSex = 0;
  int playerLv = 0;
  int CupNum = 0;
  std::string ClanName;
  int HeroType = 0;
  int PveStarNum = 0;
  int PlayerRank = 0;

  void layout(auto& wire) {
    wire.i8(found);
    if (!found) return;
    wire.str(playerName);
    wire.i8(playerSex);
    wire.i16(playerLv);
    wire.i16(CupNum);
    wire.str(ClanName);
    wire.i8(HeroType);
    wire.i16(PveStarNum);
    wire.i16(PlayerRank);
  }
};

using OtherInfoRequest = PlayerRequest<C2S_GET_OTHER_INFO>;

struct OtherInfoReply {
  static constexpr PacketId kId = S2C_GET_OTHER_INFO;
  int playerId = 0;
  int heroId = 0;
  int level = 0;
  int vip_level = 0;  // Plus 100 for a trial.
  int sex = 0;
  std::string name;
  std::string clan_name;
  tPhotoInfo photo;
  int power = 0;
  int rank = 0;  // 0 for none.
  int cup = 0;
  std::vector<tWish> wishes;
  std::vector<playerStar> equip_star;
  int hp = 0;  // These five are the hero's.
  int attack_speed = 0;
  int attack_value = 0;
  int move_speed = 0;
  int defence_value = 0;
  int clanId = 0;
  int clanIcon = 0;

  void layout(auto& wire) {
    wire.i32(playerId);
    wire.i32(heroId);
    wire.i16(level);
    wire.i8(vip_level);
    wire.i8(sex);
    wire.str(name);
    wire.str(clan_name);
    wire.record(photo);
    wire.i32(power);
    wire.i32(rank);
    wire.i32(cup);
    wire.list16(wishes);
    wire.list16(equip_star);
    wire.i32(hp);
    wire.i32(attack_speed);
    wire.i32(attack_value);
    wire.i32(move_speed);
    wire.i32(defence_value);
    wire.i32(clanId);
    wire.i8(clanIcon);
  }
};

}  // namespace stockade
