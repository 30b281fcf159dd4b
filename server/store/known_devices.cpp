/*
 * Stores an account's devices as rows of known_devices, naming a device by a seal instead of its
 * id. The seal is an HMAC over account and id, under the key that deviceKeyIn loads from its file,
 * so stored seals match only while that key stays the same. An account's list is read whole and
 * replaced whole. createTable has to run first, because the other queries name columns that it
 * adds.
 */
#include "server/store/known_devices.h"

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>

#include "foundation/diagnostics/script_error.h"
#include "platform/storage/files.h"
#include "server/store/database.h"
#include "server/store/secrets.h"

namespace stockade::server {
namespace {

constexpr const char* kKeyFile = "device.key";
// Hexadecimal digits from randomDigits, so 64 of them carry 32 random bytes.
constexpr int kKeyDigits = 64;
constexpr std::size_t kLongestKeyFile = 1024;

}  // namespace

std::string deviceKeyIn(const std::filesystem::path& home) {
  const std::filesystem::path file = home / kKeyFile;
  // A file with fewer digits counts as no key and is replaced, after which seals made under the
  // old key match nothing. The text is returned as read, so whatever follows the digits is part of
  // the key too.
  if (const auto kept = readWholeFile(file, kLongestKeyFile); kept && kept->size() >= kKeyDigits) return *kept;
  std::string key = randomDigits(kKeyDigits);
  require(writeWholeFile(file, key), "cannot write {}", file.string());
  std::error_code ignored;
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ignored);
  return key;
}

std::string deviceSeal(std::string_view key, std::string_view account, std::string_view deviceId) {
  if (deviceId.empty()) return "";
  // The account's name cannot hold a zero byte, so no two pairs make one text.
  const std::string sealed = fmt::format("{}{}{}", account, '\0', deviceId);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  // The text goes in by pointer and length, so its zero byte does not end it early. SHA-256 fills
  // the first 32 bytes of the buffer and sets length to 32.
  require(HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
               reinterpret_cast<const unsigned char*>(sealed.data()), sealed.size(), digest.data(), &length) != nullptr,
          "cannot seal a device's id");
  std::string hex;
  // Padded to two digits a byte, so 10 becomes 0a and a seal is always 64 digits.
  for (unsigned int index = 0; index < length; ++index) hex += fmt::format("{:02x}", digest[index]);
  return hex;
}

void KnownDevices::createTable(Database& database) {
  database.runScript(
      "CREATE TABLE IF NOT EXISTS known_devices (account TEXT, seal TEXT, last_used INTEGER, PRIMARY KEY (account, "
      "seal));");
  // New stores get this column here as well, since the table is created without it. The query
  // gives a row only if the column exists, so running this at each start adds it once.
  if (!firstInteger(database.query("SELECT 1 FROM pragma_table_info('known_devices') WHERE name = 'wrong_in_a_row'"))) {
    database.runScript("ALTER TABLE known_devices ADD COLUMN wrong_in_a_row INTEGER NOT NULL DEFAULT 0");
  }
  // A store from before keeps no device's network: each is known by its next login.
  if (!firstInteger(database.query("SELECT 1 FROM pragma_table_info('known_devices') WHERE name = 'network'"))) {
    database.runScript("ALTER TABLE known_devices ADD COLUMN network TEXT NOT NULL DEFAULT ''");
  }
  // Nor its address, known likewise.
  if (!firstInteger(database.query("SELECT 1 FROM pragma_table_info('known_devices') WHERE name = 'address'"))) {
    database.runScript("ALTER TABLE known_devices ADD COLUMN address TEXT NOT NULL DEFAULT ''");
  }
}

std::vector<KnownDevice> KnownDevices::of(Database& database, const std::string& account) {
  std::vector<KnownDevice> devices;
  Rows rows = database.query(
      "SELECT seal, last_used, wrong_in_a_row, network, address FROM known_devices WHERE account = ? ORDER BY "
      "last_used",
      account);
  while (rows.next()) {
    // Follows both the SELECT's column order and the order of KnownDevice's fields; a change to
    // one needs the others changed. The least recently used device comes first.
    devices.push_back({account, rows.text(0), rows.integer(1), rows.integer(2), rows.text(3), rows.text(4)});
  }
  return devices;
}

void KnownDevices::keep(Database& database, const std::string& account, const std::vector<KnownDevice>& devices) {
  database.run("DELETE FROM known_devices WHERE account = ?", account);
  for (const KnownDevice& device : devices) {
    // Rows go under the account passed in, whatever device.account says. If two devices share a
    // seal, the later one in the list stays.
    database.run(
        "INSERT OR REPLACE INTO known_devices (account, seal, last_used, wrong_in_a_row, network, address) VALUES (?, "
        "?, ?, ?, ?, ?)",
        account, device.seal, device.lastUsed, device.wrongInARow, device.network, device.address);
  }
}

}  // namespace stockade::server
