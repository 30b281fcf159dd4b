/*
 * Draws a name from the configured chief names; any sex code but SEX_MALE counts as not male.
 */
#include "session/player/random_name.h"

#include "config/tables/chatter.h"
#include "foundation/platform_facts.h"
#include "foundation/random.h"

namespace stockade {

std::string randomGainName(int sex) {
  return config::randomChiefName(sex == SEX_MALE, kLongestPlayerName, g_version_vietnam, sharedRandom());
}

}  // namespace stockade
