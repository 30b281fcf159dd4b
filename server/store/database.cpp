#include "server/store/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "foundation/diagnostics/script_error.h"

namespace stockade::server {
namespace {

constexpr int kIncrementalVacuum = 2;  // PRAGMA auto_vacuum's number for it.

}  // namespace

void Rows::Finalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

Rows::Rows(Database& database, const char* sql) {
  auto idle = database.idle_.find(std::string_view(sql));
  if (idle == database.idle_.end()) idle = database.idle_.emplace(sql, nullptr).first;
  idle_ = &idle->second;  // The map's values stay where they are as it grows.
  sqlite3_stmt* statement = std::exchange(idle->second, nullptr);
  if (!statement && sqlite3_prepare_v2(database.handle_.get(), sql, -1, &statement, nullptr) != SQLITE_OK) {
    fail("{}", sqlite3_errmsg(database.handle_.get()));
  }
  statement_.reset(statement);
}

Rows::~Rows() {
  if (!statement_ || *idle_) return;
  sqlite3_reset(statement_.get());
  sqlite3_clear_bindings(statement_.get());
  *idle_ = statement_.release();
}

void Rows::bind(std::int64_t value) { sqlite3_bind_int64(statement_.get(), ++bound_, value); }

void Rows::bind(std::string_view text) {
  sqlite3_bind_text64(statement_.get(), ++bound_, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT,
                      SQLITE_UTF8);
}

void Rows::bind(const WireBytes& bytes) {
  sqlite3_bind_blob64(statement_.get(), ++bound_, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

bool Rows::next() {
  const int result = sqlite3_step(statement_.get());
  if (result != SQLITE_ROW && result != SQLITE_DONE) fail("{}", sqlite3_errmsg(sqlite3_db_handle(statement_.get())));
  return result == SQLITE_ROW;
}

int Rows::integer(int column) const { return sqlite3_column_int(statement_.get(), column); }

WireBytes Rows::bytes(int column) const {
  const auto* first = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_.get(), column));
  return {first, first + sqlite3_column_bytes(statement_.get(), column)};
}

std::string Rows::text(int column) const {
  const WireBytes content = bytes(column);
  return {content.begin(), content.end()};
}

std::optional<int> firstInteger(Rows rows) { return rows.next() ? std::optional(rows.integer(0)) : std::nullopt; }

std::vector<int> integers(Rows rows) {
  std::vector<int> all;
  while (rows.next()) all.push_back(rows.integer(0));
  return all;
}

// The thread's own hold on the log of changes, through which it waits for the disk for what the loop wrote to the log
// through the library's: the system syncs a file's data whichever of its descriptors asks, and the library's hold on
// the file is never touched from two threads. The log stays in place while the database is open, cut back at its
// checkpoints but never removed, so one hold serves for as long as the database is open. Its folder is synced once
// too, where the log was made since the database was opened, as the library does at its first sync of it.
struct Database::Syncer {
  // `timed` is read only once a wait has been handed over.
  Syncer(std::filesystem::path log, const std::function<void(std::chrono::steady_clock::duration)>* timed)
      : logPath(std::move(log)), timed(timed), wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    require(wake >= 0, "cannot make the wakeup of the disk's waits: {}", std::strerror(errno));
    thread = std::thread([this] { run(); });
  }
  Syncer(const Syncer&) = delete;
  // What was handed over is on the disk before it goes.
  ~Syncer() {
    {
      const std::scoped_lock lock(mutex);
      isEnding = true;
    }
    asked.notify_one();
    thread.join();
    if (log >= 0) ::close(log);
    ::close(wake);
  }

  void run() {
    std::unique_lock lock(mutex);
    while (true) {
      asked.wait(lock, [&] { return isEnding || wanted > reached; });
      if (wanted <= reached) return;
      const std::uint64_t target = wanted;
      lock.unlock();
      const auto start = std::chrono::steady_clock::now();
      std::optional<std::string> failed = sync();
      if (*timed) (*timed)(std::chrono::steady_clock::now() - start);
      lock.lock();
      if (failed && !failure) failure = std::move(failed);
      reached = target;
      reachedSoFar.store(target, std::memory_order_release);
      done.notify_all();
      const std::uint64_t one = 1;
      [[maybe_unused]] const auto written = ::write(wake, &one, sizeof one);
    }
  }

