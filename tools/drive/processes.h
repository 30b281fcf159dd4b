// The project's programs run as processes of their own beside a test or a script: a server that several clients share,
// and more clients, each driven by commands. See docs/journeys.md.
//
//   ServerProcess server;                                   // At its default settings, on free ports.
//   Journey ann({.services = server.servicesUrl()});        // One client in this process...
//   DriveProcess bob(server.servicesUrl());                 // ...and another in a process of its own.
//   bob.run("login bobby01");
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/net/sockets.h"

namespace stockade {

// Made empty, and removed with all it holds when this goes.
struct TemporaryFolder {
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  ~TemporaryFolder();
  std::filesystem::path path;
};

// A program of the project, found beside the running one. It is killed when this goes.
class ChildProcess {
 public:
  // What it writes to its standard error goes to a file, so that a failure can tell what it said.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  void writeLine(std::string_view line);
  // A ScriptError at the end of its output, or after so many seconds of real time without a whole line.
  std::string readLine(double seconds);
  void signal(int number);
  // Closes its standard input and waits for it to end; then asks it to, and at last kills it. Answers: its exit code,
  // or 128 and the signal that ended it.
  int stop();
  // The end of what it has written to its standard error.
  std::string errors() const;
  pid_t id() const { return id_; }

 private:
  TemporaryFolder folder_;
  pid_t id_ = 0;
  server::Descriptor input_;
  server::Descriptor output_;
  std::string unread_;
};

// stockade-server on free ports, in a home that goes with it.
class ServerProcess {
 public:
  // More flags, such as {"--preset", "late"}; without them it runs at its default settings.
  explicit ServerProcess(const std::vector<std::string>& flags = {});
  // Lets `prepare` fill the home, with no server on it yet, before it starts.
  ServerProcess(const std::vector<std::string>& flags,
                const std::function<void(const std::filesystem::path&)>& prepare);

  const std::filesystem::path& home() const { return home_.path; }

  const std::string& servicesUrl() const { return servicesUrl_; }
  int port() const { return port_; }
  ChildProcess& process() { return *process_; }
  // Ends it at once, as a crash would, and holds its ports until `restart`.
  void kill();
  // Stops it, where it still runs, and starts it again on the same ports, with what it had stored. Its ports are held
  // from its end until it listens again: a port let go of meanwhile may be given to another program that asks the
  // system for one, such as a test's server beside a benchmark, whose clients rushing back would then reach that
  // program, and the start again would find the port taken.
  void restart();

 private:
  void start(const std::string& port, const std::string& httpPort);
  void holdPorts();

  TemporaryFolder home_;
  std::vector<std::string> flags_;
  std::unique_ptr<ChildProcess> process_;
  std::string servicesUrl_;
  int port_ = 0;
  int httpPort_ = 0;
  std::vector<server::ListeningSocket> heldPorts_;  // Bound and not listening, between its end and its start.
};

// stockade-drive against a server in another process. Each command waits until the driver has done it.
class DriveProcess {
 public:
  // More flags, such as {"--edition", "vi"}.
  explicit DriveProcess(const std::string& servicesUrl, const std::vector<std::string>& flags = {});
  ~DriveProcess();

  // Runs one command of the driver, and answers what it printed. A command that fails is a ScriptError with the
  // driver's own words, and the driver has ended.
  std::vector<std::string> run(std::string_view command);
  // The scene as "dump" describes it, as one JSON line.
  std::string dump() { return run("dump").at(0); }

 private:
  ChildProcess process_;
  int commands_ = 0;
};

// A text or a frame name as the driver's commands take it: `"tap " + inQuotes(name)`.
std::string inQuotes(std::string_view words);

}  // namespace stockade
