// A player's mine cave: the heaps on its field, the miner, the foods and what friends have given.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace stockade::server {

struct ReceivedBread {
  int senderId = 0;
  int time = 0;
  std::string senderName;
  int count = 0;

  bool operator==(const ReceivedBread&) const = default;
};

struct MineDig {
  int time = 0;
  int gold = 0;
  int treasures = 0;

  bool operator==(const MineDig&) const = default;
};

// The miner's power is the VIP level's allowance less Today::digs, which the digs for missing gold share.
struct MineCave {
  int minerLevel = 1;
  int minerExp = 0;               // Within the level.
  bool laidOut = false;           // The field is filled at the first look.
  std::map<int, int> heaps;       // Slot, from 1, to HeapKind.
  std::map<int, double> readyAt;  // By FoodKind: when its cool-down ends, in seconds since the epoch.
  bool hotBreadTold = true;       // The push that says the hot bread is ready has gone out.
  int bread = 0;
  bool freeDig = false;
  std::vector<ReceivedBread> gifts;  // Oldest first.
  std::vector<MineDig> digs;         // Oldest first.
  int giftDay = 0;                   // The day of the counts below.
  std::set<int> fedToday;            // Friends given bread that day.
  int giftsPaidToday = 0;
  int lastSeen = 0;

  bool operator==(const MineCave&) const = default;
};

}  // namespace stockade::server
