#include "platform/device/programs.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "foundation/diagnostics/log.h"

namespace stockade {

bool openWithDesktop(const std::string& address) {
  GError* error = nullptr;
  const bool opened = g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error);
  if (error) {
    // The address itself may carry a signature, and is left out.
    cclog("the desktop opens no {} address: {}", address.substr(0, address.find(':')), error->message);
    g_error_free(error);
  }
  return opened;
}

bool desktopOpens(const std::string& address) {
  const std::string scheme = address.substr(0, address.find(':'));
  if (scheme.empty() || scheme.size() == address.size()) return false;
  GAppInfo* application = g_app_info_get_default_for_uri_scheme(scheme.c_str());
  if (!application) return false;
  g_object_unref(application);
  return true;
}

pid_t startChildEndingWithUs(const std::string& path, const std::vector<std::string>& arguments,
                             std::array<int, 3> streams) {
  std::vector<char*> words;
  for (const std::string& word : arguments) words.push_back(const_cast<char*>(word.c_str()));
  words.push_back(nullptr);
  // The child tells through this why it could not start; a start closes it unwritten.
  int told[2];
  if (pipe2(told, O_CLOEXEC) != 0) return -1;
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {  // Only calls that are safe in a child of a process with threads.
    int error = 0;
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) error = errno;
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
    errno = forkError;
    return -1;
  }
  int error = 0;
  ssize_t got = 0;
  do {
    got = read(told[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(told[0]);
  if (got == sizeof error) {
    waitpid(child, nullptr, 0);
    errno = error;
    return -1;
  }
  return child;
}

}  // namespace stockade
