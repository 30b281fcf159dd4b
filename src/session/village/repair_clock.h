// How the repairs after a raid go on while the own village shows.
#pragma once

#include <functional>

namespace stockade::repairs {

// Takes the count over from the one that ran since the list came. False when there is nothing, or too little, left to
// show; the list is then empty.
bool begin();

// One second of the repairs whose buildings `stand` on the map. A building is whole again once `onProgress` is told
// that its done seconds are all of them.
void advance(const std::function<bool(int id)>& stands,
             const std::function<void(int id, int done, int of)>& onProgress);

// From 0; at 1 or more the time is up.
double fractionDone();

void end();

}  // namespace stockade::repairs
