// A whole village on the wire: the player's own at login, and anybody's on a visit or on the way home.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "protocol/account/role_info.h"
#include "protocol/photo_info.h"
#include "protocol/player_request.h"
#include "protocol/village/home_data.h"
#include "protocol/wire.h"

namespace stockade {

// Carries a whole village in one fixed order, for reading and writing alike: six object counts,
// the objects kind by kind, then research, boosts, heroes and blessings. The private helpers lay
// out one object each and build on one another, so a change to a shared one moves the bytes of
// several kinds. Once read, the record is turned into the map's form by `toHomeData`, which leaves
// `freeWishesUsed` behind; whoever needs that number takes it from here.
struct VillageRecord {
  // Each kind travels with only the fields that it can have.
  std::vector<objData> buildings;
  std::vector<objData> walls;
  std::vector<objData> decorations;
  std::vector<objData> traps;
  std::vector<objData> obstacles;
  std::vector<objData> tombs;

  std::map<int, int> armyLevel;
  int armyUpgradeType = 0;  // The research travels only with at least one level.
  int armyUpgradeTime = 0;
  int maxBuildingId = 0;
  std::map<int, int> boosts;     // Object id to seconds of boost spent.
  std::vector<int> freshBoosts;  // Objects with their whole boost ahead.
  std::vector<tHero> heroes;
  std::vector<tWish> wishes;
  int freeWishesUsed = 0;

  homeData toHomeData() const;

  void layout(auto& wire) {
    // All six counts stand before the first object. The braces matter: their elements are
    // evaluated left to right, which fixes the order on the wire, and `counts[n]` below relies on
    // it. Reading ignores the sizes passed in; writing refuses a kind with more than 65535
    // objects.
    const std::array counts{wire.count16(buildings.size()),   wire.count16(walls.size()),
                            wire.count16(decorations.size()), wire.count16(traps.size()),
                            wire.count16(obstacles.size()),   wire.count16(tombs.size())};
    wire.items(buildings, counts[0], [&](objData& object) { building(wire, object); });
    wire.items(walls, counts[1], [&](objData& object) { wall(wire, object); });
    wire.items(decorations, counts[2], [&](objData& object) { fixture(wire, object); });
    wire.items(traps, counts[3], [&](objData& object) { fixture(wire, object); });
    wire.items(obstacles, counts[4], [&](objData& object) { obstacle(wire, object); });
    wire.items(tombs, counts[5], [&](objData& object) { tomb(wire, object); });

    wire.map8(armyLevel, [&](int& type, int& level) {
      wire.i8(type);
      wire.i8(level);
    });
    // Reading has already filled the map here, so both directions take the same branch; moved
    // above the map, the test would see an empty one on reading. Without levels, a research type
    // and time set in the record are not written.
    if (!armyLevel.empty()) {
      wire.i8(armyUpgradeType);
      wire.i32(armyUpgradeTime);
    }
    wire.i32(maxBuildingId);
    wire.map8(boosts, [&](int& id, int& spent) {
      wire.i32(id);
      wire.i32(spent);
    });
    wire.list8(freshBoosts, [&](int& id) { wire.i32(id); });
    wire.list16(heroes, [&](tHero& hero) { hero.homeLayout(wire); });
    wire.list16(wishes);
    wire.i16(freeWishesUsed);
  }

 private:
  static void identity(auto& wire, objData& object) {
    wire.i32(object.id);
    wire.i16(object.buildingId);
  }

  static void position(auto& wire, objData& object) {
    wire.i16(object.x);
    wire.i16(object.y);
  }

  // The common start of buildings and obstacles. An empty `is_building` is written as 0, and
  // reading always fills it, so emptiness does not survive the trip.
  static void workSite(auto& wire, objData& object) {
    identity(wire, object);
    wire.i8(object.is_building);
    wire.i32(object.left_build_time);
    position(wire, object);
  }

  static void building(auto& wire, objData& object) {
    workSite(wire, object);
    wire.i32(object.gold_stored);
    wire.i32(object.elixir_stored);
    wire.i32(object.dark_elixir_stored);
    wire.i16(object.space_used);
    wire.i32(object.producted_resource);
    wire.i8(object.is_destroyed);
    wire.list8(object.unit, [&](UnitEntry& queued) {
      wire.i16(queued.unit_type);
      wire.i16(queued.unit_count);
      wire.i16(queued.unit_storedcount);
    });
    wire.i32(object.train_left_time);
    // Housed troops travel without `unit_storedcount`, which stays 0 after reading, while the
    // queue above sends all three numbers.
    wire.list8(object.extra_unit, [&](UnitEntry& housed) {
      wire.i16(housed.unit_type);
      wire.i16(housed.unit_count);
    });
    wire.i8(object.is_boost);
  }

  // No state is sent for a wall, so after reading `is_building` keeps its default, STATE_NORMAL.
  // The same goes for tombs.
  static void wall(auto& wire, objData& object) {
    identity(wire, object);
    position(wire, object);
    wire.i8(object.is_destroyed);
  }

  static void fixture(auto& wire, objData& object) {
    identity(wire, object);
    wire.i8(object.is_building);
    position(wire, object);
  }

  static void obstacle(auto& wire, objData& object) {
    workSite(wire, object);
    // A signed byte holds up to 127: a gem count of 200 would be read as 200 - 256 = -56.
    wire.i8(object.random_gem);
    wire.i8(object.random_exp);
  }

  static void tomb(auto& wire, objData& object) {
    identity(wire, object);
    position(wire, object);
    wire.i16(object.deadUnits);
  }
};

struct BuildingsDataReply {
  static constexpr PacketId kId = S2C_BUILDINGS_DATA;
  VillageRecord village;

  void layout(auto& wire) { wire.record(village); }
};

using BuildingsVisitRequest = PlayerRequest<C2S_BUILDINGS_VISIT>;

struct BuildingsVisitReply {
  static constexpr PacketId kId = S2C_BUILDINGS_VISIT;
  int playerId = 0;
  int power = 0;
  RoleInfo owner;
  tPhotoInfo photo;
  VillageRecord village;

  // The photo stands between the owner's name and level, so the owner cannot be laid out in one
  // piece. `playerId` is not copied into `owner` here.
  void layout(auto& wire) {
    wire.i32(playerId);
    wire.i32(power);
    wire.str(owner.name);
    wire.record(photo);
    wire.i16(owner.level);
    owner.standingLayout(wire);
    wire.record(village);
  }
};

}  // namespace stockade
