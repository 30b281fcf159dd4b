#include "server/store/secrets.h"

#include <fmt/ranges.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <vector>

#include "foundation/script_error.h"
#include "foundation/text_tools.h"

namespace stockade::server {
namespace {

constexpr int kSaltDigits = 32;
constexpr int kBlockSize = 8;
constexpr int kHighestCost = 20;
constexpr std::uint64_t kMemoryLimit = std::uint64_t{2} << 30;

std::string hashWithSalt(std::string_view secret, int cost, const std::string& salt) {
  std::array<unsigned char, 32> key;
  require(
      cost >= 1 && cost <= kHighestCost &&
          EVP_PBE_scrypt(secret.data(), secret.size(), reinterpret_cast<const unsigned char*>(salt.data()), salt.size(),
                         std::uint64_t{1} << cost, kBlockSize, 1, kMemoryLimit, key.data(), key.size()),
      "cannot hash at cost {}", cost);
  return fmt::format("{}:{}:{:02x}", cost, salt, fmt::join(key, ""));
}

}  // namespace

std::string hashSecret(std::string_view secret, int cost) {
  return hashWithSalt(secret, cost, randomDigits(kSaltDigits));
}

bool matchesHash(std::string_view secret, std::string_view hash) {
  const std::vector<std::string> fields = tools::split(hash, ":");
  if (fields.size() != 3) return false;
  const std::string again = hashWithSalt(secret, toInteger(fields[0]).value_or(0), fields[1]);
  return again.size() == hash.size() && CRYPTO_memcmp(again.data(), hash.data(), hash.size()) == 0;
}

std::string randomDigits(int count) {
  std::vector<unsigned char> bytes((count + 1) / 2);
  require(RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) == 1, "the system has no random numbers");
  return fmt::format("{:02x}", fmt::join(bytes, "")).substr(0, count);
}

}  // namespace stockade::server
