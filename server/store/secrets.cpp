/*
 * Hashes secrets with scrypt and checks them, either on the spot or ahead of time. A hash is a
 * text of cost, salt and key, so it can be checked with nothing but itself and the secret. prepare
 * does the slow work of a batch and returns the results; Secrets looks there first and computes
 * only what it does not find. The optional scratch is told how much memory each hash takes, before
 * and after.
 */
#include "server/store/secrets.h"

#include <fmt/ranges.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <vector>

#include "foundation/diagnostics/script_error.h"
#include "foundation/text/text_tools.h"

namespace stockade::server {
namespace {

constexpr int kSaltDigits = 32;
constexpr int kBlockSize = 8;
// The cost is a power of two: 20 means 2^20 blocks of 1024 bytes, a little over 1 GiB, which fits
// under kMemoryLimit.
constexpr int kHighestCost = 20;
constexpr std::uint64_t kParallel = 1;
constexpr std::uint64_t kMemoryLimit = std::uint64_t{2} << 30;
// scrypt's block is 128 bytes a unit of its block size.
constexpr std::size_t kBlockBytes = 128 * kBlockSize;

// Holds room for one hash's memory while it works.
class ScratchTaken {
 public:
  // With no scratch, nothing is counted. The size is remembered so that the destructor gives back
  // exactly what was taken, however the hashing ends.
  ScratchTaken(HashScratch* scratch, std::size_t bytes) : scratch_(scratch), bytes_(bytes) {
    if (scratch_) scratch_->take(bytes_);
  }
  ScratchTaken(const ScratchTaken&) = delete;
  ~ScratchTaken() {
    if (scratch_) scratch_->giveBack(bytes_);
  }

 private:
  HashScratch* scratch_;
  std::size_t bytes_;
};

std::string hashWithSalt(std::string_view secret, int cost, const std::string& salt, HashScratch* scratch) {
  // Checked before the shift below, and before any room is taken.
  require(cost >= 1 && cost <= kHighestCost, "cannot hash at cost {}", cost);
  std::array<unsigned char, 32> key;
  const ScratchTaken taken(scratch, scratchOfCost(cost));
  // The salt is used as its text of digits, not decoded to bytes; matchesHash relies on this when
  // it passes the salt field back.
  require(EVP_PBE_scrypt(secret.data(), secret.size(), reinterpret_cast<const unsigned char*>(salt.data()), salt.size(),
                         std::uint64_t{1} << cost, kBlockSize, kParallel, kMemoryLimit, key.data(), key.size()),
          "cannot hash at cost {}", cost);
  return fmt::format("{}:{}:{:02x}", cost, salt, fmt::join(key, ""));
}

}  // namespace

// Cost 10 gives 1024 * (1024 + 2 + 1) = 1,051,648 bytes. The clamp keeps the shift in range for
// any cost.
std::size_t scratchOfCost(int cost) {
  // The table of N + 2 blocks, and the p blocks that it mixes.
  return kBlockBytes * ((std::size_t{1} << std::clamp(cost, 0, kHighestCost)) + 2 + kParallel);
}

std::string hashSecret(std::string_view secret, int cost, HashScratch* scratch) {
  return hashWithSalt(secret, cost, randomDigits(kSaltDigits), scratch);
}

bool matchesHash(std::string_view secret, std::string_view hash, HashScratch* scratch) {
  const std::vector<std::string> fields = tools::split(hash, ":");
  if (fields.size() != 3) return false;
  // Cost and salt come from the stored hash, so hashes made at an earlier cost still match after
  // the cost for new ones changes. A cost that is no number becomes 0, which hashWithSalt refuses.
  const std::string again = hashWithSalt(secret, toInteger(fields[0]).value_or(0), fields[1], scratch);
  // The lengths are compared first because CRYPTO_memcmp reads the same count from both. Its time
  // does not depend on where the texts differ.
  return again.size() == hash.size() && CRYPTO_memcmp(again.data(), hash.data(), hash.size()) == 0;
}

PreparedSecrets prepare(const SecretWork& work, HashScratch* scratch) {
  PreparedSecrets prepared;
  for (const auto& [secret, hash] : work.checks) prepared.checks[{secret, hash}] = matchesHash(secret, hash, scratch);
  for (const std::string& secret : work.hashes) prepared.hashes[secret] = hashSecret(secret, work.cost, scratch);
  for (int made = 0; made < work.fresh; ++made) {
    std::string password = randomDigits(kFreshDigits);
    std::string hash = hashSecret(password, work.cost, scratch);
    // Moved only once the hash has been made from the password.
    prepared.fresh.emplace_back(std::move(password), std::move(hash));
  }
  return prepared;
}

std::string Secrets::hash(std::string_view secret) {
  // Each is used once, so that two accounts with one password never share a salt.
  if (const auto found = prepared_.hashes.find(std::string(secret)); found != prepared_.hashes.end()) {
    // Taken out before the erase, which destroys the entry.
    std::string hash = std::move(found->second);
    prepared_.hashes.erase(found);
    return hash;
  }
  return hashSecret(secret, cost_, scratch_);
}

bool Secrets::matches(std::string_view secret, std::string_view hash) {
  const auto found = prepared_.checks.find({std::string(secret), std::string(hash)});
  // A prepared answer of false counts as found and is not computed again. Unlike hashes, checks
  // stay and can answer repeatedly.
  return found != prepared_.checks.end() ? found->second : matchesHash(secret, hash, scratch_);
}

std::pair<std::string, std::string> Secrets::fresh(int digits) {
  // Prepared passwords all have kFreshDigits digits, so looking at the last one is enough; another
  // length is made here.
  if (!prepared_.fresh.empty() && prepared_.fresh.back().first.size() == static_cast<std::size_t>(digits)) {
    auto made = std::move(prepared_.fresh.back());
    prepared_.fresh.pop_back();
    return made;
  }
  std::string password = randomDigits(digits);
  std::string hash = hashSecret(password, cost_, scratch_);
  return {std::move(password), std::move(hash)};
}

std::string randomDigits(int count) {
  // Rounded up for odd counts: 5 digits take 3 bytes, which print as 6 digits and are cut to 5.
  std::vector<unsigned char> bytes((count + 1) / 2);
  require(RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) == 1, "the system has no random numbers");
  return fmt::format("{:02x}", fmt::join(bytes, "")).substr(0, count);
}

}  // namespace stockade::server