  std::optional<std::string> sync() {
    if (log < 0) {
      log = ::open(logPath.c_str(), O_RDONLY | O_CLOEXEC);
      if (log < 0) return fmt::format("cannot open {}: {}", logPath.string(), std::strerror(errno));
      const int folder = ::open(logPath.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
      }
    }
    if (::fdatasync(log) != 0) return fmt::format("cannot wait for the disk: {}", std::strerror(errno));
    return std::nullopt;
  }

  const std::filesystem::path logPath;
  const std::function<void(std::chrono::steady_clock::duration)>* timed;
  const int wake;
  int log = -1;  // The thread's alone.
  std::mutex mutex;
  std::condition_variable asked;
  std::condition_variable done;
  std::uint64_t wanted = 0;                     // Handed over.
  std::uint64_t reached = 0;                    // On the disk.
  std::atomic<std::uint64_t> reachedSoFar = 0;  // The same, for a look without the lock.
  std::optional<std::string> failure;
  bool isEnding = false;
  std::thread thread;
};

void Database::Closer::operator()(sqlite3* database) const { sqlite3_close(database); }

// The copying of the log into the file, on a connection and a thread of their own, which the loop's commits ask for
// once the log holds `kCheckpointPages`: a checkpoint syncs the log and then the file, and that wait was the loop's, in
// the commit that crossed the mark. It copies what the log held as it began while the loop commits on beside it; the
// library starts the log over at the next commit once all was copied and the file synced, so what was committed is in
// the log or on the disk throughout, and a commit made while it copied asks for the next.
struct Database::Checkpointer {
  Checkpointer(const std::filesystem::path& file,
               const std::function<void(std::chrono::steady_clock::duration, bool)>* timed)
      : timed(timed) {
    sqlite3* opened = nullptr;
    int result = sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr);
    connection.reset(opened);
    // Its own syncs of what it copies are what the loop's commits no longer wait for.
    if (result == SQLITE_OK) result = sqlite3_exec(opened, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    require(result == SQLITE_OK, "cannot open {} to copy its log: {}", file.string(), sqlite3_errstr(result));
    thread = std::thread([this] { run(); });
  }
  Checkpointer(const Checkpointer&) = delete;
  ~Checkpointer() {
    {
      const std::scoped_lock lock(mutex);
      isEnding = true;
    }
    asked.notify_one();
    thread.join();
  }

  void ask() {
    {
      const std::scoped_lock lock(mutex);
      isAsked = true;
    }
    asked.notify_one();
  }

  void run() {
    std::unique_lock lock(mutex);
    while (true) {
      asked.wait(lock, [&] { return isEnding || isAsked; });
      if (isEnding) return;
      isAsked = false;
      lock.unlock();
      const auto start = std::chrono::steady_clock::now();
      // One that a commit of the loop's makes meanwhile, past `kCheckpointPagesOnCommit`, makes this one busy; the next
      // commit asks again.
      const int result =
          sqlite3_wal_checkpoint_v2(connection.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      if (*timed) (*timed)(std::chrono::steady_clock::now() - start, false);
      lock.lock();
      if (result != SQLITE_OK && result != SQLITE_BUSY && !failure) failure = sqlite3_errmsg(connection.get());
    }
  }

  const std::function<void(std::chrono::steady_clock::duration, bool)>* timed;
  std::unique_ptr<sqlite3, Closer> connection;  // The thread's alone once it runs.
  std::mutex mutex;
  std::condition_variable asked;
  bool isAsked = false;
  bool isEnding = false;
  std::optional<std::string> failure;
  std::thread thread;
};

Database::FileLock::FileLock(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  require(!error, "cannot make the folder {}: {}", file.parent_path().string(), error.message());
  // The library's own locks are of another kind, which this neither takes nor lets go of; it closes this descriptor
  // only once the library has closed the file, as closing any other would let go of the library's.
  descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  require(descriptor >= 0, "cannot open {}: {}", file.string(), std::strerror(errno));
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    ::close(descriptor);
    require(why != EWOULDBLOCK, "cannot open {}: another server is using it", file.string());
    fail("cannot open {}: {}", file.string(), std::strerror(why));
  }
}

Database::FileLock::~FileLock() { ::close(descriptor); }

