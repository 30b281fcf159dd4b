#include "widgets/text/vip_mark.h"

#include <algorithm>
#include <string>

#include "config/pictures.h"
#include "config/tables/vip.h"
#include "widgets/layout/layout.h"
#include "widgets/pictures/sprites.h"
#include "widgets/text/numbers.h"

namespace stockade {

Ref<Node> vipLevelMark(int vipLevel, double size) {
  constexpr double kGap = 4;
  // A trial's level is written as the level that it tries, as its word is.
  const int level = vipLevel > kTrialVipOffset ? vipLevel - kTrialVipOffset : vipLevel;
  return row({sprite(global::getVipWordPng(vipLevel)),
              createIBMLable(std::to_string(std::clamp(level, 0, kMaxVipLevel)), size)},
             kGap);
}

}  // namespace stockade
