/*
 * Wakes a polling loop through a nonblocking eventfd: sets add to its counter, and one clear reads
 * it back to zero, however many came before.
 */
#include "server/net/work_threads.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade::server {

Wakeup::Wakeup() : event_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  require(static_cast<bool>(event_), "cannot make an event for the working threads");
}

void Wakeup::set() {
  const std::uint64_t one = 1;
  if (::write(event_.number(), &one, sizeof one) < 0) cclog("server: the working threads cannot wake the loop");
}

// `takeDone` clears before it takes what is done, so a set arriving in between leaves the
// descriptor readable.
void Wakeup::clear() {
  std::uint64_t count = 0;
  if (::read(event_.number(), &count, sizeof count) < 0) count = 0;  // It was not set.
}

}  // namespace stockade::server
