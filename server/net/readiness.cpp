/*
 * Keeps one epoll set in which each descriptor carries its caller's token, and turns what epoll
 * reports into plain flags under that token.
 */
#include "server/net/readiness.h"

#include <sys/epoll.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade::server {
namespace {

// Those ready beyond this many are answered at the next wait, which then does not wait.
constexpr int kMostAtOnce = 256;

}  // namespace

Readiness::Readiness() : poller_(epoll_create1(EPOLL_CLOEXEC)) {
  require(static_cast<bool>(poller_), "cannot watch the sockets: {}", std::strerror(errno));
}

void Readiness::watch(int descriptor, std::uint64_t token, bool reads, bool writes, bool hangUps) {
  // Writing alone asks for EPOLLOUT and nothing else, yet epoll still reports EPOLLHUP and
  // EPOLLERR. Without EPOLLET, a descriptor left unread is reported again at the next wait.
  epoll_event event{.events = (reads ? EPOLLIN : 0u) | (writes ? EPOLLOUT : 0u) | (hangUps || reads ? EPOLLRDHUP : 0u),
                    .data = {.u64 = token}};
  if (epoll_ctl(poller_.number(), EPOLL_CTL_MOD, descriptor, &event) == 0) return;
  // ENOENT tells that the descriptor is not in the set yet; any other failure is only logged, so
  // the caller does not learn of it.
  if (errno == ENOENT && epoll_ctl(poller_.number(), EPOLL_CTL_ADD, descriptor, &event) == 0) return;
  cclog("server: cannot watch descriptor {}: {}", descriptor, std::strerror(errno));
}

void Readiness::forget(int descriptor) { epoll_ctl(poller_.number(), EPOLL_CTL_DEL, descriptor, nullptr); }

std::span<const Readiness::Ready> Readiness::wait(int milliseconds) {
  std::array<epoll_event, kMostAtOnce> events;
  const int count = epoll_wait(poller_.number(), events.data(), kMostAtOnce, milliseconds);
  ready_.clear();
  // A wait that fails, as when a signal interrupts it, gives -1: the loop does not run and the
  // answer is empty.
  for (int index = 0; index < count; ++index) {
    const std::uint32_t happened = events[index].events;
    ready_.push_back({.token = events[index].data.u64,
                      .readable = (happened & (EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP)) != 0,
                      .writable = (happened & EPOLLOUT) != 0,
                      .hungUp = (happened & (EPOLLHUP | EPOLLERR | EPOLLRDHUP)) != 0});
  }
  return ready_;
}

}  // namespace stockade::server
