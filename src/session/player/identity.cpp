/*
 * Finds the last chosen server's entry in the shared list, or null if it is not listed.
 */
#include "session/player/identity.h"

#include "platform/services/version2.h"

namespace stockade {

const ServerEntry* lastChosenServer() {
  const auto found = global::g_server_list.find(Version2::getVersionInstance().get_last_server());
  return found == global::g_server_list.end() ? nullptr : &found->second;
}

}  // namespace stockade
