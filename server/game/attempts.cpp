#include "server/game/attempts.h"

#include <algorithm>
#include <cmath>

namespace stockade::server {

void UnderWay::end(const std::string& key) {
  if (const auto found = counts_.find(key); found != counts_.end() && --found->second <= 0) counts_.erase(found);
}

int UnderWay::underWay(const std::string& key) const {
  const auto found = counts_.find(key);
  return found == counts_.end() ? 0 : found->second;
}

int AttemptLimit::counted(const std::string& key, double now) {
  forgetBefore(now - window_);
  int count = underWay(key);
  if (const auto found = times_.find(key); found != times_.end()) {
    std::vector<double>& times = found->second.at;
    std::erase_if(times, [&](double at) { return at <= now - window_; });
    if (times.empty()) {
      forget(found);
    } else {
      count += static_cast<int>(times.size());
    }
  }
  return count;
}

void AttemptLimit::count(const std::string& key, double now) {
  forgetBefore(now - window_);
  const auto [found, isNew] = times_.try_emplace(key);
  Times& times = found->second;
  if (isNew) {
    times.byNewest = byNewest_.insert(byNewest_.end(), &*found);
  } else {
    byNewest_.splice(byNewest_.end(), byNewest_, times.byNewest);
  }
  times.at.push_back(now);
  if (static_cast<int>(times.at.size()) > most_) times.at.erase(times.at.begin());
}

void AttemptLimit::forgetBefore(double time) {
  while (!byNewest_.empty() && byNewest_.front()->second.at.back() <= time)
    forget(times_.find(byNewest_.front()->first));
}

void AttemptLimit::forget(std::map<std::string, Times>::iterator key) {
  byNewest_.erase(key->second.byNewest);
  times_.erase(key);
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

PasswordGuard::Account* PasswordGuard::withDevices(const std::string& account) {
  auto found = accounts_.find(account);
  if (found == accounts_.end() || !found->second.devices) {
    std::vector<Device> read = readDevices(account);
    if (found == accounts_.end()) {
      if (read.empty()) return nullptr;
      found = accounts_.emplace(account, Account{}).first;
    }
    found->second.devices = std::move(read);
    ++heldWithDevices_;
  }
  // The newest asked is never among those let go.
  found->second.lastAsked = ++asks_;
  if (heldWithDevices_ > kMostAccountsHeldWithDevices) letGoOfDevices();
  return &found->second;
}

PasswordGuard::Account& PasswordGuard::heldWithDevices(const std::string& account) {
  if (Account* held = withDevices(account)) return *held;
  Account& made = accounts_[account];
  made.devices.emplace();
  made.lastAsked = ++asks_;
  ++heldWithDevices_;
  return made;
}

std::vector<PasswordGuard::Device> PasswordGuard::readDevices(const std::string& account) const {
  std::vector<Device> devices;
  if (read_) {
    for (const KnownDevice& kept : read_(account)) {
      devices.push_back({kept.seal, static_cast<double>(kept.lastUsed), kept.wrongInARow, kept.network});
    }
  }
  return devices;
}

void PasswordGuard::letGoOfDevices() {
  std::vector<std::pair<std::uint64_t, Account*>> held;
  for (auto& [name, account] : accounts_) {
    if (account.devices && !changed_.contains(name)) held.emplace_back(account.lastAsked, &account);
  }
  std::ranges::sort(held, {}, &std::pair<std::uint64_t, Account*>::first);
  const std::size_t keep = kMostAccountsHeldWithDevices * 3 / 4;
  for (auto& [asked, account] : held) {
    if (heldWithDevices_ <= keep) break;
    account->devices.reset();
    --heldWithDevices_;
  }
}

bool PasswordGuard::knows(const std::string& account, const std::string& device) {
  if (device.empty()) return false;
  const Account* held = withDevices(account);
  return held && std::ranges::find(*held->devices, device, &Device::id) != held->devices->end();
}

bool PasswordGuard::isHomeOf(const std::string& account, const std::string& network) {
  if (network.empty()) return false;
  const Account* held = withDevices(account);
  return held && std::ranges::find(*held->devices, network, &Device::network) != held->devices->end();
}

bool PasswordGuard::isGuessingAtHome(const std::string& account, const std::string& address, double now) const {
  const auto found = accounts_.find(account);
  if (found == accounts_.end() || found->second.atHome.isClear(now)) return false;
  const auto guessed = found->second.wrongAtHomeBy.find(address);
  return guessed != found->second.wrongAtHomeBy.end() && guessed->second >= kWrongBeforeAwayFromHome;
}

bool PasswordGuard::mayCheck(const std::string& account, const std::string& network, double now, bool isAtHome) const {
  if (underWay(isAtHome ? homeKey(account) : account) > 0) return false;
  const auto found = accounts_.find(account);
  if (found == accounts_.end()) return true;
  if (isAtHome) return now >= found->second.atHome.nextCheck;
  return now >= found->second.strangers.nextCheck && aheadOf(found->second, network, now) == 0;
}

int PasswordGuard::aheadOf(const Account& account, const std::string& network, double now) {
  const auto wrongOf = [&account](const std::string& of) {
    const auto found = account.wrongBy.find(of);
    return found == account.wrongBy.end() ? 0 : found->second;
  };
  const int wrong = wrongOf(network);
  const auto at = std::ranges::find(account.line, network, &Waiting::network);
  int ahead = 0;
  for (auto waiting = account.line.begin(); waiting != account.line.end(); ++waiting) {
    if (waiting == at || now - waiting->lastAsked > kWaitingLasts) continue;
    const int theirs = wrongOf(waiting->network);
    ahead += theirs < wrong || (theirs == wrong && (at == account.line.end() || waiting < at)) ? 1 : 0;
  }
  return ahead;
}

void PasswordGuard::dropStale(std::vector<Waiting>& line, double now) {
  std::erase_if(line, [now](const Waiting& waiting) { return now - waiting.lastAsked > kWaitingLasts; });
}

int PasswordGuard::waitInLine(const std::string& account, const std::string& network, double now) {
  if (isTimeToSweep(now)) sweep(now);
  Account& waited = accounts_[account];
  std::vector<Waiting>& line = waited.line;
  dropStale(line, now);
  auto in = std::ranges::find(line, network, &Waiting::network);
  if (in == line.end()) {
    if (line.size() >= kMostWaiting) return static_cast<int>(line.size());
    in = line.insert(line.end(), Waiting{network});
  }
  in->lastAsked = now;
  return aheadOf(waited, network, now);
}

void PasswordGuard::checked(const std::string& account, const std::string& network, bool isWrong, double now) {
  if (isTimeToSweep(now)) sweep(now);
  Account& guessed = accounts_[account];
  std::erase_if(guessed.line, [&network](const Waiting& waiting) { return waiting.network == network; });
  dropStale(guessed.line, now);
  if (now - guessed.strangers.lastWrong > kForgetAfter) guessed.wrongBy.clear();
  if (!isWrong) return;
  if (guessed.wrongBy.size() >= kMostWaiting && !guessed.wrongBy.contains(network)) {
    // The network that has answered wrong the fewest times makes way: the rest are the likelier guessers.
    guessed.wrongBy.erase(std::ranges::min_element(guessed.wrongBy, {}, &std::pair<const std::string, int>::second));
  }
  ++guessed.wrongBy[network];
}

bool PasswordGuard::isClear(const std::string& account, double now, bool isAtHome) const {
  const auto found = accounts_.find(account);
  return underWay(isAtHome ? homeKey(account) : account) == 0 &&
         (found == accounts_.end() || (isAtHome ? found->second.atHome : found->second.strangers).isClear(now));
}

void PasswordGuard::Pace::wrongAt(double now) {
  if (now - lastWrong > kForgetAfter) wrong = 0;
  lastWrong = now;
  const int beyondFree = ++wrong - kFreeWrongAnswers;
  if (beyondFree > 0) nextCheck = now + std::min(kLongestWait, kFirstWait * std::exp2(std::min(beyondFree - 1, 30)));
}

void PasswordGuard::wrong(const std::string& account, const std::string& device, double now,
                          const std::string& atHomeFrom) {
  if (isTimeToSweep(now)) sweep(now);
  Account& guessed = heldWithDevices(account);
  std::vector<Device>& devices = *guessed.devices;
  if (const auto known = std::ranges::find(devices, device, &Device::id); !device.empty() && known != devices.end()) {
    // Checked on its owner's side all the same: the account has just been tried, as much as by a right password.
    guessed.lastLogin = now;
    if (++known->wrongInARow >= kWrongBeforeDistrust) devices.erase(known);
    changed_.insert(account);
    return;
  }
  if (atHomeFrom.empty()) return guessed.strangers.wrongAt(now);
  std::map<std::string, int>& byAddress = guessed.wrongAtHomeBy;
  if (guessed.atHome.isClear(now)) byAddress.clear();
  if (byAddress.size() >= kMostWaiting && !byAddress.contains(atHomeFrom)) {
    // The address that has answered wrong the fewest times makes way, as the networks do.
    byAddress.erase(std::ranges::min_element(byAddress, {}, &std::pair<const std::string, int>::second));
  }
  ++byAddress[atHomeFrom];
  guessed.atHome.wrongAt(now);
}

void PasswordGuard::right(const std::string& account, const std::string& device, double now,
                          const std::string& network) {
  if (device.empty()) return;
  if (isTimeToSweep(now)) sweep(now);
  std::vector<Device>& devices = *heldWithDevices(account).devices;
  auto known = std::ranges::find(devices, device, &Device::id);
  if (known == devices.end()) {
    if (devices.size() >= kDevicesPerAccount) devices.erase(std::ranges::min_element(devices, {}, &Device::lastUsed));
    known = devices.insert(devices.end(), Device{device});
  }
  known->lastUsed = now;
  known->wrongInARow = 0;
  if (!network.empty()) known->network = network;
  changed_.insert(account);
}

std::vector<KnownDevice> PasswordGuard::devicesOf(const std::string& account) {
  std::vector<KnownDevice> known;
  if (const Account* held = withDevices(account)) {
    for (const Device& device : *held->devices) {
      known.push_back({account, device.id, static_cast<int>(device.lastUsed), device.wrongInARow, device.network});
    }
  }
  return known;
}

void PasswordGuard::loggedIn(const std::string& account, double now) {
  if (isTimeToSweep(now)) sweep(now);
  accounts_[account].lastLogin = now;
}

std::optional<double> PasswordGuard::lastLoginOf(const std::string& account) {
  const Account* found = withDevices(account);
  if (!found) {
    const auto held = accounts_.find(account);
    return held == accounts_.end() ? std::nullopt : held->second.lastLogin;
  }
  std::optional<double> last = found->lastLogin;
  for (const Device& device : *found->devices) last = std::max(last.value_or(device.lastUsed), device.lastUsed);
  return last;
}

// Read as they are held, none of them let go meanwhile: a changed account's devices are held until they are taken.
std::vector<std::pair<std::string, std::vector<KnownDevice>>> PasswordGuard::takeChanged() {
  std::vector<std::pair<std::string, std::vector<KnownDevice>>> changed;
  for (const std::string& name : std::exchange(changed_, {})) {
    const auto found = accounts_.find(name);
    if (found == accounts_.end() || !found->second.devices) continue;
    std::vector<KnownDevice>& devices = changed.emplace_back(name, std::vector<KnownDevice>{}).second;
    for (const Device& device : *found->second.devices) {
      devices.push_back({name, device.id, static_cast<int>(device.lastUsed), device.wrongInARow, device.network});
    }
  }
  return changed;
}

std::size_t PasswordGuard::devicesHeld() const {
  std::size_t held = 0;
  for (const auto& [name, account] : accounts_) held += account.devices ? account.devices->size() : 0;
  return held;
}

// Accounts that are neither guessed at nor logged in to of late tell nothing that the store does not keep, once what
// changed of their devices has been handed to it.
void PasswordGuard::sweep(double now) {
  lastSweep_ = now;
  std::erase_if(accounts_, [this, now](const auto& entry) {
    const std::optional<double>& login = entry.second.lastLogin;
    const bool isQuiet = !changed_.contains(entry.first) && entry.second.strangers.isQuiet(now) &&
                         entry.second.atHome.isQuiet(now) && (!login || now - *login > kForgetAfter);
    if (isQuiet && entry.second.devices) --heldWithDevices_;
    return isQuiet;
  });
  sweepAt_ = std::max(kLeastSwept, 2 * accounts_.size());
}

}  // namespace stockade::server
