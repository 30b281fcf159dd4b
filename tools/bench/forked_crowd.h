// A crowd that runs in a process of its own, so that the measure shares no threads, memory or cores' turns with it.
#pragma once

#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace stockade {

// A crowd holds more connections than a process may open by default.
inline void raiseDescriptorLimit() {
  rlimit descriptors{};
  getrlimit(RLIMIT_NOFILE, &descriptors);
  descriptors.rlim_cur = descriptors.rlim_max;
  setrlimit(RLIMIT_NOFILE, &descriptors);
}

// A forked process holds a copy of every descriptor of the measure, and a connection that the measure closes stays open
// while the copy does: the server would rightly take its player for one still there, holding its place. So a crowd's
// process closes every socket that it was born with before it makes its own.
inline void closeTheMeasuresSockets() {
  std::vector<int> sockets;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const std::string name = entry.path().filename().string();
    int descriptor = -1;
    struct stat status {};
    std::from_chars(name.data(), name.data() + name.size(), descriptor);
    if (descriptor > STDERR_FILENO && ::fstat(descriptor, &status) == 0 && S_ISSOCK(status.st_mode)) {
      sockets.push_back(descriptor);
    }
  }
  for (const int descriptor : sockets) ::close(descriptor);
}

// The crowd's process, and the counters that it keeps and the measure reads; the process is killed when this goes. It
// closes the measure's sockets before anything else, whatever the crowd.
template <class Counts>
class ForkedCrowd {
 public:
  // `run` is given the shared counters in the new process, which waits once it returns, until it is killed. With
  // nobody in the crowd no process is made and the counters stay as they were made.
  template <class Run>
  ForkedCrowd(bool anybody, Run&& run) {
    void* shared = mmap(nullptr, sizeof(Counts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    counts_ = new (shared) Counts;
    if (!anybody) return;
    id_ = fork();
    if (id_ == 0) {
      closeTheMeasuresSockets();
      raiseDescriptorLimit();
      std::forward<Run>(run)(*counts_);
      for (;;) pause();
    }
  }
  ForkedCrowd(const ForkedCrowd&) = delete;
  ForkedCrowd& operator=(const ForkedCrowd&) = delete;
  ~ForkedCrowd() {
    stop();
    counts_->~Counts();
    munmap(counts_, sizeof(Counts));
  }

  void stop() {
    if (id_ > 0) {
      kill(id_, SIGKILL);
      waitpid(id_, nullptr, 0);
      id_ = 0;
    }
  }
  // The process, 0 where none was made.
  pid_t id() const { return id_; }
  Counts& counts() { return *counts_; }
  const Counts& counts() const { return *counts_; }

 private:
  pid_t id_ = 0;
  Counts* counts_ = nullptr;
};

}  // namespace stockade
