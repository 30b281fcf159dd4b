// What a dig in the mine cave yields and costs, for the client that offers it and the server that charges it.
#pragma once

namespace stockade::calc {

// The gold of a dig before its heap counts. Not rounded.
double goldOfDig(int minerLevel, int townHallLevel);

// The small digs that earn more than this much gold.
int digsForGold(int gold, double goldOfDig);

// The gems for so many points of the miner's power. Each point spent today makes the next ones dearer.
int gemsForPower(int points, long long spent);

}  // namespace stockade::calc
