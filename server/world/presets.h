// The players that the server makes up: what new accounts start with, and the computer's opponents.
#pragma once

#include <optional>
#include <string>

#include "server/options.h"
#include "server/player/player.h"

namespace stockade::server {

// Without id, name and clock. The same preset always gives the same player.
Player presetPlayer(Preset preset);

inline constexpr int kRobotsPerLevel = 100;

// Robots are never stored: their id says who they are, and a raid leaves no mark on them.
int robotId(int townHallLevel, int index);
bool isRobot(int id);
// The ids that robots go by: from the first up to, but not including, the end.
struct IdRange {
  int first = 0;
  int end = 0;
};
IdRange robotIds();
// Absent for the id of anybody else.
std::optional<Player> robotWithId(int id);

// What a robot's id says of it without laying out its village, as its robotWithId has it.
struct RobotNameplate {
  int hallLevel = 0;
  int level = 0;
  int heroType = 0;
  int extraCups = 0;  // Over those of its town hall's level.
  std::string photoName;
  std::string name;
};
std::optional<RobotNameplate> robotNameplate(int id);
// The lowest level of the robots of a town hall's level.
int lowestRobotLevel(int townHallLevel);

// Of a stage that nobody has fought yet.
Stage freshStage(int stageId);

}  // namespace stockade::server
