// Passwords and security answers are kept only as salted scrypt hashes.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stockade::server {

// Where a hash takes the memory that it works in, for as long as it works: so that what many hashes at once hold
// counts against a bound on what the server holds for others. Without one, each takes its memory as it comes.
class HashScratch {
 public:
  virtual ~HashScratch() = default;
  // Waits, where it must, until there is room for so many bytes.
  virtual void take(std::size_t bytes) = 0;
  virtual void giveBack(std::size_t bytes) = 0;
};

// The memory that one hash at this cost works in: scrypt's table of N blocks and its few blocks besides, which it
// writes whole, so that all of it is resident while it works.
std::size_t scratchOfCost(int cost);

// "cost:salt:hash", so that a hash outlives a change of the cost. `cost` is the binary logarithm of scrypt's N.
std::string hashSecret(std::string_view secret, int cost, HashScratch* scratch = nullptr);

// Nothing matches an empty hash.
bool matchesHash(std::string_view secret, std::string_view hash, HashScratch* scratch = nullptr);

// Hexadecimal digits that nobody can guess.
std::string randomDigits(int count);

}  // namespace stockade::server

namespace stockade::server {

// What serving one request will ask of the hashes, so that it can be done ahead on another thread.
struct SecretWork {
  std::vector<std::pair<std::string, std::string>> checks;  // A secret and the hash that it must match.
  std::vector<std::string> hashes;                          // Secrets to be hashed afresh.
  int fresh = 0;                                            // Random passwords to be made and hashed.
  int cost = 0;
  // What the request that asks it does, so that the hashes done are counted by it.
  enum class Purpose { kOther, kLogin, kRegistration, kReset } purpose = Purpose::kOther;
  // The account whose password or answer is checked, if one is. Its checks are under way until the work is served.
  std::string account;
  enum class Guess { kNone, kPassword, kAnswer } guess = Guess::kNone;
  // What its guess is under way as, where that is not the account: the checks from an account's homes keep their own.
  std::string guessKey;
  const std::string& guessedAs() const { return guessKey.empty() ? account : guessKey; }
  // Comes before the rest: nobody is guessing at its account.
  bool isUrgent = true;
  // Goes ahead of others that have cost as much: the owner's side of its account, a device that the account knows or
  // the connection that is logged in to it.
  bool isOwners = false;
  // Seconds since the account last logged in, where the server knows of a login: a player coming back after a while
  // goes ahead of an account that logs in again and again.
  std::optional<double> sinceLogin;
  // Where the work makes an account: how many its network has made within the hour, so that a newcomer of a network
  // that has made none goes before a network that makes many.
  std::optional<int> madeByNetwork;

  bool empty() const { return checks.empty() && hashes.empty() && fresh == 0; }
};

// The answers to a SecretWork.
struct PreparedSecrets {
  std::map<std::pair<std::string, std::string>, bool> checks;
  std::map<std::string, std::string> hashes;
  std::vector<std::pair<std::string, std::string>> fresh;  // A password and its hash.
};

// Slow, and safe on any thread.
PreparedSecrets prepare(const SecretWork& work, HashScratch* scratch = nullptr);

// The digits of a fresh password.
inline constexpr int kFreshDigits = 10;

// The hashes that one request uses: what was prepared for it, and otherwise worked out at once, in memory taken from
// `scratch` where there is one.
class Secrets {
 public:
  explicit Secrets(int cost, PreparedSecrets prepared = {}, HashScratch* scratch = nullptr)
      : cost_(cost), prepared_(std::move(prepared)), scratch_(scratch) {}

  std::string hash(std::string_view secret);
  bool matches(std::string_view secret, std::string_view hash);
  // A random password of so many digits, and its hash.
  std::pair<std::string, std::string> fresh(int digits);

 private:
  int cost_;
  PreparedSecrets prepared_;
  HashScratch* scratch_;
};

}  // namespace stockade::server
