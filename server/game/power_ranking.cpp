/*
 * Sorted standings are kept beside a map from id to power, which gives `set` the old standing to
 * search for; both must change together.
 */
#include "server/game/power_ranking.h"

#include <algorithm>

namespace stockade::server {
namespace {

bool isAhead(const PowerStanding& one, const PowerStanding& other) { return one.isAheadOf(other); }

}  // namespace

void PowerRanking::set(int id, std::optional<int> power) {
  const auto kept = powers_.find(id);
  if (kept != powers_.end()) {
    if (power == kept->second) return;
    const PowerStanding was{kept->second, id};
    order_.erase(std::ranges::lower_bound(order_, was, isAhead));
    powers_.erase(kept);
  }
  if (!power) return;
  const PowerStanding is{*power, id};
  // Others behind the floor may have been let go, so no place there is known; a held player
  // falling behind it just drops out.
  if (floor_ && floor_->isAheadOf(is)) return;
  order_.insert(std::ranges::lower_bound(order_, is, isAhead), is);
  powers_.emplace(id, *power);
  // Those behind the best twice the told places are let go, the last one kept marking where the ranking ends.
  if (size() <= 4 * told_) return;
  // With 128 told places, a 513th standing cuts the ranking to 256. Ids are read here before the
  // order shrinks.
  for (auto gone = order_.begin() + 2 * told_; gone != order_.end(); ++gone) powers_.erase(gone->id);
  order_.resize(2 * static_cast<std::size_t>(told_));
  floor_ = order_.back();
}

std::optional<int> PowerRanking::powerOf(int id) const {
  const auto kept = powers_.find(id);
  return kept == powers_.end() ? std::nullopt : std::optional(kept->second);
}

int PowerRanking::aheadOf(const PowerStanding& standing) const {
  const int ahead = static_cast<int>(std::ranges::lower_bound(order_, standing, isAhead) - order_.begin());
  const std::optional<int> own = powerOf(standing.id);
  // A player held at 500 and asked about at 400 would otherwise count itself.
  return own && PowerStanding{*own, standing.id}.isAheadOf(standing) ? ahead - 1 : ahead;
}

}  // namespace stockade::server
