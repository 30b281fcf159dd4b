// Texts by key that outlast the run: the device's preferences and each player's own store.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace stockade {

// Every change is committed on its own, so a kill loses at most that one. A damaged file is set aside, and a store
// whose file cannot be opened keeps its values for the run.
class KeyValueStore {
 public:
  explicit KeyValueStore(const std::filesystem::path& file);

  std::optional<std::string> get(std::string_view key) const;
  void set(std::string_view key, std::string_view value);
  void remove(std::string_view key);

  // Forces the changes onto the disk, and with them wipes the values that they replaced.
  void flush();

 private:
  int open(const std::filesystem::path& file);
  void write(const char* sql, std::string_view key, std::optional<std::string_view> value);

  struct Closer {
    void operator()(sqlite3* database) const;
  };
  std::unique_ptr<sqlite3, Closer> database_;
  std::map<std::string, std::string, std::less<>> values_;
};

// Kept across accounts. Never for a password.
KeyValueStore& preferences();

// The store of the player who is logged in. While none is open, reads find nothing and writes are dropped.
namespace LocalStorage {

void localStorageInit(const std::string& path);
void localStorageFree();
bool isOpen();

std::optional<std::string> localStorageGetItem(std::string_view key);
// Absent also when the value is no number.
std::optional<double> localStorageGetNumber(std::string_view key);
void localStorageSetItem(std::string_view key, std::string_view value);
void localStorageSetItem(std::string_view key, double number);
void localStorageRemoveItem(std::string_view key);

}  // namespace LocalStorage

}  // namespace stockade
