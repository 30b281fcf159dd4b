// How long each step of serving takes, counted where it is done: the parts of the loop's turns, the waits and the work
// on the threads that hash and fight, and the serving of each kind of request. A request's wait is the sum of steps,
// so these tell which of them a slow answer waited for without a line in the log per packet. The server keeps them
// in memory of its own, or in a file that `--step-times` names, which a measure outside the server maps and reads as
// they change.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace stockade::server {

enum class Step : std::uint8_t {
  kTurn,         // A whole turn of the loop, from the end of its wait for the system.
  kReadiness,    // From the end of that wait until a request read in the turn is read: its wait within the turn.
  kPassedOver,   // A connection's wait for a turn to read it, from the first turn that left it unread as it had read
                 // enough.
  kKeptUpWait,   // A request of a connection that keeps up, from the turn that found it ready until it is read.
  kVouchedWait,  // The same, of an account whose claims a fight upheld within the minute.
  kReading,      // Reading the ready connections and serving what they asked.
  kHashesBack,   // Serving the requests whose hashes are back.
  kFightsBack,   // Serving the requests whose fights are back.
  kHeldLog,      // Reading a long interim report that waited.
  kTick,         // The world's own work.
  kTold,         // Sending what one player tells others, such as a chat to everybody.
  kDisk,         // The wait for the disk, once a turn.
  kWriting,      // Writing what the turn sent.
  kHashWait,     // A hash, from its posting until a thread takes it.
  kHash,
  kFightWait,  // A fight, from its posting until a thread takes it.
  kFight,
  kVouchedFightWait,   // The same wait, of a fight of an account whose claims a fight upheld within the minute.
  kStandingFightWait,  // The same wait, of a fight in good standing, for which a thread is kept.
  kStandingFight,
  kFightOffCpu,          // Of a fight's work, the time in which its thread did not run, as when it waited for a core.
  kStandingFightOffCpu,  // The same, of a fight in good standing.
  // Of the waits of requests of connections that keep up, vouched for or not, those of a connection whose source holds
  // less than its even share of the places, as a player's does: what a crowd's members wait behind each other's
  // requests is left out of it.
  kKeptUpWaitWithinShare,
  // A new connection's wait in the system's queue of the listening socket, from the last that came of it (its
  // handshake, or its first request where that came behind it) until the loop took it; and the same of a connection
  // whose source held less than its even share of the places as it was taken.
  kQueued,
  kQueuedWithinShare,
  // From a connection's coming, by that reckoning, until its first request is read, of one whose source held less than
  // its even share of the places as it was taken: what a player's login waits before it is read at all.
  kFirstReadWithinShare,
  // A request's hashes, of a connection whose source held less than its even share of the places, from their posting
  // until the loop has them back: what a player's login or registration waits for its checks, among every source's.
  kCheckWithinShare,
  // A fight that the waiting fights left no room for, from when it was kept aside until it was posted.
  kFightAside,
  // Of the fights' work, that of a log that was read and so fought, failing or not; a log that does not unpack, or
  // holds no whole check, is given back unread and is no fight.
  kFought,
  // Of those, the fights of interim reports; the rest were of checks.
  kFoughtInterim,
  // Of the fights, those of long logs, which came packed and were read on the fights' thread, of interim reports and
  // of checks: as a crowd's longest logs are, and no short log.
  kFoughtCarriedInterim,
  kFoughtCarriedCheck,
  // The work of each pool that held a thread that the pools share, rather than one that its pool keeps: what the
  // hashes took of the one thread that the fights of accounts not in good standing may have, and what those fights
  // had of it.
  kSharedHash,
  kSharedFight,
  // The checks of uploads against their owners' processes, each call of the check; the uploads that it refused, as
  // answered; and of its work, the looks of an owner's process whole.
  kUploadCheck,
  kUploadNotOwners,
  kUploadLookWhole,
  // Of the account that a measure marks (see `MarkedAccount`), again: its requests' waits to be read, from the turn
  // that found each ready, whatever their place; its waits for a turn to read it; and its fights' waits for a thread
  // and their work. So one player's own waits are told from the crowd's beside it.
  kMarkedReadWait,
  kMarkedPassedOver,
  kMarkedFightWait,
  kMarkedFight,
  // A new connection that the listener's own thread closed before the loop took it, its peer having closed having sent
  // nothing, as a flood's do: its wait from its handshake until then.
  kClosedUntaken,
  // Of the marked account's fights, the time in which their thread did not run: what its own fight waited for the
  // machine's cores.
  kMarkedFightOffCpu,
  // The listener's thread: each rest for as many newcomers kept as it keeps, its length; and each time it found the
  // system's queue of the listening socket at its bound, where the system drops newcomers' handshakes, as it woke to
  // take (its time since it last went to wait) or while it took (its time since it began to take).
  kListenerFull,
  kListenQueueFullAtWake,
  kListenQueueFullWhileTaking,
  // The listener's thread, with as many newcomers kept as it keeps and the system's queue past half its bound: each
  // kept one that it ended to make way for a newcomer of a network that holds fewer, and each newcomer that it ended
  // at once, its network holding as many kept as any. Counted, not timed.
  kListenerMadeWay,
  kListenerTurnedAway,
  // The hashes done on the threads by what their request does: the password checks of logins that matched, each a
  // login let in by its password; the passwords hashed for new accounts, a registration's or a quick account's (and a
  // channel's, whose login makes one); and the answers of resets checked that matched. So a measure weighs each kind
  // of answer against the work that it needs.
  kLoginMatched,
  kRegistrationHashed,
  kResetMatched,
  // Of a whole turn of the loop, the time in which its thread ran: a turn that the machine held off its cores is long
  // by the clock, and this is what of it was the loop's own work.
  kTurnOnCpu,
  // The looks for the processes of entries among a client's processes, each walk of every process among them, their
  // time, and of it the time in which their thread ran; and each entry's wait from its coming until its look was done.
  kEntryLook,
  kEntryLookOnCpu,
  kEntryLooked,
  // Handing a fight that begins to the fight threads on the loop: weighing its work and posting it.
  kFightHandedOver,
  kFightHandedOverOnCpu,  // Of that, the loop's time on a core.
  // From the hand-over until the fight is in the threads' turns: at once where no thread held their lock, and else
  // once the loop had read.
  kFightPosted,
  // The fights that a costlier fight under way ran on its thread in a pause of its own, as they waited for one: their
  // wait and work count as every fight's too.
  kLentFight,
  // The store's own thread: each of its waits for the disk, for all that the loop's turns committed since the last;
  // and on the loop, from the end of a turn until what its requests committed was on the disk and its answers could
  // be written, a turn at a time.
  kDiskSync,
  kHeldForDisk,
  // The marked account's waits for a turn to read it, by the place that the reading order gave it as each turn passed
  // it over: a wait in one place is told apart from one in another, and each turn's part goes to the place it held
  // then. Vouched for, keeping up within the share of those that keep up, left unread a second, sending a backlog,
  // keeping up past that share, and charged for a refuted claim.
  kMarkedPassedOverVouched,
  kMarkedPassedOverKeepingUp,
  kMarkedPassedOverLong,
  kMarkedPassedOverBacklog,
  kMarkedPassedOverPastShare,
  kMarkedPassedOverRefuted,
  // The store's checkpoints, each a copy of its log into its file with the syncs of both: on a thread of its own, and
  // those that a commit of the loop's made itself, as that thread had fallen far behind.
  kCheckpoint,
  kCheckpointOnLoop,
  // The looks for the processes of entries among the processes of more than a client holds, each look of the larger
  // looker for all the entries that wait for it: their time.
  kLargerLook,
  // What the marked account's fights lent their threads for (see `kLentFight`), which their own time leaves out.
  kMarkedFightLent,
  // The listener's thread: each source (an address, or a network of addresses) whose handshakes it had the system drop
  // for a while, as it brought more newcomers than any player would while the system's queue filled. Counted.
  kListenerGated,
  // Of each of the marked account's waits to be read, from the turn that found it ready until it was read: the loop's
  // time on a core within it, the turns' work, and the rest of it, in which the machine held the loop off its cores.
  // So a measure tells which of the two that one wait waited for, each measured within it.
  kMarkedReadWaitOnCpu,
  kMarkedReadWaitOffCpu,
  // Of the marked account's waits for a turn to read it, the part in which its source was taken as past its share of
  // the places (see `SharedPlaces::isWithinItsShare`), and so read after every source within it.
  kMarkedPassedOverPastPlaces,
  kCount
};

