// A thin hold on SQLite. Values are always bound, and every failure is a ScriptError.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "protocol/packet.h"

struct sqlite3;
struct sqlite3_stmt;

namespace stockade::server {

class Database;

// The rows of a query, one at a time.
class Rows {
 public:
  Rows(Rows&&) = default;
  Rows& operator=(Rows&&) = delete;
  ~Rows();

  bool next();

  int integer(int column) const;
  std::string text(int column) const;
  WireBytes bytes(int column) const;

 private:
  friend class Database;

  struct Finalizer {
    void operator()(sqlite3_stmt* statement) const;
  };

  Rows(Database& database, const char* sql);
  void bind(std::int64_t value);
  void bind(std::string_view text);
  void bind(const WireBytes& bytes);

  std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
  // Where the statement goes back to once these rows are done with, unless another of the same text is there.
  sqlite3_stmt** idle_ = nullptr;
  int bound_ = 0;
};

// The first column of the next row; none when no row is left.
std::optional<int> firstInteger(Rows rows);
// The first column of every row that is left.
std::vector<int> integers(Rows rows);

class Database {
 public:
  // Beside its rows the store keeps free pages for the next rows, giving back what passes kMostFreePages of them down
  // to kFreePagesKept once a turn (`giveBackFreePages`); and its log of changes, cut back to kLogBytesKept at the
  // commit after each checkpoint that copied all of it, so that it holds no more than the most it took between two.
  static constexpr int kFreePagesKept = 256;
  static constexpr int kMostFreePages = 2 * kFreePagesKept;
  static constexpr std::size_t kLogBytesKept = 8 * 1024 * 1024;
  // Where the database waits for the disk, a thread of its own copies the log into the file once a commit leaves it
  // holding so many pages (the library's own mark, some 4 MiB), syncing what it copies, while the loop commits on; only
  // where that thread has fallen so far behind that the log holds four times as many does a commit copy it itself, so
  // the log takes some 16 MiB at the most, a commit's more.
  static constexpr int kCheckpointPages = 1'000;
  static constexpr int kCheckpointPagesOnCommit = 4 * kCheckpointPages;

  // No other process can use the file for as long as it is open. A commit is written at once, so it survives a kill
  // of the server; one that waits for the disk as well, as a power cut needs, does so in `waitForDisk`, once for all
  // the commits since the last wait, or hands that wait to a thread of its own (`syncLater`); its checkpoints, which
  // sync the file, are another thread's (`kCheckpointPages`).
  Database(const std::filesystem::path& file, bool waitsForDisk);
  Database(const Database&) = delete;
  ~Database();

  Rows query(const char* sql, const auto&... values) {
    Rows rows(*this, sql);
    (rows.bind(values), ...);
    return rows;
  }
  void run(const char* sql, const auto&... values) { query(sql, values...).next(); }
  // Several statements, without values.
  void runScript(const char* sql);

  void begin() { run("BEGIN"); }
  void commit() {
    run("COMMIT");
    isUnsynced_ = waitsForDisk_;
  }
  // Waits until what was committed is on the disk, where the database waits for it; at once where nothing was
  // committed since the last wait.
  void waitForDisk();
  // Hands the wait for the disk of all that was committed so far to the database's own thread, and goes on: what it
  // returns is what `synced` reaches once that is on the disk. Where nothing was committed since the last, the number
  // of the last handed over, which may be on the disk already; where the database does not wait for the disk, what
  // `synced` is already.
  std::uint64_t syncLater();
  // How many of those handed over are on the disk; they get there in order. Where the thread could not wait for the
  // disk, what it met is thrown here, as `waitForDisk` throws it.
  std::uint64_t synced();
  // Readable once `synced` may have risen since this was last drained (`drainSynced`); -1 where the database does not
  // wait for the disk.
  int syncedDescriptor() const;
  void drainSynced();
  // What `synced` would give, without its failure: cheap enough to ask between any two steps of the caller's.
  std::uint64_t syncedSoFar() const;
  // Told how long each of the thread's waits for the disk took; set before the first `syncLater`.
  void timeSyncs(std::function<void(std::chrono::steady_clock::duration)> told) { timeSyncs_ = std::move(told); }
  // Told how long each checkpoint took, and whether a commit made it itself, on the caller's thread; set before the
  // first commit.
  void timeCheckpoints(std::function<void(std::chrono::steady_clock::duration, bool isOnCommit)> told) {
    timeCheckpoints_ = std::move(told);
  }
  // Does nothing outside a transaction.
  void rollBack() noexcept;
  // Gives the pages that deleted rows left back to the system, all but a few for the next rows; outside a
  // transaction.
  void giveBackFreePages();

 private:
  struct Closer {
    void operator()(sqlite3* database) const;
  };
  struct Syncer;
  struct Checkpointer;
  // Keeps other processes from the file from before it is opened until after it is closed.
  struct FileLock {
    explicit FileLock(const std::filesystem::path& file);
    FileLock(const FileLock&) = delete;
    ~FileLock();
    int descriptor = -1;
  };

  friend class Rows;

  // After each commit of the loop's, with the pages that the log now holds.
  static int afterCommit(void* database, sqlite3* handle, const char* name, int pages);

  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  FileLock lock_;
  std::unique_ptr<sqlite3, Closer> handle_;
  // A statement is made once for each text, as the requests ask the same few again and again; one that is in use while
  // its text is asked again is made afresh for that. Each waits here, reset, while no rows use it.
  std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> idle_;
  bool waitsForDisk_ = false;
  bool isUnsynced_ = false;
  std::function<void(std::chrono::steady_clock::duration)> timeSyncs_;
  std::function<void(std::chrono::steady_clock::duration, bool)> timeCheckpoints_;
  // Where the database waits for the disk; let go of first, once what was handed to it is on the disk.
  std::unique_ptr<Syncer> syncer_;
  std::unique_ptr<Checkpointer> checkpointer_;
};

}  // namespace stockade::server
