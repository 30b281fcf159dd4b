#include "server/game/attempts.h"

#include <algorithm>
#include <cmath>

namespace stockade::server {
namespace {

// Keys that an attacker makes up must not grow the tables without end.
constexpr std::size_t kKeysBeforeSweep = 4096;

}  // namespace

void UnderWay::end(const std::string& key) {
  if (const auto found = counts_.find(key); found != counts_.end() && --found->second <= 0) counts_.erase(found);
}

int UnderWay::underWay(const std::string& key) const {
  const auto found = counts_.find(key);
  return found == counts_.end() ? 0 : found->second;
}

int AttemptLimit::counted(const std::string& key, double now) {
  int count = underWay(key);
  if (const auto found = times_.find(key); found != times_.end()) {
    std::deque<double>& times = found->second;
    while (!times.empty() && times.front() <= now - window_) times.pop_front();
    if (times.empty()) {
      times_.erase(found);
    } else {
      count += static_cast<int>(times.size());
    }
  }
  return count;
}

void AttemptLimit::count(const std::string& key, double now) {
  if (times_.size() >= kKeysBeforeSweep) forgetBefore(now - window_);
  std::deque<double>& times = times_[key];
  times.push_back(now);
  if (static_cast<int>(times.size()) > most_) times.pop_front();
}

void AttemptLimit::forgetBefore(double time) {
  std::erase_if(times_, [time](const auto& entry) { return entry.second.back() <= time; });
}

bool NewAccountsBySource::isOwn(const std::string& address, const std::string& network, double now) {
  return ownByAddress_.allows(address, now) && ownByNetwork_.allows(network, now);
}

int NewAccountsBySource::madeBy(const std::string& network, double now) {
  return byNetwork_.counted(network, now) + ownByNetwork_.counted(network, now);
}

bool NewAccountsBySource::hasRoomFor(const std::string& network, double now) {
  if (shared_.allows({}, now)) return true;
  return madeBy(network, now) < kFewPerNetwork && keptForFew_.allows({}, now);
}

bool NewAccountsBySource::allows(const Source& source, double now) {
  const std::string address = source.addressName();
  const std::string network = source.networkName();
  return byAddress_.allows(address, now) && (byNetwork_.allows(network, now) || isOwn(address, network, now)) &&
         hasRoomFor(network, now);
}

void NewAccountsBySource::count(const Source& source, double now) {
  const std::string address = source.addressName();
  const std::string network = source.networkName();
  (shared_.allows({}, now) ? shared_ : keptForFew_).count({}, now);
  if (byNetwork_.allows(network, now)) {
    byNetwork_.count(network, now);
  } else {
    ownByAddress_.count(address, now);
    ownByNetwork_.count(network, now);
  }
  byAddress_.count(address, now);
}

const PasswordGuard::Device* PasswordGuard::deviceOf(const std::string& account, const std::string& device) const {
  const auto found = accounts_.find(account);
  if (device.empty() || found == accounts_.end()) return nullptr;
  const auto known = std::ranges::find(found->second.devices, device, &Device::id);
  return known == found->second.devices.end() ? nullptr : &*known;
}

bool PasswordGuard::knows(const std::string& account, const std::string& device) const {
  return deviceOf(account, device) != nullptr;
}

bool PasswordGuard::mayCheck(const std::string& account, double now) const {
  if (underWay(account) > 0) return false;
  const auto found = accounts_.find(account);
  return found == accounts_.end() || now >= found->second.nextCheck;
}

bool PasswordGuard::isClear(const std::string& account, double now) const {
  const auto found = accounts_.find(account);
  return underWay(account) == 0 &&
         (found == accounts_.end() || found->second.wrong == 0 || now - found->second.lastWrong > kForgetAfter);
}

void PasswordGuard::wrong(const std::string& account, const std::string& device, double now) {
  if (accounts_.size() >= kKeysBeforeSweep) sweep(now);
  Account& guessed = accounts_[account];
  if (const auto known = std::ranges::find(guessed.devices, device, &Device::id);
      !device.empty() && known != guessed.devices.end()) {
    // Checked on its owner's side all the same: the account has just been tried, as much as by a right password.
    guessed.lastLogin = now;
    if (++known->wrongInARow >= kWrongBeforeDistrust) guessed.devices.erase(known);
    return;
  }
  if (now - guessed.lastWrong > kForgetAfter) guessed.wrong = 0;
  guessed.lastWrong = now;
  const int beyondFree = ++guessed.wrong - kFreeWrongAnswers;
  if (beyondFree > 0) {
    guessed.nextCheck = now + std::min(kLongestWait, kFirstWait * std::exp2(std::min(beyondFree - 1, 30)));
  }
}

void PasswordGuard::right(const std::string& account, const std::string& device, double now) {
  if (device.empty()) return;
  if (accounts_.size() >= kKeysBeforeSweep) sweep(now);
  std::vector<Device>& devices = accounts_[account].devices;
  auto known = std::ranges::find(devices, device, &Device::id);
  if (known == devices.end()) {
    if (devices.size() >= kDevicesPerAccount) devices.erase(std::ranges::min_element(devices, {}, &Device::lastUsed));
    known = devices.insert(devices.end(), Device{device});
  }
  known->lastUsed = now;
  known->wrongInARow = 0;
}

void PasswordGuard::remember(const std::string& account, const std::string& device, double lastUsed) {
  right(account, device, lastUsed);
}

std::vector<std::pair<std::string, double>> PasswordGuard::devicesOf(const std::string& account) const {
  std::vector<std::pair<std::string, double>> known;
  if (const auto found = accounts_.find(account); found != accounts_.end()) {
    for (const Device& device : found->second.devices) known.emplace_back(device.id, device.lastUsed);
  }
  return known;
}

void PasswordGuard::loggedIn(const std::string& account, double now) {
  if (accounts_.size() >= kKeysBeforeSweep) sweep(now);
  accounts_[account].lastLogin = now;
}

std::optional<double> PasswordGuard::lastLoginOf(const std::string& account) const {
  const auto found = accounts_.find(account);
  if (found == accounts_.end()) return std::nullopt;
  std::optional<double> last = found->second.lastLogin;
  for (const Device& device : found->second.devices) last = std::max(last.value_or(device.lastUsed), device.lastUsed);
  return last;
}

// Accounts that are neither guessed at nor logged in to of late, nor known to any device, tell nothing.
void PasswordGuard::sweep(double now) {
  std::erase_if(accounts_, [now](const auto& entry) {
    const std::optional<double>& login = entry.second.lastLogin;
    return entry.second.devices.empty() && now - entry.second.lastWrong > kForgetAfter &&
           now >= entry.second.nextCheck && (!login || now - *login > kForgetAfter);
  });
}

}  // namespace stockade::server
