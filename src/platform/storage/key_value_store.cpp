/*
 * Keeps every pair in a map and copies each change to an SQLite table. Opening loads the table
 * into the map, and from then on reads are answered from the map alone. A write that fails is
 * logged, and the map still holds the new value. Without a usable file `database_` is null and
 * changes stop at the map.
 */
#include "platform/storage/key_value_store.h"

#include <sqlite3.h>

#include "foundation/diagnostics/log.h"
#include "platform/storage/files.h"

namespace stockade {
namespace {

constexpr int kBusyTimeoutMs = 200;

// With a write-ahead log a commit survives a kill without waiting for the disk.
constexpr const char* kSetUp =
    "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA secure_delete = ON;"
    "CREATE TABLE IF NOT EXISTS data (key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID";

// Owns one prepared statement for the length of a scope. A failed preparation is remembered and
// returned by `step`, so callers check a single result.
class Statement {
 public:
  Statement(sqlite3* database, const char* sql) : result_(sqlite3_prepare_v2(database, sql, -1, &handle_, nullptr)) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(handle_); }

  void bind(int index, std::string_view text) {
    // SQLITE_STATIC makes no copy, so the text must live until the last step. An empty view may
    // hold a null pointer, which would bind NULL in place of an empty text.
    sqlite3_bind_text(handle_, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }

  int step() { return result_ == SQLITE_OK ? sqlite3_step(handle_) : result_; }

  std::string column(int index) {
    // The length comes from the byte count, so a zero byte inside a value survives. NULL and empty
    // values both give an empty string.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(handle_, index));
    return bytes ? std::string(bytes, sqlite3_column_bytes(handle_, index)) : std::string();
  }

 private:
  sqlite3_stmt* handle_ = nullptr;
  int result_;
};

}  // namespace

void KeyValueStore::Closer::operator()(sqlite3* database) const { sqlite3_close(database); }

KeyValueStore::KeyValueStore(const std::filesystem::path& file) {
  int result = open(file);
  // Only damage sets the file aside; after another failure, such as a lock held too long, it stays
  // in place.
  if (result == SQLITE_CORRUPT || result == SQLITE_NOTADB) {
    const std::string name = file;
    cclog("{0} is damaged; it is set aside as {0}.corrupt", name);
    // The connection must be closed before its file is renamed.
    database_.reset();
    std::error_code ignored;
    std::filesystem::rename(name, name + ".corrupt", ignored);
    // These belong to the damaged database and must not be picked up by the new one of the same
    // name.
    for (const char* companion : {"-wal", "-shm"}) removeFile(name + companion);
    result = open(file);
  }
  if (result != SQLITE_OK) {
    cclog("cannot open {}: {}", file.string(), sqlite3_errstr(result));
    database_.reset();
  }
}

int KeyValueStore::open(const std::filesystem::path& file) {
  // A first attempt may have loaded some rows before it hit the damage.
  values_.clear();
  sqlite3* database = nullptr;
  int result = sqlite3_open(file.c_str(), &database);
  // SQLite usually hands out a handle even when opening fails, so it is owned before the result is
  // checked.
  database_.reset(database);
  if (result != SQLITE_OK) return result;
  sqlite3_busy_timeout(database, kBusyTimeoutMs);
  result = sqlite3_exec(database, kSetUp, nullptr, nullptr, nullptr);
  if (result != SQLITE_OK) return result;

  Statement rows(database, "SELECT key, value FROM data");
  while ((result = rows.step()) == SQLITE_ROW) values_[rows.column(0)] = rows.column(1);
  return result == SQLITE_DONE ? SQLITE_OK : result;
}

std::optional<std::string> KeyValueStore::get(std::string_view key) const {
  const auto found = values_.find(key);
  return found == values_.end() ? std::nullopt : std::optional(found->second);
}

void KeyValueStore::set(std::string_view key, std::string_view value) {
  values_[std::string(key)] = value;
  write("REPLACE INTO data VALUES (?, ?)", key, value);
}

void KeyValueStore::remove(std::string_view key) {
  // A key that the map lacks costs no database write.
  if (values_.erase(std::string(key)) > 0) write("DELETE FROM data WHERE key = ?", key, std::nullopt);
}

void KeyValueStore::flush() {
  if (database_) sqlite3_wal_checkpoint_v2(database_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

void KeyValueStore::write(const char* sql, std::string_view key, std::optional<std::string_view> value) {
  if (!database_) return;
  Statement statement(database_.get(), sql);
  statement.bind(1, key);
  // The delete has one parameter only, so it comes without a value.
  if (value) statement.bind(2, *value);
  if (const int result = statement.step(); result != SQLITE_DONE) {
    cclog("cannot store {}: {}", key, sqlite3_errstr(result));
  }
}

}  // namespace stockade
