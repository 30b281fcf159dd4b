// The best of the named players in order of power, kept as their records change, so that a player's place is found
// without weighing every player. Only the first places are ever told, so only the best are held: however many players
// are named, the ranking holds a few hundred of them, and it is made again from the store where those that fell out of
// it leave it too short to tell every place that is told.
#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

namespace stockade::server {

// Best first; ties go to the lower id.
struct PowerStanding {
  int power = 0;
  int id = 0;

  bool isAheadOf(const PowerStanding& other) const {
    return power != other.power ? power > other.power : id < other.id;
  }
};

class PowerRanking {
 public:
  // The places that a reply can tell, as its place travels in a signed byte from 0.
  static constexpr int kToldPlaces = 128;

  // Holds at least `told` players where as many are named, and at most four times as many.
  explicit PowerRanking(int told = kToldPlaces) : told_(told) {}

  // Puts the player at the place of its power, or takes it out where it has none to rank, being nameless or gone.
  void set(int id, std::optional<int> power);
  // Of a player that the ranking holds.
  std::optional<int> powerOf(int id) const;
  // How many stand ahead of this standing; the player of its id, wherever the ranking has it, is not counted. Exact
  // wherever fewer than the told places stand ahead; past them, no fewer than the told places.
  int aheadOf(const PowerStanding& standing) const;
  int size() const { return static_cast<int>(order_.size()); }
  // Players were let go behind the last one held, and too few are left to tell every told place: the ranking must be
  // made again from every named player.
  bool isShort() const { return floor_ && size() < told_; }

 private:
  // A place is a search of the order; a change moves the standings between the old place and the new one. Every
  // named player whose standing is ahead of the floor, or is the floor, is held; where there is no floor, all are.
  int told_;
  std::vector<PowerStanding> order_;
  std::unordered_map<int, int> powers_;
  std::optional<PowerStanding> floor_;
};

}  // namespace stockade::server
