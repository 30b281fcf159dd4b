#include "tools/harness/children.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <functional>
#include <mutex>
#include <new>
#include <thread>

namespace stockade {
namespace {

// The system sends a child its parent-death signal when the thread that forked it ends, not the process. So every
// child is forked by one thread that lives as long as the process: it is never joined, and what it uses is never
// destroyed.
class Forker {
 public:
  // The thread takes no signal meant for the process.
  Forker() {
    sigset_t all;
    sigfillset(&all);
    sigset_t kept;
    pthread_sigmask(SIG_SETMASK, &all, &kept);
    std::thread([this] { run(); }).detach();
    pthread_sigmask(SIG_SETMASK, &kept, nullptr);
  }

  // Runs `start` on the forking thread: a process id, or -1 and the error.
  std::pair<pid_t, int> fork(const std::function<std::pair<pid_t, int>()>& start) {
    Job job{&start};
    std::unique_lock lock(mutex_);
    jobs_.push_back(&job);
    posted_.notify_one();
    done_.wait(lock, [&] { return job.isDone; });
    return job.result;
  }

 private:
  struct Job {
    const std::function<std::pair<pid_t, int>()>* start;
    std::pair<pid_t, int> result{-1, 0};
    bool isDone = false;
  };

  [[noreturn]] void run() {
    for (;;) {
      std::unique_lock lock(mutex_);
      posted_.wait(lock, [this] { return !jobs_.empty(); });
      Job* job = jobs_.front();
      jobs_.pop_front();
      lock.unlock();
      const std::pair<pid_t, int> result = (*job->start)();
      lock.lock();
      job->result = result;
      job->isDone = true;
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable posted_;
  std::condition_variable done_;
  std::deque<Job*> jobs_;
};

// A process forked from this one has none of its threads, the forking one neither, so it makes a forker of its own.
// The guard may have been held by a thread that the fork left behind, and is made afresh.
std::mutex forkerGuard;
Forker* forker = nullptr;

void forgetForker() {
  new (&forkerGuard) std::mutex;
  forker = nullptr;
}

Forker& forkerOfThisProcess() {
  [[maybe_unused]] static const int isWatchingForks = pthread_atfork(nullptr, nullptr, forgetForker);
  const std::scoped_lock lock(forkerGuard);
  if (!forker) forker = new Forker;
  return *forker;
}

// Forks and executes; called on the forking thread. The child blocks the signals that the asking thread blocks, as it
// would had that thread forked it.
std::pair<pid_t, int> forkAndExecute(const std::string& path, const std::vector<std::string>& arguments,
                                     std::array<int, 3> streams, const sigset_t& blocked) {
  std::vector<char*> words;
  for (const std::string& word : arguments) words.push_back(const_cast<char*>(word.c_str()));
  words.push_back(nullptr);
  // The child tells through this why it could not start; a start closes it unwritten.
  int told[2];
  if (pipe2(told, O_CLOEXEC) != 0) return {-1, errno};
  const pid_t parent = getpid();
  const pid_t child = ::fork();
  if (child == 0) {  // Only calls that are safe in a child of a process with threads.
    int error = 0;
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || sigprocmask(SIG_SETMASK, &blocked, nullptr) != 0) error = errno;
    if (error == 0 && getppid() != parent) _exit(127);  // Its parent has already gone.
    for (int stream = 0; error == 0 && stream < 3; ++stream) {
      const int given = streams[static_cast<std::size_t>(stream)];
      if (given < 0) continue;
      const bool isSame = given == stream;
      if (isSame ? fcntl(stream, F_SETFD, 0) != 0 : dup2(given, stream) < 0) error = errno;
    }
    if (error == 0) {
      execv(path.c_str(), words.data());
      error = errno;
    }
    (void)!write(told[1], &error, sizeof error);
    _exit(127);
  }
  const int forkError = errno;
  close(told[1]);
  if (child < 0) {
    close(told[0]);
    return {-1, forkError};
  }
  int error = 0;
  ssize_t got = 0;
  do {
    got = read(told[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(told[0]);
  if (got == sizeof error) {
    waitpid(child, nullptr, 0);
    return {-1, error};
  }
  return {child, 0};
}

}  // namespace

pid_t startChildEndingWithUs(const std::string& path, const std::vector<std::string>& arguments,
                             std::array<int, 3> streams) {
  sigset_t blocked;
  pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  const auto [child, error] =
      forkerOfThisProcess().fork([&] { return forkAndExecute(path, arguments, streams, blocked); });
  if (child < 0) errno = error;
  return child;
}

}  // namespace stockade
