/*
 * Counts attempts within a sliding window, limits the new accounts of each source, keeps lines of
 * strangers waiting at an account, and paces the checks of its password. A check first waits
 * through waitInLine and may run when mayCheck finds none under way, the pace's wait over and
 * nobody ahead. Then checked takes it out of the line, and wrong or right records the answer in
 * the account. Homes, strangers and the owner's own address have separate paces. Sweeps and
 * makeRoom bound what is held, while changed devices stay until takeChanged hands them over.
 */
#include "server/game/attempts.h"

#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "foundation/diagnostics/script_error.h"

namespace stockade::server {
namespace {

constexpr int kNetworkKeyBytes = 32;

}  // namespace

// A key is erased when its last work ends, so the map holds only keys with work under way. Ending
// an unknown key does nothing.
void UnderWay::end(const std::string& key) {
  if (const auto found = counts_.find(key); found != counts_.end() && --found->second <= 0) counts_.erase(found);
}

int UnderWay::underWay(const std::string& key) const {
  const auto found = counts_.find(key);
  return found == counts_.end() ? 0 : found->second;
}

// Adds the attempts still under way to those counted within the window, so several begun at once
// cannot all pass before the first is counted. With a window of 60 at time 100, times 40, 50 and
// 90 leave two, since one exactly at the edge is dropped; with one under way the answer is 3.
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

// Keeps byNewest_ ordered by each key's latest time, which forgetBefore relies on. Moving the
// key's list node to the end leaves the iterator stored in its entry valid.
void AttemptLimit::count(const std::string& key, double now) {
  forgetBefore(now - window_);
  const auto [found, isNew] = times_.try_emplace(key);
  Times& times = found->second;
  if (isNew) {
    // The list holds a pointer into the map, which stays good because a map's entries do not move
    // as others come and go.
    times.byNewest = byNewest_.insert(byNewest_.end(), &*found);
  } else {
    byNewest_.splice(byNewest_.end(), byNewest_, times.byNewest);
  }
  times.at.push_back(now);
  // Only the newest most_ times are kept, so a key that goes on trying takes no more memory.
  if (static_cast<int>(times.at.size()) > most_) times.at.erase(times.at.begin());
}

// The front key has the oldest latest time, so the walk stops at the first key still within the
// window. Each held key has at least one time, which back needs.
void AttemptLimit::forgetBefore(double time) {
  while (!byNewest_.empty() && byNewest_.front()->second.at.back() <= time)
    forget(times_.find(byNewest_.front()->first));
}

// The list's node goes first, as the iterator to it lives in the map entry that is erased next.
void AttemptLimit::forget(std::map<std::string, Times>::iterator key) {
  byNewest_.erase(key->second.byNewest);
  times_.erase(key);
}

// Room for an address whose network has used up the common limit; both the address and the network
// must still have some left.
bool NewAccountsBySource::isOwn(const std::string& address, const std::string& network, double now) {
  return ownByAddress_.allows(address, now) && ownByNetwork_.allows(network, now);
}

int NewAccountsBySource::madeBy(const std::string& network, double now) {
  return byNetwork_.counted(network, now) + ownByNetwork_.counted(network, now);
}

// The shared room is used first. Once it is spent, only a network that has made fewer than
// kFewPerNetwork accounts may draw on the part kept for such networks.
bool NewAccountsBySource::hasRoomFor(const std::string& network, double now) {
  if (shared_.allows({}, now)) return true;
  return madeBy(network, now) < kFewPerNetwork && keptForFew_.allows({}, now);
}

// Only asks; count must follow for an account that is made. The address's limit holds in every
// case, while the network's may be replaced by the address's own room.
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
  // Chooses between the limits in the same order as allows, so an account is charged to the room
  // that let it in.
  if (byNetwork_.allows(network, now)) {
    byNetwork_.count(network, now);
  } else {
    ownByAddress_.count(address, now);
    ownByNetwork_.count(network, now);
  }
  // Counted whichever of the network's limits was charged.
  byAddress_.count(address, now);
}

// Returns whether the network is in the account's line afterwards. A network has one place in a
// line, however often it asks.
bool StrangersLines::ask(Key account, Network network, double now, std::optional<double> firstAsked) {
  dropStale(now);
  auto line = lines_.find(account);
  if (line != lines_.end()) {
    for (const Entries::iterator entry : line->second.waiting) {
      if (entry->waiting.network != network) continue;
      // Asking again keeps the place in line and the first asking, and only puts off the time at
      // which the entry goes stale.
      entry->waiting.lastAsked = now;
      byAsked_.splice(byAsked_.end(), byAsked_, entry);
      return true;
    }
  }
  const std::size_t length = line == lines_.end() ? 0 : line->second.waiting.size();
  if (length >= kMostWaiting) return false;
  // When all the lines together are full, the last of the longest gives way, but only if that line
  // stays at least as long as this one becomes. With two waiting here, a longest line of 3 is left
  // alone and the newcomer is turned away; one of 4 gives up its last and both then hold 3.
  if (byAsked_.size() >= kMostInAll) {
    const auto longest = byLength_.begin();
    if (longest == byLength_.end() || longest->first <= length + 1) return false;
    // The line found here has at least two more entries than the asker's, so it is another line
    // and is not emptied, and the iterator to the asker's line stays valid.
    remove(lines_.find(longest->second)->second.waiting.back());
  }
  if (line == lines_.end()) {
    line = lines_.try_emplace(account).first;
  } else {
    // The ranking is keyed by length, so the old rank must go before the length changes and the
    // new one is made after.
    unrank(line);
  }
  // A network that was turned away earlier brings the time when it first asked then; any other
  // starts from now.
  line->second.waiting.push_back(
      byAsked_.insert(byAsked_.end(), Entry{line, {network, now, firstAsked.value_or(now)}}));
  rank(line);
  return true;
}

