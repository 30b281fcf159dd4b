// The named players in order of power, kept as their records change, so that a player's place is found without
// weighing every player.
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
  // Puts the player at the place of its power, or takes it out where it has none to rank, being nameless or gone.
  void set(int id, std::optional<int> power);
  std::optional<int> powerOf(int id) const;
  // How many stand ahead of this standing; the player of its id, wherever the ranking has it, is not counted.
  int aheadOf(const PowerStanding& standing) const;
  int size() const { return static_cast<int>(order_.size()); }

 private:
  // A place is a search of the order; a change moves the standings between the old place and the new one.
  std::vector<PowerStanding> order_;
  std::unordered_map<int, int> powers_;
};

}  // namespace stockade::server
