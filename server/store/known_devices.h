// The devices that have logged in to each account, kept so that an owner is known as such after the server starts
// again. A device is kept only as a keyed hash of its id and its account: the id would let whoever read the database
// pass for the owner's side of every account that it names.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace stockade::server {

class Database;

struct KnownDevice {
  std::string account;
  std::string seal;     // The keyed hash of the device's id.
  int lastUsed = 0;     // Seconds of the game's clock.
  int wrongInARow = 0;  // Wrong passwords from it since its last right one.
  std::string network;  // The keyed hash of the network that it last logged in from, where one is kept.
  // Likewise of its address, the hash's first kAddressDigits digits: enough to tell one address from another, and
  // held in the text itself, with no allocation.
  std::string address;
  static constexpr std::size_t kAddressDigits = 15;
};

// The key of the seals, made at the first start and kept beside the database, never in it.
std::string deviceKeyIn(const std::filesystem::path& home);

// Empty for an empty id, which names no device.
std::string deviceSeal(std::string_view key, std::string_view account, std::string_view deviceId);

class KnownDevices {
 public:
  // A store from before takes the count of each device's wrong passwords in a row, none of them counted.
  static void createTable(Database& database);
  static std::vector<KnownDevice> of(Database& database, const std::string& account);
  // In place of those kept for the account.
  static void keep(Database& database, const std::string& account, const std::vector<KnownDevice>& devices);
};

}  // namespace stockade::server
