// How a local server is set up.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "config/stage_files.h"
#include "platform/settings.h"

namespace stockade::server {

struct SecretWork;

// What a new account starts with.
enum class Preset {
  kStarter,  // A small first village, and no name yet.
  kLate,     // Town hall 9 with everything, named after the account.
  kVeteran,  // The same a year into the world: it leads a clan and has been raided and helped while away.
};

std::optional<Preset> presetNamed(std::string_view name);

// A job as a work thread takes it: its pool, whose it is (the account whose secret a check checks, else the first
// password that it hashes; the account that claims a fight), and where it stands among the pool's posts, counted
// from one: a job taken after another was posted has `postsBefore` at least the other's `posted`.
struct TakenWork {
  enum class Pool { kChecks, kFights };
  Pool pool = Pool::kChecks;
  std::string whose;
  std::uint64_t posted = 0;
  std::uint64_t postsBefore = 0;
};

struct ServerOptions {
  std::filesystem::path home;  // The database, uploads and updates. It is made if missing.
  int port = 0;                // 0 takes a free one, here and below.
  int httpPort = 0;
  Preset preset = Preset::kStarter;

  int passwordCost = 15;     // The binary logarithm of scrypt's N.
  bool waitsForDisk = true;  // Without it a commit survives a kill, but not a power cut.

  // Of real time. A connection must log in this soon after its last request, and then send something, at least its
  // heartbeat, this often: the client beats every ten seconds of play.
  std::chrono::milliseconds loginWithin{30'000};
  std::chrono::milliseconds silenceAllowed{60'000};
  // And it must enter the game this soon after its login, as the client gives up loading after a minute.
  std::chrono::milliseconds enterWithin{60'000};
  // What those windows are measured by; a test turns it by hand, so that a busy machine cannot close them early.
  std::function<std::chrono::steady_clock::time_point()> netClock = std::chrono::steady_clock::now;
  // What the loop weighs its reading by: how long a turn has read, the share of those that keep up, when each account
  // was last read and how long a request has waited. A test turns it by hand, so that how fast the machine reads, or
  // how long it holds the loop off its cores, cannot change whom a turn reads; `readingClockPasses` then moves it on
  // by each request's time that the test slows (`LocalServer::slowRequests`), besides the machine's time.
  std::function<std::chrono::steady_clock::time_point()> readingClock = std::chrono::steady_clock::now;
  std::function<void(std::chrono::microseconds)> readingClockPasses;
  // What a turn's shares of the reading are weighed by: the time in which the loop's thread ran, so that a turn that
  // the machine holds off its cores reads as much as it would on an idle one; nothing for the thread's own clock. A
  // test turns it by hand beside the reading clock.
  std::function<std::chrono::nanoseconds()> readingOnCore;
  // Of real time, for the HTTP services: a client must have sent its whole request this soon after it connected, and
  // have taken the answer this soon after it began, so that slow ones do not hold the few threads for long.
  std::chrono::milliseconds httpRequestWithin{10'000};
  std::chrono::milliseconds httpAnswerWithin{60'000};

  // Connections at once. Past it, one that is not in the game makes way for a new one.
  std::size_t mostConnections = 512;

  // A developers' switch: the chat's test battle raids the village of the player that it names, as a raid found by a
  // search would, and is refused without it, so that nobody can choose a village to hold from its owner.
  bool raidsByName = false;

  std::optional<std::uint64_t> seed;  // Of opponents, boxes and battle signs; absent for a different run each time.

  // Campaign stages whose village is one laid out in the stage editor, in place of the bandits' own, by stage id.
  std::map<int, std::vector<stage_files::StageEntry>> stageVillages;

  Settings shared = loadSettings();  // The keys and the data version that it shares with its clients.

  // For tests: told of each check of passwords, on the hashing thread that has taken it, before its hashes are worked
  // out there, so that a test can learn the order in which the threads take them, or hold a thread at one.
  std::function<void(const SecretWork&)> onCheckTaken;
  // For tests: told of each check of passwords and each fight as a work thread takes it, in the order of taking, so
  // that a test can learn which were taken after another had come (see `TakenWork`). On the work threads, under their
  // pool's lock: it must be quick.
  std::function<void(const TakenWork&)> onWorkTaken;
  // For tests: told on the store's own thread at the end of each of its waits for the disk, before the answers that
  // waited for it may go, so that a test can hold them there.
  std::function<void()> onDiskWaited;

  // For tests and the driver: cheap hashes, no waiting for the disk, the same luck every time, and raids by name.
  static ServerOptions quick(std::filesystem::path home, Preset preset = Preset::kStarter);
};

}  // namespace stockade::server