inline constexpr std::string_view kStepNames[] = {"turn",
                                                  "readiness",
                                                  "passed_over",
                                                  "kept_up_wait",
                                                  "vouched_wait",
                                                  "reading",
                                                  "hashes_back",
                                                  "fights_back",
                                                  "held_log",
                                                  "tick",
                                                  "told",
                                                  "disk",
                                                  "writing",
                                                  "hash_wait",
                                                  "hash",
                                                  "fight_wait",
                                                  "fight",
                                                  "vouched_fight_wait",
                                                  "standing_fight_wait",
                                                  "standing_fight",
                                                  "fight_off_cpu",
                                                  "standing_fight_off_cpu",
                                                  "kept_up_wait_within_share",
                                                  "queued",
                                                  "queued_within_share",
                                                  "first_read_within_share",
                                                  "check_within_share",
                                                  "fight_aside",
                                                  "fought",
                                                  "fought_interim",
                                                  "fought_carried_interim",
                                                  "fought_carried_check",
                                                  "shared_hash",
                                                  "shared_fight",
                                                  "upload_check",
                                                  "upload_not_owners",
                                                  "upload_look_whole",
                                                  "marked_read_wait",
                                                  "marked_passed_over",
                                                  "marked_fight_wait",
                                                  "marked_fight",
                                                  "closed_untaken",
                                                  "marked_fight_off_cpu",
                                                  "listener_full",
                                                  "listen_queue_full_at_wake",
                                                  "listen_queue_full_while_taking",
                                                  "listener_made_way",
                                                  "listener_turned_away",
                                                  "login_matched",
                                                  "registration_hashed",
                                                  "reset_matched",
                                                  "turn_on_cpu",
                                                  "entry_look",
                                                  "entry_look_on_cpu",
                                                  "entry_looked",
                                                  "fight_handed_over",
                                                  "fight_handed_over_on_cpu",
                                                  "fight_posted",
                                                  "lent_fight",
                                                  "disk_sync",
                                                  "held_for_disk",
                                                  "marked_passed_over_vouched",
                                                  "marked_passed_over_keeping_up",
                                                  "marked_passed_over_long",
                                                  "marked_passed_over_backlog",
                                                  "marked_passed_over_past_share",
                                                  "marked_passed_over_refuted",
                                                  "checkpoint",
                                                  "checkpoint_on_loop",
                                                  "larger_look",
                                                  "marked_fight_lent",
                                                  "listener_gated",
                                                  "marked_read_wait_on_cpu",
                                                  "marked_read_wait_off_cpu",
                                                  "marked_passed_over_past_places"};