Database::Database(const std::filesystem::path& file, bool waitsForDisk) : lock_(file), waitsForDisk_(waitsForDisk) {
  sqlite3* opened = nullptr;
  int result = sqlite3_open(file.c_str(), &opened);
  handle_.reset(opened);
  // Where it does not wait for the disk, the write takes the library's lock, which the exclusive mode then keeps;
  // where it does, the checkpoints' connection shares the file, and the lock above keeps other processes from it. A
  // new file keeps a map of its free pages, so that what deleted rows leave can go back to the system
  // (`giveBackFreePages`); the log is cut back to a bound once its pages have been copied into the file, or it would
  // stay as large as the most that it ever held.
  const std::string setUp = fmt::format(
      "PRAGMA auto_vacuum = INCREMENTAL; {}PRAGMA synchronous = {}; "
      "PRAGMA journal_mode = WAL; PRAGMA journal_size_limit = {}; PRAGMA user_version = 1",
      waitsForDisk ? "" : "PRAGMA locking_mode = EXCLUSIVE; ",
      // The log is written at each commit and synced by `waitForDisk`; the checkpoints sync what they copy.
      waitsForDisk ? "NORMAL" : "OFF", kLogBytesKept);
  if (result == SQLITE_OK) result = sqlite3_exec(opened, setUp.c_str(), nullptr, nullptr, nullptr);
  require(result != SQLITE_BUSY, "cannot open {}: another server is using it", file.string());
  require(result == SQLITE_OK, "cannot open {}: {}", file.string(), sqlite3_errstr(result));
  // A file made before it kept that map takes it once, by being written afresh.
  if (firstInteger(query("PRAGMA auto_vacuum")) != kIncrementalVacuum) runScript("VACUUM");
  if (waitsForDisk) {
    // The log holds every commit since the last checkpoint, which synced the rest.
    const char* log = sqlite3_filename_wal(sqlite3_db_filename(handle_.get(), "main"));
    require(log && *log, "{} keeps no log of changes to wait for", file.string());
    syncer_ = std::make_unique<Syncer>(log, &timeSyncs_);
    checkpointer_ = std::make_unique<Checkpointer>(file, &timeCheckpoints_);
    sqlite3_wal_hook(handle_.get(), &Database::afterCommit, this);
  }
}

int Database::afterCommit(void* database, sqlite3* handle, const char* name, int pages) {
  auto& self = *static_cast<Database*>(database);
  if (pages >= kCheckpointPagesOnCommit) {
    const auto start = std::chrono::steady_clock::now();
    sqlite3_wal_checkpoint_v2(handle, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (self.timeCheckpoints_) self.timeCheckpoints_(std::chrono::steady_clock::now() - start, true);
  } else if (pages >= kCheckpointPages) {
    self.checkpointer_->ask();
  }
  return SQLITE_OK;
}

Database::~Database() {
  for (const auto& [sql, statement] : idle_) sqlite3_finalize(statement);
}

void Database::giveBackFreePages() {
  const int free = firstInteger(query("PRAGMA freelist_count")).value_or(0);
  if (free <= kMostFreePages) return;
  runScript(fmt::format("PRAGMA incremental_vacuum({})", free - kFreePagesKept).c_str());
}

void Database::waitForDisk() {
  const std::uint64_t ticket = syncLater();
  if (!syncer_) return;
  std::unique_lock lock(syncer_->mutex);
  syncer_->done.wait(lock, [&] { return syncer_->reached >= ticket; });
  lock.unlock();
  synced();
}

std::uint64_t Database::syncLater() {
  if (!syncer_) return 0;
  const std::scoped_lock lock(syncer_->mutex);
  if (std::exchange(isUnsynced_, false)) {
    ++syncer_->wanted;
    syncer_->asked.notify_one();
  }
  return syncer_->wanted;
}

std::uint64_t Database::synced() {
  if (!syncer_) return 0;
  {
    const std::scoped_lock lock(checkpointer_->mutex);
    if (checkpointer_->failure) fail("cannot copy the log: {}", *std::exchange(checkpointer_->failure, std::nullopt));
  }
  const std::scoped_lock lock(syncer_->mutex);
  if (syncer_->failure) fail("{}", *std::exchange(syncer_->failure, std::nullopt));
  return syncer_->reached;
}

std::uint64_t Database::syncedSoFar() const {
  return syncer_ ? syncer_->reachedSoFar.load(std::memory_order_acquire) : 0;
}

int Database::syncedDescriptor() const { return syncer_ ? syncer_->wake : -1; }

void Database::drainSynced() {
  if (!syncer_) return;
  std::uint64_t count = 0;
  [[maybe_unused]] const auto read = ::read(syncer_->wake, &count, sizeof count);
}

void Database::runScript(const char* sql) {
  if (sqlite3_exec(handle_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    fail("{}", sqlite3_errmsg(handle_.get()));
}

void Database::rollBack() noexcept {
  if (!sqlite3_get_autocommit(handle_.get())) sqlite3_exec(handle_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace stockade::server