// Leaving a line that the network is not in does nothing.
void StrangersLines::leave(Key account, Network network) {
  const auto line = lines_.find(account);
  if (line == lines_.end()) return;
  const auto entry =
      std::ranges::find(line->second.waiting, network, [](const Entries::iterator& in) { return in->waiting.network; });
  if (entry != line->second.waiting.end()) remove(*entry);
}

// Copies the entries in the order in which they joined, stale ones included, so a reader must
// check the last asking itself.
std::vector<StrangersLines::Waiting> StrangersLines::of(Key account) const {
  std::vector<Waiting> waiting;
  if (const auto line = lines_.find(account); line != lines_.end()) {
    waiting.reserve(line->second.waiting.size());
    for (const Entries::iterator& entry : line->second.waiting) waiting.push_back(entry->waiting);
  }
  return waiting;
}

std::size_t StrangersLines::lengthOf(Key account) const {
  const auto line = lines_.find(account);
  return line == lines_.end() ? 0 : line->second.waiting.size();
}

// Each asking moves its entry to the end of byAsked_, so the stalest is in front and the loop
// stops at the first that is still fresh.
void StrangersLines::dropStale(double now) {
  while (!byAsked_.empty() && now - byAsked_.front().waiting.lastAsked > kWaitingLasts) remove(byAsked_.begin());
}

// The line is unranked while it still has its old length, and ranked again only if anyone is left.
// Its iterator is copied first, since the entry that holds it is erased on the way.
void StrangersLines::remove(Entries::iterator entry) {
  const Lines::iterator line = entry->line;
  unrank(line);
  std::erase(line->second.waiting, entry);
  byAsked_.erase(entry);
  if (line->second.waiting.empty()) {
    lines_.erase(line);
  } else {
    rank(line);
  }
}

void StrangersLines::rank(Lines::iterator line) { byLength_.emplace(line->second.waiting.size(), line->first); }

const PasswordGuard::Pace PasswordGuard::kUnguessed;

// The key is random and made anew for each guard, so keys of networks from one run mean nothing in
// another.
PasswordGuard::PasswordGuard() : networkKey_(kNetworkKeyBytes, '\0') {
  require(RAND_bytes(reinterpret_cast<unsigned char*>(networkKey_.data()), kNetworkKeyBytes) == 1,
          "cannot make the guard's key of networks");
}

// The key is the first bytes of a keyed digest of the name. It has a fixed size however long the
// name is, and two names that shared one would share their counts and their place in line.
PasswordGuard::Network PasswordGuard::keyOf(std::string_view name) const {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  require(HMAC(EVP_sha256(), networkKey_.data(), static_cast<int>(networkKey_.size()),
               reinterpret_cast<const unsigned char*>(name.data()), name.size(), digest.data(), &length) != nullptr,
          "cannot key a name");
  Network key = 0;
  std::memcpy(&key, digest.data(), sizeof key);
  return key;
}

// Made at the first need, so accounts that nobody guesses at carry no more than an empty pointer.
PasswordGuard::Guessed& PasswordGuard::guessedOf(Account& account) {
  if (!account.guessed) account.guessed = std::make_unique<Guessed>();
  return *account.guessed;
}

std::size_t PasswordGuard::accountsGuessed() const {
  return static_cast<std::size_t>(
      std::ranges::count_if(accounts_, [](const auto& entry) { return entry.second.guessed != nullptr; }));
}

// Brings the account's devices into memory if they are not there and marks them as just asked for.
// Null means that the account is not held and none of its devices are known.
PasswordGuard::Account* PasswordGuard::withDevices(const std::string& account) {
  auto found = accounts_.find(account);
  if (found == accounts_.end() || !found->second.devices) {
    std::vector<Device> read = readDevices(account);
    if (found == accounts_.end()) {
      // An unheld name without devices is not taken in, so asking about made-up names does not
      // fill the map. An account already held gets an empty list instead, which saves reading
      // again.
      if (read.empty()) return nullptr;
      found = accounts_.emplace(account, Account{}).first;
      // As of the guard's last time told, which holds no pace quieter than it is.
      if (accounts_.size() >= kMostAccountsHeld) makeRoom(std::max(lastSweep_, lastRoomMade_), account);
    }
    found->second.devices = std::make_unique<std::vector<Device>>(std::move(read));
    ++heldWithDevices_;
  }
  // The newest asked is never among those let go.
  found->second.lastAsked = ++asks_;
  // Over the limit, others' devices are let go but not this account's, whose pointer is about to
  // be returned.
  if (heldWithDevices_ > kMostAccountsHeldWithDevices) letGoOfDevices(found->second);
  return &found->second;
}