static_assert(std::size(kStepNames) == static_cast<std::size_t>(Step::kCount));

// What a step has taken since the start, in microseconds. The loop and the threads add to it at once.
struct StepTally {
  std::atomic<std::uint64_t> count = 0;
  std::atomic<std::uint64_t> micros = 0;
  std::atomic<std::uint64_t> mostMicros = 0;  // A measure may set it back to 0 to learn the most within its window.

  void add(std::uint64_t took);
};

// The serving of one kind of request, by its packet id; 0 marks a slot that no kind has taken yet.
struct RequestTally {
  std::atomic<std::uint32_t> id = 0;
  StepTally served;
};

// The memory that the server holds for others, in bytes, as the loop and the hashing threads count it, and the
// connections that the loop ended at its bound. A measure may set the mosts back to 0 to learn the most within its
// window.
struct HeldTally {
  std::atomic<std::uint64_t> frames = 0;   // What the connections hold now.
  std::atomic<std::uint64_t> scratch = 0;  // What the hashes at work hold now.
  std::atomic<std::uint64_t> most = 0;     // Of both together.
  // What the process's allocator has handed out and not had back, and the blocks that the frames' buffers took from
  // the system, as the loop last read them, a few times a second: the bytes that the program holds, whatever the
  // allocator keeps of what was given back.
  std::atomic<std::uint64_t> allocated = 0;
  std::atomic<std::uint64_t> mostAllocated = 0;
  // Ended at the bound: how many, what they held in all and the most that one held, and what all the connections held
  // together as each was ended, in all.
  std::atomic<std::uint64_t> endedAtBound = 0;
  std::atomic<std::uint64_t> endedHeld = 0;
  std::atomic<std::uint64_t> endedMostHeld = 0;
  std::atomic<std::uint64_t> heldAtEndings = 0;
  // What the work of the fights that wait for a thread or are being fought holds, now and at its most.
  std::atomic<std::uint64_t> waitingFights = 0;
  std::atomic<std::uint64_t> mostWaitingFights = 0;
  // The sources that hold no place and that the places' books remember, as the loop last counted them, and at most.
  std::atomic<std::uint64_t> rememberedSources = 0;
  std::atomic<std::uint64_t> mostRememberedSources = 0;
  // The connections ended at the bound, by the player whose connection it was, so that a measure tells whose went;
  // players of greater ids, and connections not yet logged in, are not counted by player.
  static constexpr std::size_t kPlayersCounted = 512;
  std::atomic<std::uint32_t> endedAtBoundOf[kPlayersCounted] = {};
  // Of those, the ones whose account's logs spent all that they may in a window, as the connection held a long frame
  // or a fight kept aside, by player as above: so that a measure tells what the server let through of the logs after.
  std::atomic<std::uint32_t> logsSpentAtBoundOf[kPlayersCounted] = {};
  // Of those ended at the bound, the ones whose request waited for its hashes, what those kept aside for it in all,
  // and how many of them were logins.
  std::atomic<std::uint64_t> endedChecking = 0;
  std::atomic<std::uint64_t> endedCheckingAside = 0;
  std::atomic<std::uint64_t> endedCheckingLogins = 0;
};

