#include "server/store/database.h"

#include <sqlite3.h>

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
  if (!isUnsynced_) return;
  isUnsynced_ = false;
  // The write-ahead log holds every commit since the last checkpoint, which synced the rest.
  sqlite3_file* log = nullptr;
  if (sqlite3_file_control(handle_.get(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log ||
      !log->pMethods) {
    return;
  }
  if (const int result = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL); result != SQLITE_OK) {
    fail("cannot wait for the disk: {}", sqlite3_errstr(result));
  }
}

void Database::runScript(const char* sql) {
  if (sqlite3_exec(handle_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    fail("{}", sqlite3_errmsg(handle_.get()));
}

void Database::rollBack() noexcept {
  if (!sqlite3_get_autocommit(handle_.get())) sqlite3_exec(handle_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace stockade::server