// For callers that are going to write: where withDevices finds nothing, the account is made with
// an empty list of devices.
PasswordGuard::Account& PasswordGuard::heldWithDevices(const std::string& account) {
  if (Account* held = withDevices(account)) return *held;
  Account& made = accounts_[account];
  made.devices = std::make_unique<std::vector<Device>>();
  made.lastAsked = ++asks_;
  ++heldWithDevices_;
  return made;
}

std::vector<PasswordGuard::Device> PasswordGuard::readDevices(const std::string& account) const {
  std::vector<Device> devices;
  // Without a reader set, each account starts with no known devices.
  if (read_) {
    for (const KnownDevice& kept : read_(account)) {
      devices.push_back({kept.seal, static_cast<double>(kept.lastUsed), kept.wrongInARow, kept.network, kept.address});
    }
  }
  return devices;
}

// Drops only device lists that can be read again, the longest unasked first. Accounts in changed_
// are passed over, as their changes would be lost, so more than the target can stay held.
void PasswordGuard::letGoOfDevices(const Account& asked) {
  std::vector<std::pair<std::uint64_t, Account*>> held;
  for (auto& [name, account] : accounts_) {
    if (account.devices && &account != &asked && !changed_.contains(name)) {
      held.emplace_back(account.lastAsked, &account);
    }
  }
  std::ranges::sort(held, {}, &std::pair<std::uint64_t, Account*>::first);
  // Goes down to three quarters, so the sorting is not repeated at each new account: were the most
  // 1000, 750 would stay.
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

// An empty network is answered first, because a device kept without one would otherwise match it.
bool PasswordGuard::isHomeOf(const std::string& account, const std::string& network) {
  if (network.empty()) return false;
  const Account* held = withDevices(account);
  return held && std::ranges::find(*held->devices, network, &Device::network) != held->devices->end();
}

bool PasswordGuard::isOwnersAddressOf(const std::string& account, const std::string& address) {
  if (address.empty()) return false;
  const Account* held = withDevices(account);
  return held && std::ranges::find(*held->devices, address, &Device::address) != held->devices->end();
}

// Connections with no wrong secret go before those with one, and the place decides only among
// equals: place 9 without a wrong secret comes before place 2 with one.
PasswordGuard::OwnersOrder PasswordGuard::orderOf(const ConnectionTries& connection, std::uint64_t place) {
  return {connection.wrongSecrets > 0, place};
}

// Without an asker, all who wait are counted, since there is no place to compare with.
int PasswordGuard::aheadAtOwnersAddress(const std::string& account, const ConnectionTries* asker, double now) const {
  const auto line = ownersLines_.find(account);
  if (line == ownersLines_.end()) return 0;
  const auto isWaiting = [&](const OwnersAsker& waiting) { return waiting.id != asker && waiting.isWaiting(now); };
  if (!asker) return static_cast<int>(std::ranges::count_if(line->second, isWaiting));
  // Its place: as it first asked in line, or as its check was posted; where it has neither, after all of them.
  std::uint64_t place = asker->checkedAtOwnersAddressAs.value_or(std::numeric_limits<std::uint64_t>::max());
  const auto in = std::ranges::find(line->second, asker, &OwnersAsker::id);
  if (in != line->second.end() && in->isWaiting(now)) place = std::min(place, in->place);
  const OwnersOrder order = orderOf(*asker, place);
  return static_cast<int>(std::ranges::count_if(line->second, [&](const OwnersAsker& waiting) {
    if (!isWaiting(waiting)) return false;
    // A connection that no longer exists cannot be locked and so holds nobody back.
    const std::shared_ptr<const ConnectionTries> theirs = waiting.connection.lock();
    return theirs && orderOf(*theirs, waiting.place) < order;
  }));
}

// Takes the connection out of the line and forgets its place, so when it asks again it joins
// behind those already waiting. A line left empty is erased.
void PasswordGuard::checkedAtOwnersAddress(const std::string& account, ConnectionTries& asker) {
  asker.checkedAtOwnersAddressAs.reset();
  if (asker.waitsAtOwnersAddressOf == account) asker.waitsAtOwnersAddressOf.clear();
  const auto line = ownersLines_.find(account);
  if (line == ownersLines_.end()) return;
  std::erase_if(line->second, [&asker](const OwnersAsker& waiting) { return waiting.id == &asker; });
  if (line->second.empty()) ownersLines_.erase(line);
}

void PasswordGuard::ended(ConnectionTries& connection) {
  if (connection.waitsAtOwnersAddressOf.empty()) return;
  // The name is copied, since the call clears the very string that it would otherwise refer to.
  checkedAtOwnersAddress(std::string(connection.waitsAtOwnersAddressOf), connection);
}

// True only while the homes' pace is not yet clear; after that, older counts by address no longer
// tell against it.
bool PasswordGuard::isGuessingAtHome(const std::string& account, const std::string& address, double now) const {
  const auto found = accounts_.find(account);
  if (found == accounts_.end() || !found->second.guessed || found->second.guessed->atHome.isClear(now)) return false;
  return wrongOf(found->second.guessed->wrongAtHomeBy, keyOf(address)) >= kWrongBeforeAwayFromHome;
}

int PasswordGuard::wrongOf(const WrongBy& by, Network key) {
  const auto found = std::ranges::find(by, key, &std::pair<Network, int>::first);
  return found == by.end() ? 0 : found->second;
}

// A new key in a full list takes the place of the one with the fewest wrong answers, so the most
// persistent stay counted. It starts from 1, whatever it may have had before it was dropped.
void PasswordGuard::countWrong(WrongBy& by, Network key, std::size_t most) {
  auto found = std::ranges::find(by, key, &std::pair<Network, int>::first);
  if (found == by.end()) {
    if (by.size() >= most) by.erase(std::ranges::min_element(by, {}, &std::pair<Network, int>::second));
    found = by.insert(by.end(), {key, 0});
  }
  ++found->second;
}

// Changes nothing. The homes and the strangers each have their own check under way, pace and line,
// so one side's guesses do not hold up the other's.
bool PasswordGuard::mayCheck(const std::string& account, const std::string& from, double now, bool isAtHome,
                             bool isOwnersAddress, const ConnectionTries* asker) const {
  const auto found = accounts_.find(account);
  // Its wrong answer could not be held but by letting go of one that holds a guesser back.
  if (isFull_ && found == accounts_.end()) return false;
  // The owner's own address goes first at the homes, one check at a time, at a pace of its own and in a line of its
  // own by connection: a guesser behind it makes the owner's next new device wait that pace's wait and the checks of
  // the connections that were waiting there before it came, never the neighbours' turns.
  if (isAtHome && isOwnersAddress) {
    // The three conditions are no check under way for this address, its pace's wait over, and
    // nobody ahead in its line.
    return underWay(ownersAddressKey(account)) == 0 &&
           (found == accounts_.end() || !found->second.guessed ||
            now >= found->second.guessed->atOwnersAddress.nextCheck) &&
           aheadAtOwnersAddress(account, asker, now) == 0;
  }
  if (underWay(isAtHome ? homeKey(account) : account) > 0) return false;
  if (found != accounts_.end() && now < (isAtHome ? atHomeOf(found->second) : strangersOf(found->second)).nextCheck) {
    return false;
  }
  return aheadOf(account, keyOf(from), now, isAtHome) == 0;
}

// Keeps only the fewest wrong answers among those turned away, and when such a one last asked.
// With 2 held, an asker with 3 changes nothing, one with 2 renews the time, and one with 1 takes
// over. A stale record gives way to anyone.
void PasswordGuard::Outside::asked(int theirs, double now) {
  if (!isWaiting(now) || theirs <= wrong) wrong = theirs;
  if (theirs == wrong) lastAsked = now;
}

// Index 0 is the strangers' list and index 1 the homes'. Without isMade the result is null until
// the lists exist.
PasswordGuard::Outsiders* PasswordGuard::earliestOf(Guessed& guessed, bool isAtHome, bool isMade) {
  if (!guessed.earliestOutside && isMade) guessed.earliestOutside = std::make_unique<std::array<Outsiders, 2>>();
  return guessed.earliestOutside ? &(*guessed.earliestOutside)[isAtHome] : nullptr;
}

// The pair of lists is freed once both are empty, so it costs memory only while someone turned
// away is remembered.
void PasswordGuard::forgetStaleOutside(Guessed& guessed, double now) {
  if (!guessed.earliestOutside) return;
  for (Outsiders& kept : *guessed.earliestOutside) {
    std::erase_if(kept, [now](const Outsider& outsider) { return now - outsider.lastAsked > kWaitingLasts; });
  }
  if (std::ranges::all_of(*guessed.earliestOutside, &Outsiders::empty)) guessed.earliestOutside.reset();
}

// Asking again renews an entry but keeps its first time. When the list is full, newcomers are not
// kept, so the earliest stay.
void PasswordGuard::keepOutside(Outsiders& earliest, Network network, double now) {
  std::erase_if(earliest, [now](const Outsider& outsider) { return now - outsider.lastAsked > kWaitingLasts; });
  if (const auto kept = std::ranges::find(earliest, network, &Outsider::network); kept != earliest.end()) {
    kept->lastAsked = now;
  } else if (earliest.size() < kEarliestOutside) {
    earliest.push_back({network, now, now});
  }
}

// Fewer wrong answers go first, and among equals the earlier first asking. For an asker with 1
// wrong, someone waiting with 0 is ahead, one with 1 is ahead if it asked earlier, and one with 3
// is not.
int PasswordGuard::aheadOf(const std::string& account, Network from, double now, bool isAtHome) const {
  const std::vector<StrangersLines::Waiting> line = lines_.of(lineOf(account, isAtHome));
  const auto found = accounts_.find(account);
  const Guessed* guessed = found == accounts_.end() ? nullptr : found->second.guessed.get();
  const auto wrongOfKey = [guessed, isAtHome](Network of) {
    return guessed ? wrongOf(isAtHome ? guessed->wrongAtHomeBy : guessed->wrongBy, of) : 0;
  };
  const int wrong = wrongOfKey(from);
  const auto at = std::ranges::find(line, from, &StrangersLines::Waiting::network);
  static const Outsiders kNone;
  const Outsiders& earliest = guessed && guessed->earliestOutside ? (*guessed->earliestOutside)[isAtHome] : kNone;
  const auto kept = std::ranges::find(earliest, from, &Outsider::network);
  // Among those alike, the one that first asked earliest goes first: a newcomer, or one that comes back once its place
  // has gone stale, goes behind those already waiting, in line or turned away from it and kept; one turned away and not
  // kept goes after all of them.
  const double first = at != line.end()         ? at->firstAsked
                       : kept != earliest.end() ? kept->firstAsked
                                                : std::numeric_limits<double>::infinity();
  int ahead = 0;
  for (auto waiting = line.begin(); waiting != line.end(); ++waiting) {
    // The asker itself does not count, nor do stale entries, which can still be in line as this
    // only reads.
    if (waiting == at || now - waiting->lastAsked > kWaitingLasts) continue;
    const int theirs = wrongOfKey(waiting->network);
    if (theirs != wrong) {
      ahead += theirs < wrong ? 1 : 0;
    } else {
      // With equal times the position in line decides, and an asker that is not in line comes
      // after those who are.
      const bool isBefore =
          waiting->firstAsked < first || (waiting->firstAsked == first && (at == line.end() || waiting < at));
      ahead += isBefore ? 1 : 0;
    }
  }
  // Notes whether someone kept already goes ahead for having fewer wrong answers, so that the
  // single record of those turned away is not counted on top of it.
  bool isFewerKept = false;
  for (const Outsider& outsider : earliest) {
    if (outsider.network == from || now - outsider.lastAsked > kWaitingLasts) continue;
    const int theirs = wrongOfKey(outsider.network);
    isFewerKept = isFewerKept || theirs < wrong;
    ahead += theirs < wrong || (theirs == wrong && outsider.firstAsked < first) ? 1 : 0;
  }
  // Those turned away and not kept, where none kept has answered wrong fewer times than it.
  if (guessed && !isFewerKept) {
    const Outside& outside = isAtHome ? guessed->outsideAtHome : guessed->outside;
    // Adds one at most, however many were turned away, since only the best of them is recorded.
    ahead += outside.isWaiting(now) && outside.wrong < wrong ? 1 : 0;
  }
  return ahead;
}

// Joins or renews a place in line and returns how many go first. Zero is not yet leave to check,
// as mayCheck also looks at the pace and at checks under way.
int PasswordGuard::waitInLine(const std::string& account, const std::string& from, double now, bool isAtHome,
                              bool isOwnersAddress, const std::shared_ptr<ConnectionTries>& asker) {
  if (isTimeToSweep(now)) sweep(now);
  // Making room walks and sorts the accounts, so while the guard is full it is tried here only
  // every kMakeRoomEvery.
  if (isFull_ && now - lastRoomMade_ >= kMakeRoomEvery) makeRoom(now, account);
  // The owner's own address waits in a line of its own, by connection: in the homes' line it would go before the
  // neighbours who have answered wrong, for turns that it never takes.
  if (isAtHome && isOwnersAddress) {
    if (!asker) return aheadAtOwnersAddress(account, nullptr, now);
    // In one account's line at a time: a connection that asks of another leaves the line that it was in.
    ConnectionTries& connection = *asker;
    if (!connection.waitsAtOwnersAddressOf.empty() && connection.waitsAtOwnersAddressOf != account) {
      checkedAtOwnersAddress(std::string(connection.waitsAtOwnersAddressOf), connection);
    }
    std::vector<OwnersAsker>& line = ownersLines_[account];
    // Stale askers go first, so they neither use up the line's limited places nor count as already
    // in it.
    std::erase_if(line, [now](const OwnersAsker& waiting) { return !waiting.isWaiting(now); });
    if (const auto in = std::ranges::find(line, asker.get(), &OwnersAsker::id); in != line.end()) {
      in->lastAsked = now;
    } else if (line.size() < kMostAtOwnersAddress) {
      line.push_back({asker, asker.get(), nextPlaceAtOwnersAddress(), now});
      connection.waitsAtOwnersAddressOf = account;
    }
    return aheadAtOwnersAddress(account, asker.get(), now);
  }
  const Network key = keyOf(from);
  const auto found = accounts_.find(account);
  Outsiders* earliest = nullptr;
  std::optional<double> firstAsked;
  if (found != accounts_.end() && found->second.guessed) {
    earliest = earliestOf(*found->second.guessed, isAtHome);
  }
  // A network turned away before and still fresh takes its first asking into the line, so it is
  // not put behind those who came later.
  if (earliest) {
    const auto kept = std::ranges::find(*earliest, key, &Outsider::network);
    if (kept != earliest->end() && now - kept->lastAsked <= kWaitingLasts) firstAsked = kept->firstAsked;
  }
  if (lines_.ask(lineOf(account, isAtHome), key, now, firstAsked)) {
    // In line, it keeps there when it first asked.
    if (earliest) std::erase_if(*earliest, [key](const Outsider& outsider) { return outsider.network == key; });
  } else {
    // Those turned away are remembered only for an account that has wrong answers on record;
    // otherwise nothing is made for them.
    if (found != accounts_.end() && found->second.guessed) {
      Guessed& guessed = *found->second.guessed;
      (isAtHome ? guessed.outsideAtHome : guessed.outside)
          .asked(wrongOf(isAtHome ? guessed.wrongAtHomeBy : guessed.wrongBy, key), now);
      // Here the lists are made if need be, so the pointer is not null, though earliest above may
      // be.
      keepOutside(*earliestOf(guessed, isAtHome, true), key, now);
    }
  }
  return aheadOf(account, key, now, isAtHome);
}

// Gives up the network's place whether the answer was right or wrong; to try again it has to ask
// anew.
void PasswordGuard::checked(const std::string& account, const std::string& from, bool isWrong, double now,
                            bool isAtHome) {
  if (isTimeToSweep(now)) sweep(now);
  const Network key = keyOf(from);
  lines_.leave(lineOf(account, isAtHome), key);
  lines_.dropStale(now);
  if (const auto held = accounts_.find(account); held != accounts_.end() && held->second.guessed) {
    if (Outsiders* earliest = earliestOf(*held->second.guessed, isAtHome)) {
      std::erase_if(*earliest, [key](const Outsider& outsider) { return outsider.network == key; });
    }
  }
  // The homes' wrong answers are counted by address with their pace's.
  if (isAtHome) return;
  const auto found = accounts_.find(account);
  // Judged by the strangers' last wrong answer, which wrong moves to the present, so old counts
  // are dropped here only if checked is called before wrong.
  if (found != accounts_.end() && found->second.guessed &&
      now - found->second.guessed->strangers.lastWrong > kForgetAfter) {
    forgetWrong(found->second.guessed->wrongBy);
  }
  if (!isWrong) return;
  countWrongOf(account, guessedOf(accounts_[account]).wrongBy, key, kMostWaiting, now);
}

// Clear needs both no check under way and a quiet pace; an account that is not held has no pace
// against it.
bool PasswordGuard::isClear(const std::string& account, double now, bool isAtHome) const {
  const auto found = accounts_.find(account);
  return underWay(isAtHome ? homeKey(account) : account) == 0 &&
         (found == accounts_.end() || (isAtHome ? atHomeOf(found->second) : strangersOf(found->second)).isClear(now));
}

// The first kFreeWrongAnswers cost no wait, and each further one doubles it up to kLongestWait.
// Were 3 free and the first wait 10 seconds, the fourth would give 10, the fifth 20 and the sixth
// 40. The exponent stops at 30, and after kForgetAfter without a wrong answer the count starts
// over.
void PasswordGuard::Pace::wrongAt(double now) {
  if (now - lastWrong > kForgetAfter) wrong = 0;
  lastWrong = now;
  const int beyondFree = ++wrong - kFreeWrongAnswers;
  if (beyondFree > 0) nextCheck = now + std::min(kLongestWait, kFirstWait * std::exp2(std::min(beyondFree - 1, 30)));
}

// An empty atHomeFrom means that the answer came from a stranger. A known device is counted on its
// own and leaves the paces alone, so its owner's slips do not slow others.
void PasswordGuard::wrong(const std::string& account, const std::string& device, double now,
                          const std::string& atHomeFrom, bool isOwnersAddress) {
  if (isTimeToSweep(now)) sweep(now);
  Account& guessed = heldWithDevices(account);
  std::vector<Device>& devices = *guessed.devices;
  if (const auto known = std::ranges::find(devices, device, &Device::id); !device.empty() && known != devices.end()) {
    // Checked on its owner's side all the same: the account has just been tried, as much as by a right password.
    guessed.lastLogin = now;
    // After too many in a row the device is no longer known, and its next wrong answer counts at
    // the paces like anyone's.
    if (++known->wrongInARow >= kWrongBeforeDistrust) devices.erase(known);
    changed_.insert(account);
    return;
  }
  Guessed& paces = guessedOf(guessed);
  if (atHomeFrom.empty()) {
    paces.strangers.wrongAt(now);
  } else if (isOwnersAddress) {
    // Counted at the homes' pace too, so that what its guesser tries holds the neighbours back as theirs does; but not
    // by address, as that would send the owner's address to the back of the homes' line.
    paces.atOwnersAddress.wrongAt(now);
    paces.atHome.wrongAt(now);
  } else {
    // Asked before the pace takes this answer, which can end its being clear; counts by address
    // from an earlier spell must not add to a new one.
    if (paces.atHome.isClear(now)) forgetWrong(paces.wrongAtHomeBy);
    countWrongOf(account, paces.wrongAtHomeBy, keyOf(atHomeFrom), kMostAddressesAtHome, now);
    paces.atHome.wrongAt(now);
  }
  // The account is named as the one to keep, so the answer just recorded is not itself let go.
  makeRoom(now, account);
}

// Makes the device known or renews it, and ends its run of wrong answers. An empty network or
// address leaves what was known before.
void PasswordGuard::right(const std::string& account, const std::string& device, double now, const std::string& network,
                          const std::string& address) {
  if (device.empty()) return;
  if (isTimeToSweep(now)) sweep(now);
  std::vector<Device>& devices = *heldWithDevices(account).devices;
  auto known = std::ranges::find(devices, device, &Device::id);
  if (known == devices.end()) {
    // The device used longest ago gives way, so an account holds no more than kDevicesPerAccount.
    if (devices.size() >= kDevicesPerAccount) devices.erase(std::ranges::min_element(devices, {}, &Device::lastUsed));
    known = devices.insert(devices.end(), Device{device});
  }
  known->lastUsed = now;
  known->wrongInARow = 0;
  if (!network.empty()) known->network = network;
  if (!address.empty()) known->address = address;
  // Until takeChanged hands it over, this mark keeps the account and its devices from being let
  // go.
  changed_.insert(account);
}

std::vector<KnownDevice> PasswordGuard::devicesOf(const std::string& account) {
  std::vector<KnownDevice> known;
  if (const Account* held = withDevices(account)) {
    for (const Device& device : *held->devices) {
      known.push_back(
          {account, device.id, static_cast<int>(device.lastUsed), device.wrongInARow, device.network, device.address});
    }
  }
  return known;
}

void PasswordGuard::loggedIn(const std::string& account, double now) {
  if (isTimeToSweep(now)) sweep(now);
  const auto found = accounts_.find(account);
  if (found != accounts_.end()) {
    found->second.lastLogin = now;
    return;
  }
  // Where none may make way, the login is not held: it only orders the account's later checks.
  if (!makeRoom(now, account)) return;
  accounts_[account].lastLogin = now;
}

// The latest of the held login and the last use of each device. With a login at 500 and devices
// used at 300 and 800, it is 800; with neither, it is nothing.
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
  // The set is emptied as it is read, so from here on these accounts can be let go, and the caller
  // has the only record of which ones changed.
  for (const std::string& name : std::exchange(changed_, {})) {
    const auto found = accounts_.find(name);
    if (found == accounts_.end() || !found->second.devices) continue;
    // An account whose last device was dropped still gets an entry, with an empty list, which
    // tells the caller that none is left.
    std::vector<KnownDevice>& devices = changed.emplace_back(name, std::vector<KnownDevice>{}).second;
    for (const Device& device : *found->second.devices) {
      devices.push_back(
          {name, device.id, static_cast<int>(device.lastUsed), device.wrongInARow, device.network, device.address});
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
  lines_.dropStale(now);
  // Erasing returns the next line, so the loop steps forward by itself only past a line that
  // stays.
  for (auto line = ownersLines_.begin(); line != ownersLines_.end();) {
    std::erase_if(line->second, [now](const OwnersAsker& waiting) { return !waiting.isWaiting(now); });
    line = line->second.empty() ? ownersLines_.erase(line) : std::next(line);
  }
  for (auto entry = accounts_.begin(); entry != accounts_.end();) {
    Account& account = entry->second;
    const bool isGuessQuiet = strangersOf(account).isQuiet(now) && atHomeOf(account).isQuiet(now);
    const std::optional<double>& login = account.lastLogin;
    // Unwritten changes keep an account here, as do a recent login and guesses that are not yet
    // quiet.
    const bool isQuiet = !changed_.contains(entry->first) && isGuessQuiet && (!login || now - *login > kForgetAfter);
    // What the guesses left goes with their quiet spell, though a login keeps the account.
    if (isGuessQuiet) forgetGuessed(account);
    if (account.guessed) forgetStaleOutside(*account.guessed, now);
    entry = isQuiet ? forgetAccount(entry) : std::next(entry);
  }
  // Set from what is left, so the cost of a sweep grows with the map: 3000 accounts left give
  // 6000, unless kLeastSwept is more.
  sweepAt_ = std::max(kLeastSwept, 2 * accounts_.size());
  makeRoom(now, "");
}

// Erase accounts through here, so that wrongHeld_ and heldWithDevices_ go down with them. Returns
// the entry after the erased one, for loops that walk the map.
std::map<std::string, PasswordGuard::Account>::iterator PasswordGuard::forgetAccount(
    std::map<std::string, Account>::iterator entry) {
  forgetGuessed(entry->second);
  if (entry->second.devices) --heldWithDevices_;
  return accounts_.erase(entry);
}

// Takes the entries off the total before they go. A new empty list is assigned because clearing
// would keep the old one's memory.
void PasswordGuard::forgetWrong(WrongBy& by) {
  wrongHeld_ -= by.size();
  by = WrongBy{};
}

void PasswordGuard::forgetGuessed(Account& account) {
  if (!account.guessed) return;
  forgetWrong(account.guessed->wrongBy);
  forgetWrong(account.guessed->wrongAtHomeBy);
  account.guessed.reset();
}

// Keeps wrongHeld_ equal to the entries in all the lists, so wrong answers by key must be counted
// through here.
void PasswordGuard::countWrongOf(const std::string& account, WrongBy& by, Network key, std::size_t most, double now) {
  const bool isNew = std::ranges::find(by, key, &std::pair<Network, int>::first) == by.end();
  // When no room can be made, the list may not grow and the new key replaces one of its own. An
  // empty list may still take its first, since there is none to replace. Making room spares this
  // account, so the reference stays valid.
  if (isNew && wrongHeld_ >= kMostWrongHeld && !makeRoom(now, account) && !by.empty()) most = by.size();
  const std::size_t before = by.size();
  countWrong(by, key, most);
  wrongHeld_ += by.size() - before;
}

// An account with a wait still running must not be let go, as forgetting it would end the wait
// early.
bool PasswordGuard::holdsWait(const Account& account, double now) {
  return now < strangersOf(account).nextCheck || now < atHomeOf(account).nextCheck;
}

// Returns whether there is room, and keeps the same in isFull_, by which mayCheck turns away
// accounts that are not held. Both the number of accounts and the number of wrong answers can call
// for it.
bool PasswordGuard::makeRoom(double now, const std::string& keep) {
  lastRoomMade_ = now;
  const auto isOver = [this](std::size_t accounts, std::size_t wrong) {
    return accounts_.size() >= accounts || wrongHeld_ >= wrong;
  };
  if (!isOver(kMostAccountsHeld, kMostWrongHeld)) {
    isFull_ = false;
    return true;
  }
  struct MayGo {
    int wrong = 0;
    double last = 0;
    std::map<std::string, Account>::iterator entry;
  };
  std::vector<MayGo> mayGo;
  for (auto entry = accounts_.begin(); entry != accounts_.end(); ++entry) {
    const Account& account = entry->second;
    // Its devices' changes are the store's to take first, and a check under way answers into it.
    if (entry->first == keep || changed_.contains(entry->first) || holdsWait(account, now) ||
        underWay(entry->first) > 0 || underWay(homeKey(entry->first)) > 0) {
      continue;
    }
    const Pace& strangers = strangersOf(account);
    const Pace& atHome = atHomeOf(account);
    // A pace that is clear adds nothing to the account's weight, however many wrong answers it has
    // counted.
    mayGo.push_back({(strangers.isClear(now) ? 0 : strangers.wrong) + (atHome.isClear(now) ? 0 : atHome.wrong),
                     std::max({account.lastLogin.value_or(0.0), strangers.lastWrong, atHome.lastWrong}), entry});
  }
  // Accounts with the fewest standing wrong answers go first, and among equals the one quiet for
  // longest, so those guessed at most are the last to be forgotten.
  std::ranges::sort(mayGo, [](const MayGo& one, const MayGo& other) {
    return std::tie(one.wrong, one.last) < std::tie(other.wrong, other.last);
  });
  // Goes an eighth below the limits, so the next few accounts do not each start this again: were
  // the most 8000, it would go down to below 7000.
  const std::size_t accountsDown = kMostAccountsHeld * 7 / 8;
  const std::size_t wrongDown = kMostWrongHeld * 7 / 8;
  for (const MayGo& going : mayGo) {
    if (!isOver(accountsDown, wrongDown)) break;
    // Past the wrong answers' most alone, an account that holds none of them frees none.
    const Guessed* guessed = going.entry->second.guessed.get();
    const bool holdsWrong = guessed && (!guessed->wrongBy.empty() || !guessed->wrongAtHomeBy.empty());
    if (accounts_.size() < accountsDown && !holdsWrong) continue;
    forgetAccount(going.entry);
  }
  // Accounts that had to stay may leave it over the limit, and then the guard counts as full until
  // a later call finds room.
  isFull_ = isOver(kMostAccountsHeld, kMostWrongHeld);
  return !isFull_;
}

// An estimate of the accounts' memory from sizes and capacities, with a heading for each
// allocation. Device lists and the waiting lines are not in it.
std::size_t PasswordGuard::heldBytes() const {
  constexpr std::size_t kHeading = 16;
  constexpr std::size_t kShortName = 15;
  std::size_t bytes = 0;
  for (const auto& [name, account] : accounts_) {
    bytes += sizeof(std::pair<const std::string, Account>) + 4 * sizeof(void*) + kHeading;
    // A short name lies within the string itself and adds nothing; one with a capacity of 30 adds
    // 30, 1 and 16, which is 47 bytes.
    if (name.capacity() > kShortName) bytes += name.capacity() + 1 + kHeading;
    if (!account.guessed) continue;
    bytes += sizeof(Guessed) + kHeading;
    for (const WrongBy* by : {&account.guessed->wrongBy, &account.guessed->wrongAtHomeBy}) {
      if (by->capacity() > 0) bytes += by->capacity() * sizeof(WrongBy::value_type) + kHeading;
    }
    if (const auto& earliest = account.guessed->earliestOutside) {
      bytes += sizeof(*earliest) + kHeading;
      for (const Outsiders& kept : *earliest) {
        if (kept.capacity() > 0) bytes += kept.capacity() * sizeof(Outsider) + kHeading;
      }
    }
  }
  return bytes;
}

}  // namespace stockade::server