// The account whose waits the marked steps count again, as a measure in another process names it: nothing while its
// length is 0. The measure writes the name and then its length, and may name another at any time.
struct MarkedAccount {
  static constexpr std::size_t kLongest = 48;
  std::atomic<std::uint32_t> length = 0;
  std::atomic<char> name[kLongest] = {};
};

// Laid out the same in every process that maps it; atomics of these widths take no lock, so they may be shared.
struct StepTable {
  static constexpr std::size_t kRequestKinds = 96;  // Past so many kinds, the rest are not counted by kind.
  StepTally steps[static_cast<std::size_t>(Step::kCount)];
  RequestTally requests[kRequestKinds];
  HeldTally held;
  MarkedAccount marked;

  StepTally& of(Step step) { return steps[static_cast<std::size_t>(step)]; }
  const StepTally& of(Step step) const { return steps[static_cast<std::size_t>(step)]; }
};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free && std::atomic<std::uint32_t>::is_always_lock_free &&
              std::atomic<char>::is_always_lock_free);

StepTable& stepTimes();

// From now on the table is kept in that file, made afresh, which other processes may map; before any thread counts.
// False where the file cannot be made or mapped, and the table stays the process's own.
bool keepStepTimesIn(const std::filesystem::path& file);

std::uint64_t microsOf(std::chrono::steady_clock::duration took);
// The processor time that the calling thread has had, so that a step's time can be told from its thread's wait for a
// core that the rest of the machine holds.
std::chrono::nanoseconds threadCpuTime();
void addStep(Step step, std::chrono::steady_clock::duration took);
// Only on the loop's thread, which alone gives the slots their kinds.
void addRequest(std::uint16_t id, std::chrono::steady_clock::duration took);
// Whether the measure marks that account (see `MarkedAccount`), and names one: a name longer than the mark holds
// marks none.
bool isMarked(std::string_view account);
void markAccount(StepTable& table, std::string_view account);
// What the frames and the hashes hold now.
void noteHeld(std::size_t frames, std::size_t scratch);
// What the fights that wait hold now.
void noteWaitingForFights(std::size_t bytes);
// A connection of the player that held so much, of so much that all held, ended at the bound; 0 where it had not
// logged in.
void noteEndedAtBound(int playerId, std::size_t itsOwn, std::size_t all);
// That connection's request waited for its hashes, keeping so much aside, and whether it was a login.
void noteCheckEndedAtBound(std::size_t keptAside, bool isLogin);
// The logs of that player's account have spent all that they may, at that ending.
void noteLogsSpentAtBound(int playerId);
// How many sources that hold no place the places' books remember now.
void noteRememberedSources(std::size_t sources);
// Reads the allocator's count of the bytes handed out. It costs a walk of the allocator's free lists, so not often.
void noteAllocated();
// Where the allocator tells of each block as it hands it out and takes it back, as the sanitizers' does, the most
// allocated is raised at every block from now on, so that it holds the peak of the start and of every moment between
// two readings, not only what `noteAllocated` happened to read. Before the process's threads start, once. Answers
// whether the allocator tells.
bool countEveryAllocation();

// Adds the time from its making until it goes to the step.
class TimedStep {
 public:
  explicit TimedStep(Step step) : step_(step), start_(std::chrono::steady_clock::now()) {}
  TimedStep(const TimedStep&) = delete;
  ~TimedStep() { addStep(step_, std::chrono::steady_clock::now() - start_); }

 private:
  Step step_;
  std::chrono::steady_clock::time_point start_;
};

// Adds the time in which the calling thread ran, from its making until it goes, to the step.
class TimedOnCpu {
 public:
  explicit TimedOnCpu(Step step) : step_(step), ranBefore_(threadCpuTime()) {}
  TimedOnCpu(const TimedOnCpu&) = delete;
  ~TimedOnCpu() {
    addStep(step_, std::chrono::duration_cast<std::chrono::steady_clock::duration>(threadCpuTime() - ranBefore_));
  }

 private:
  Step step_;
  std::chrono::nanoseconds ranBefore_;
};

// The table that a server keeps in a file, as a measure in another process reads it; the file is mapped while this
// lasts. Empty where it cannot be mapped.
class MappedStepTimes {
 public:
  explicit MappedStepTimes(const std::filesystem::path& file);
  MappedStepTimes(const MappedStepTimes&) = delete;
  ~MappedStepTimes();

  explicit operator bool() const { return table_ != nullptr; }
  StepTable& table() { return *table_; }
  const StepTable& table() const { return *table_; }

 private:
  StepTable* table_ = nullptr;
};

}  // namespace stockade::server
