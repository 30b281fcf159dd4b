/*
 * Starts sibling programs as children and talks with them by lines over pipes, while their
 * standard error goes to a file that failures quote. A child is built on a temporary folder and
 * two pipes; the server's class reads its ports from the first line that the server prints, and
 * the driver's class sends commands and collects the output up to a marker. Stopping a child also
 * reaps it, and a server's ports are held only after that.
 */
#include "tools/drive/processes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "foundation/diagnostics/script_error.h"
#include "foundation/text/text_tools.h"
#include "tools/harness/children.h"

extern char** environ;

namespace stockade {
namespace {

namespace fs = std::filesystem;

// Starting the client, or a login at the default password cost on a loaded machine, takes a while.
constexpr double kServerStart = 60;
// Allowed for each line that a command prints, not for the command as a whole.
constexpr double kLongestCommand = 900;
// Granted twice, after the input closes and again after SIGTERM, so a stubborn child is killed
// after about 10 seconds.
constexpr double kEndGrace = 5;
constexpr int kWaitStepMicroseconds = 10'000;
constexpr std::size_t kErrorsShown = 4000;

// Goes by the running binary and not by the working directory or PATH: from /build/test,
// "stockade-server" becomes /build/stockade-server.
fs::path besideThisProgram(const std::string& program) {
  return fs::read_symlink("/proc/self/exe").replace_filename(program);
}

// The read end comes first. Without O_CLOEXEC, children started later would inherit these ends,
// and a pipe held open there would never report its end.
std::pair<server::Descriptor, server::Descriptor> makePipe() {
  int ends[2];
  require(pipe2(ends, O_CLOEXEC) == 0, "no pipe");
  return {server::Descriptor(ends[0]), server::Descriptor(ends[1])};
}

// "listening on port 7780, services at http://127.0.0.1:7781"
constexpr std::string_view kPortMark = "port ";
constexpr std::string_view kServicesMark = "services at ";

}  // namespace

TemporaryFolder::TemporaryFolder() {
  // mkdtemp writes the final name over the six X, so the string must be writable, and `path` is
  // set only after that.
  std::string folder = fs::temp_directory_path() / "stockade-process-XXXXXX";
  require(mkdtemp(folder.data()), "cannot make a temporary folder");
  path = folder;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // With the error code, a folder that cannot be removed raises no exception in the destructor.
  fs::remove_all(path, ignored);
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
  const std::string path = besideThisProgram(program);
  std::vector<std::string> words{path};
  words.insert(words.end(), arguments.begin(), arguments.end());

  auto [inputRead, inputWrite] = makePipe();
  auto [outputRead, outputWrite] = makePipe();
  const std::string errorFile = folder_.path / "stderr";
  const server::Descriptor errorStream(::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  require(static_cast<bool>(errorStream), "cannot write {}", errorFile);
  id_ = startChildEndingWithUs(path, words, {inputRead.number(), outputWrite.number(), errorStream.number()});
  require(id_ > 0, "cannot start {}", path);
  // Only the parent's ends are kept. The child's two close here as the constructor returns; an
  // `outputWrite` left open would keep readLine from seeing the end of the output.
  input_ = std::move(inputWrite);
  output_ = std::move(outputRead);
}

ChildProcess::~ChildProcess() { stop(); }

void ChildProcess::writeLine(std::string_view line) {
  std::string whole(line);
  whole += '\n';
  // A pipe may take only part of the text, so the rest is offered again.
  for (std::size_t written = 0; written < whole.size();) {
    const ssize_t count = ::write(input_.number(), whole.data() + written, whole.size() - written);
    require(count > 0, "the program has ended; it said: {}", errors());
    written += static_cast<std::size_t>(count);
  }
}

// The deadline covers the whole call, however many pieces a line comes in. Bytes after the newline
// stay in `unread_` for the next call.
std::string ChildProcess::readLine(double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (;;) {
    if (const std::size_t end = unread_.find('\n'); end != std::string::npos) {
      std::string line = unread_.substr(0, end);
      unread_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    require(left > 0, "the program has said nothing for {} s; it said: {}", seconds, errors());
    pollfd waiting{output_.number(), POLLIN, 0};
    // A timeout or an interrupting signal goes round again, where the deadline decides.
    if (::poll(&waiting, 1, static_cast<int>(left)) <= 0) continue;
    char bytes[4096];
    const ssize_t count = ::read(output_.number(), bytes, sizeof bytes);
    // Zero bytes mean that the output has closed; a last piece without a newline is not answered
    // as a line.
    require(count > 0, "the program has ended; it said: {}", errors());
    unread_.append(bytes, static_cast<std::size_t>(count));
  }
}

void ChildProcess::signal(int number) {
  // After stop() the id is 0, and kill with 0 would signal the caller's own process group.
  if (id_ != 0) ::kill(id_, number);
}

int ChildProcess::stop() {
  // A second stop, such as the destructor's, answers 0 and not the earlier exit code.
  if (id_ == 0) return 0;
  input_ = server::Descriptor();  // A driver ends by itself at the end of its commands.
  int status = 0;
  const auto hasEnded = [&](double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // WNOHANG answers 0 while the child runs; once it has ended, this call reaps it and fills
    // `status`.
    while (waitpid(id_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      usleep(kWaitStepMicroseconds);
    }
    return true;
  };
  if (!hasEnded(kEndGrace)) {
    ::kill(id_, SIGTERM);
    if (!hasEnded(kEndGrace)) {
      ::kill(id_, SIGKILL);
      waitpid(id_, &status, 0);
    }
  }
  // A reaped id may be given to another process, so it is forgotten at once.
  id_ = 0;
  // An exit with 3 answers 3; an end by SIGKILL, signal 9, answers 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ChildProcess::errors() const {
  std::ifstream file(folder_.path / "stderr");
  std::stringstream text;
  text << file.rdbuf();
  const std::string all = text.str();
  return all.size() > kErrorsShown ? "..." + all.substr(all.size() - kErrorsShown) : all;
}

// Port 0 lets the system choose a free one; start() then learns the choice from the server's line.
ServerProcess::ServerProcess(const std::vector<std::string>& flags) : flags_(flags) { start("0", "0"); }

ServerProcess::ServerProcess(const std::vector<std::string>& flags,
                             const std::function<void(const std::filesystem::path&)>& prepare)
    : flags_(flags) {
  prepare(home_.path);
  start("0", "0");
}

// Returns only once the server has announced its ports, so clients can be started right after it.
void ServerProcess::start(const std::string& port, const std::string& httpPort) {
  std::vector<std::string> words{"--home", home_.path, "--port", port, "--http-port", httpPort};
  words.insert(words.end(), flags_.begin(), flags_.end());
  process_ = std::make_unique<ChildProcess>("stockade-server", words);
  const std::string line = process_->readLine(kServerStart);
  const std::size_t portAt = line.find(kPortMark);
  const std::size_t services = line.find(kServicesMark);
  require(portAt != std::string::npos && services != std::string::npos, "the server says: {}", line);
  // In the example line, "port " stands at 13 and the comma at 22, so 22 - 13 - 5 = 4 characters
  // from 18 on give 7780.
  port_ =
      toInteger(line.substr(portAt + kPortMark.size(), line.find(',', portAt) - portAt - kPortMark.size())).value_or(0);
  servicesUrl_ = line.substr(services + kServicesMark.size());
  // The last colon is the one before the port, not the one after "http".
  httpPort_ = toInteger(servicesUrl_.substr(servicesUrl_.rfind(':') + 1)).value_or(0);
}

// Once it has ended: a port cannot be bound beside a listener. The server's own bind succeeds beside the hold.
void ServerProcess::holdPorts() {
  // A restart after kill() comes here twice, and the first hold stays.
  if (!heldPorts_.empty()) return;
  for (const int each : {port_, httpPort_}) heldPorts_.push_back(server::ListeningSocket::holding(each));
}

void ServerProcess::kill() {
  process_->signal(SIGKILL);
  process_->stop();
  holdPorts();
}

void ServerProcess::restart() {
  process_->stop();
  holdPorts();
  process_.reset();
  start(std::to_string(port_), std::to_string(httpPort_));
  // Let go only now that the new server listens; if start() throws, the hold remains.
  heldPorts_.clear();
}

DriveProcess::DriveProcess(const std::string& servicesUrl, const std::vector<std::string>& flags)
    : process_("stockade-drive", [&] {
        std::vector<std::string> words{"--services", servicesUrl};
        words.insert(words.end(), flags.begin(), flags.end());
        return words;
      }()) {}

DriveProcess::~DriveProcess() = default;

std::vector<std::string> DriveProcess::run(std::string_view command) {
  // The driver takes its commands in order, so the echoed marker follows all that the command
  // printed. The count makes each marker new: "@done 1", then "@done 2".
  const std::string done = fmt::format("@done {}", ++commands_);
  process_.writeLine(command);
  process_.writeLine(fmt::format("echo \"{}\"", done));
  std::vector<std::string> printed;
  try {
    for (std::string line; (line = process_.readLine(kLongestCommand)) != done;) printed.push_back(std::move(line));
  } catch (const ScriptError&) {
    // Reached when the driver ends or stays silent too long; the failure then names the command.
    fail("the driver fails at \"{}\": {}", command, process_.errors());
  }
  return printed;
}

// Inner quotes and backslashes get a backslash before them, so a name that holds quotes stays one
// argument.
std::string inQuotes(std::string_view words) {
  std::ostringstream quoted;
  quoted << std::quoted(words);
  return quoted.str();
}

}  // namespace stockade
