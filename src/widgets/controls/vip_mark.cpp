#include "widgets/controls/vip_mark.h"

#include <algorithm>
#include <string>

#include "config/pictures.h"
#include "config/tables/vip.h"
#include "widgets/controls/layout.h"
#include "widgets/controls/numbers.h"
#include "widgets/controls/sprites.h"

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
