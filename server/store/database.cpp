#include "server/store/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/eventfd.h>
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

Database::Database(const std::filesystem::path& file, bool waitsForDisk) : waitsForDisk_(waitsForDisk) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  require(!error, "cannot make the folder {}: {}", file.parent_path().string(), error.message());

  sqlite3* opened = nullptr;
  int result = sqlite3_open(file.c_str(), &opened);
  handle_.reset(opened);
  // The write takes the lock, which the exclusive mode then keeps. A new file keeps a map of its free pages, so that
  // what deleted rows leave can go back to the system (`giveBackFreePages`); the log is cut back to a bound once its
  // pages have been copied into the file, or it would stay as large as the most that it ever held.
  const std::string setUp = fmt::format(
      "PRAGMA auto_vacuum = INCREMENTAL; PRAGMA locking_mode = EXCLUSIVE; PRAGMA synchronous = {}; "
      "PRAGMA journal_mode = WAL; PRAGMA journal_size_limit = {}; PRAGMA user_version = 1",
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
  }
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
