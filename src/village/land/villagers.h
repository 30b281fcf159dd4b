// Brings idlers and builders onto the home map. What they do there is up to their AIs.
#pragma once

#include <optional>
#include <vector>

#include "village/land/obj.h"

namespace stockade {

class Villagers {
 public:
  explicit Villagers(land_t& land) : land_(land) {}

  // They come out of the buildings that stood when this was first called. Answers how many came.
  int addIdlerNpc(int count = 1);

  void createWorkerMan(obj_t& hut);
  // Sends the first free builder, if there is one, from `startPixel` or else from where he is.
  void toBuild(obj_t& site, std::optional<Point> startPixel = {});
  void noticeNpcToCancelBuild(const obj_t& site);

 private:
  land_t& land_;
  std::vector<Point> landFreePos_;  // In pixels.
};

}  // namespace stockade
