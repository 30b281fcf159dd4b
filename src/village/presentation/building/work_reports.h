// What the targets, the achievements, the tutorial and the player hear of a building's works.
#pragma once

#include "foundation/constants/buildings.h"

namespace stockade {

class obj_t;

namespace work_reports {

// The building has just been built, or has reached its present level.
void levelReached(const obj_t& building, ObjectState work);
// Any work has ended, or has taken no time.
void finished(const obj_t& building);
// After a work that took time: the storage target, and the prompts of what a new level opens.
void announceLevel(const obj_t& building);

// Pays the gems of one of the player's obstacles, and says what it gave. The server adds the experience.
void rewardForClearing(const obj_t& obstacle);
// Says what the server gave for the oldest help that it has answered.
void thankForHelp(const obj_t& obstacle);

// The reminder of the work's end, at which the building will have that level.
void remindIn(double seconds, const obj_t& building, int level);
void cancelReminder(const obj_t& building);

}  // namespace work_reports
}  // namespace stockade
