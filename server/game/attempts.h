// Limits on attempts that cost the server dear or may be guesses, such as logins with a wrong password.
#pragma once

#include <deque>
#include <map>
#include <string>

namespace stockade::server {

// At most so many attempts under one key in any window of so many seconds of the game's clock.
class AttemptLimit {
 public:
  AttemptLimit(int most, double windowSeconds) : most_(most), window_(windowSeconds) {}

  // Attempts under way count, so that many at once cannot all slip under the limit.
  bool allows(const std::string& key, double now);
  void count(const std::string& key, double now);
  // Nothing counted and nothing under way: the key is not being guessed at.
  bool isClear(const std::string& key, double now) {
    return allows(key, now) && !times_.contains(key) && !underWay_.contains(key);
  }

  void begin(const std::string& key) { ++underWay_[key]; }
  void end(const std::string& key);

 private:
  void forgetBefore(double time);

  int most_;
  double window_;
  std::map<std::string, std::deque<double>> times_;
  std::map<std::string, int> underWay_;
};

// What one connection has tried, which a new login on it does not wipe.
struct ConnectionTries {
  int wrongSecrets = 0;
  int quickAccounts = 0;
};

// What all connections together may try.
struct Limits {
  static constexpr int kWrongSecretsPerConnection = 5;
  static constexpr int kQuickAccountsPerConnection = 3;

  AttemptLimit wrongPasswords{10, 15 * 60};  // By account.
  AttemptLimit wrongAnswers{5, 60 * 60};     // To the security question, by account.
  AttemptLimit quickAccounts{20, 60 * 60};   // Of all connections together, under one key.
};

}  // namespace stockade::server
