// Limits on attempts that cost the server dear or may be guesses, such as logins with a wrong password.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/net/sources.h"
#include "server/store/known_devices.h"

namespace stockade::server {

struct ConnectionTries;

// Attempts under way by key: checks that are being worked out and have not been answered yet.
class UnderWay {
 public:
  void begin(const std::string& key) { ++counts_[key]; }
  void end(const std::string& key);
  int underWay(const std::string& key) const;

 private:
  std::map<std::string, int> counts_;
};

// At most so many attempts under one key in any window of so many seconds of the game's clock. A key is forgotten once
// its newest attempt lies a window back, so what the limit holds is that of the keys tried within the window.
class AttemptLimit : public UnderWay {
 public:
  AttemptLimit(int most, double windowSeconds) : most_(most), window_(windowSeconds) {}

  // Attempts under way count, so that many at once cannot all slip under the limit.
  bool allows(const std::string& key, double now) { return counted(key, now) < most_; }
  // Those within the window and those under way.
  int counted(const std::string& key, double now);
  void count(const std::string& key, double now);
  // Nothing counted and nothing under way: the key is not being guessed at.
  bool isClear(const std::string& key, double now) {
    return allows(key, now) && !times_.contains(key) && underWay(key) == 0;
  }
  // The keys held, as tests bound them.
  std::size_t keys() const { return times_.size(); }

 private:
  struct Times;
  using Kept = std::pair<const std::string, Times>;
  struct Times {
    std::vector<double> at;  // The oldest first, at most `most_` of them.
    std::list<Kept*>::iterator byNewest;
  };
  // Forgets the keys whose newest attempt was at the time or before it, the oldest first.
  void forgetBefore(double time);
  void forget(std::map<std::string, Times>::iterator key);

  int most_;
  double window_;
  std::map<std::string, Times> times_;
  std::list<Kept*> byNewest_;  // Each key of `times_`, by its newest attempt, the oldest first.
};

// The strangers in line for the accounts' checks, of all accounts together, in one book: at most kMostWaiting in one
// line and kMostInAll in all, whatever the accounts and networks that ask. A line and those in it are held by keyed
// hashes of their names, so that an entry is the same few bytes whatever the names: some 60 bytes an entry in long
// lines and 0.25 KiB at most, in lines of one, 1.9 MiB at the most. An entry goes once it has not asked within
// kWaitingLasts, the least lately asked first, as the book is next touched, so that what it holds is of the last
// quarter of a minute alone. Where the book is full, a newcomer takes the place of the newest of the longest line,
// where that holds more than the newcomer's would: so a crowd that fills it over many accounts keeps nobody out of a
// shorter line than its own.
class StrangersLines {
 public:
  // A line, or one in it, as the book keeps it: a keyed hash of its name.
  using Key = std::uint64_t;
  using Network = Key;
  struct Waiting {
    Network network = 0;
    double lastAsked = 0;
    double firstAsked = 0;  // Kept while it asks again within kWaitingLasts.
  };
  static constexpr std::size_t kMostWaiting = 64;
  static constexpr std::size_t kMostInAll = 8192;
  static constexpr double kWaitingLasts = 15;  // Seconds.

  StrangersLines() = default;
  // Its entries point into its own books.
  StrangersLines(const StrangersLines&) = delete;
  StrangersLines& operator=(const StrangersLines&) = delete;

  // Puts the network in the line, where it is not in it already, as it first asked, or marks it asked again: false
  // where the line has no room for it.
  bool ask(Key line, Network network, double now, std::optional<double> firstAsked = {});
  void leave(Key line, Network network);
  // Those in the line, as they came in; those that have not asked within kWaitingLasts may be among them.
  std::vector<Waiting> of(Key line) const;
  std::size_t lengthOf(Key line) const;
  void dropStale(double now);
  std::size_t held() const { return byAsked_.size(); }
  std::size_t lines() const { return lines_.size(); }

 private:
  struct Line;
  using Lines = std::map<Key, Line>;
  struct Entry {
    Lines::iterator line;
    Waiting waiting;
  };
  using Entries = std::list<Entry>;
  struct Line {
    std::vector<Entries::iterator> waiting;  // As they came.
  };
  // The longest first, and among those of one length by their keys.
  struct Longest {
    bool operator()(const std::pair<std::size_t, Key>& a, const std::pair<std::size_t, Key>& b) const {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    }
  };

  void remove(Entries::iterator entry);
  // Moves the line among the lengths: to be called before and after its length changes.
  void unrank(Lines::iterator line) { byLength_.erase({line->second.waiting.size(), line->first}); }
  void rank(Lines::iterator line);

  Lines lines_;
  Entries byAsked_;  // The least lately asked first.
  std::set<std::pair<std::size_t, Key>, Longest> byLength_;
};

// Guesses at the passwords of accounts. A password from a device that has logged in to the account before is the
// owner's side: it is never turned down for what strangers tried, and its check is urgent, ahead of the guesses. Anyone
// else is a stranger: after a few wrong answers from strangers each one makes the next stranger wait twice as long, up
// to kLongestWait, and only one stranger's check of an account is under way at a time, so that all guessers together
// get a few tries a minute. A stranger that comes while it may not be checked is told to wait and put in line, by its
// network, and the account's next stranger's check goes to the network that has waited longest, so that a player on a
// new device beside guessers of other networks waits for its turn and is never told that its right password is wrong:
// the guessers together still get no more tries, but a network of them that asks without pause takes no turn of
// another's, and a network whose strangers have answered the account wrong goes behind those that have answered it
// wrong fewer times, so that guessers who stay wait behind a player who comes. A network that stops asking leaves the
// line after kWaitingLasts; what its strangers answered wrong is kept while the account's wrong answers are. A stranger
// that finds no room in its line, where the line or the book is full, is weighed all the same: the account keeps the
// fewest wrong answers of those turned away within kWaitingLasts, and none in line that has answered wrong more often
// goes before them, so that a full book lets no guesser check out of turn; and it keeps the earliest few of them by
// when they first asked, so that none that came after one of them, or came back once its place had gone stale, and has
// answered wrong no less often goes before it, in line or out. A stranger from a network that one of the
// account's known devices last logged in from (a new phone at the owner's home) keeps a pace of its own, as the others
// do together, and a line of its own, by address, so that guessers of other networks, however many, keep it waiting
// for none of their turns. In the homes' line an address that
// has answered the account wrong fewer times goes first, and among those alike the one that first asked earliest, as in
// the other networks' line: so a new device there waits, once the wait that wrong answers made has run, for the turns
// of the neighbours alike that were already waiting as it came, and for none of those that come after it or come back
// once their places have gone stale, whatever their count and pace. A stranger from the address itself that one of
// the account's known devices last logged in from (a home behind one address, where a new phone of the owner's gets
// the address of the owner's other devices) goes before every neighbour in the homes' line and waits for no wait that
// their wrong answers made, nor for their check under way: it keeps a pace of its own, one check of its own under way
// at a time, and a line of its own by connection, whatever that address has answered, so that neighbours of the
// owner's network, however many, keep it waiting for none of their turns. Behind that address a guesser and the
// owner's new device look alike but for their answers and their pace, so a wrong answer there costs the connection
// that gave it its place, and the address's pace its wait, never the next to ask its turn: the connection that asked
// first and still asks at its client's pace has the address's next check, one checked goes behind all that wait there,
// and one that comes goes behind them too, so that a guesser that asks again and again on new connections takes no turn
// of a device that came before it, which waits what is left of that pace's wait, its client's next ask, and the checks
// of the connections that were already waiting as it came. Its wrong answers count at the homes' pace too, so that a
// guesser behind it holds the neighbours back as theirs do, though not by address, which would send the owner's address
// to the back of the homes' line. So all strangers together get three times a few tries a minute: those of other
// networks, those of the homes and those of the owner's own addresses, each kind at its pace. An address of the homes
// whose strangers have answered the account wrong kWrongBeforeAwayFromHome times is a guesser's, and its strangers wait
// from then on as those of other networks do, in their line and at their pace, so that a neighbour who guesses from the
// owner's own network spends no more of the homes' checks than that; the homes' pace still bounds what all of their
// addresses try. The checks go in turns by the source that they come from: the owner's waits behind its own source's
// and one at most of each other source's, and past so many in a minute (`ChecksByAccount`) behind its own source's
// urgent checks too. The store keeps every account's known devices; the guard holds those of the accounts lately asked
// about, at most kMostAccountsHeldWithDevices beside those changed since they were last handed to the store, and reads
// the others' from the store when a login needs them, so that what it holds does not grow with the accounts that ever
// logged in.
class PasswordGuard : public UnderWay {
 public:
  static constexpr int kFreeWrongAnswers = 3;
  static constexpr double kFirstWait = 1;     // Seconds.
  static constexpr double kLongestWait = 20;  // Seconds: three tries a minute.
  static constexpr double kForgetAfter = 15 * 60;
  static constexpr std::size_t kDevicesPerAccount = 8;
  // A known device that answers wrong so often in a row is known no longer.
  static constexpr int kWrongBeforeDistrust = 5;
  // Some 1.8 KiB each with as many devices as an account keeps, each with its network's seal.
  static constexpr std::size_t kMostAccountsHeldWithDevices = 1024;
  // A client that is told to wait asks again every 5 s.
  static constexpr double kWaitingLasts = StrangersLines::kWaitingLasts;
  // Sooner than this after a connection was told to wait, it asks again as no client of ours does, and each such ask
  // counts as one of its wrong passwords: told its place still, it has its connection ended within a few of them.
  static constexpr double kSoonestAskAgain = 4;  // Seconds.
  // Networks in line for one account's check; those past them are told how many wait, and keep their turn by when they
  // first asked, the earliest kEarliestOutside of them, as the line moves.
  static constexpr std::size_t kMostWaiting = StrangersLines::kMostWaiting;
  // Connections in line at the owner's own addresses of one account: as many as a full server has places.
  static constexpr std::size_t kMostAtOwnersAddress = 512;
  // So many wrong answers from one address of the account's homes make it a guesser's: an owner who mistypes once on a
  // new device keeps the homes' pace, and a neighbour who guesses spends no more of it than that.
  static constexpr int kWrongBeforeAwayFromHome = 2;
  // The addresses of the homes whose wrong answers are kept: all of an IPv4 network's, so that none of them comes back
  // as one that has never answered wrong.
  static constexpr std::size_t kMostAddressesAtHome = 256;
  // The accounts held at the most, and the wrong answers by network and address of all of them beside one of each
  // account's (see `countWrongOf`): past either, those
  // that tell least make way, the fewest wrong answers and the one tried longest ago first, never one whose paces hold
  // its strangers back, as letting go of it would hand them fresh tries; where none may make way, a stranger's check of
  // an account not held waits until one may (`makeRoom`).
  static constexpr std::size_t kMostAccountsHeld = 4096;
  static constexpr std::size_t kMostWrongHeld = 16384;

  PasswordGuard();

  // The devices that the store keeps for an account, as `takeChanged` last handed them over.
  using DeviceReader = std::function<std::vector<KnownDevice>(const std::string& account)>;
  void readDevicesBy(DeviceReader read) { read_ = std::move(read); }

  bool knows(const std::string& account, const std::string& device);
  // Whether the network, as `network` seals it for the account, is one that a device known to the account last logged
  // in from: its strangers are checked at the pace of the account's homes.
  bool isHomeOf(const std::string& account, const std::string& network);
  // Whether the address, as `address` seals it for the account, is one that a device known to the account last logged
  // in from: the owner's own home behind one address, where a new phone of the owner's comes from.
  bool isOwnersAddressOf(const std::string& account, const std::string& address);
  // Whether the address, of one of the account's homes, has answered the account wrong so often at the homes' pace that
  // its strangers wait with those of other networks.
  bool isGuessingAtHome(const std::string& account, const std::string& address, double now) const;
  // What a check of the account's password from its homes is under way as, apart from the other strangers'. The
  // account's name holds no zero byte.
  static std::string homeKey(const std::string& account) { return account + '\0'; }
  // And apart from those, what a check from the owner's own address that goes first at the homes is under way as: a
  // neighbour's check, waiting for its thread, keeps it waiting for none.
  static std::string ownersAddressKey(const std::string& account) { return homeKey(account) + '\1'; }
  // Whether a stranger's password from the network may be checked now: the account's wait is over, no stranger's check
  // of it is under way, and none still waiting for it goes before this one; from one of the account's homes, `from` is
  // the stranger's address, and the homes' wait, check under way and line are theirs. At the homes, from an address
  // that a known device last logged in from (`isOwnersAddress`) and that has not answered the account wrong there, it
  // goes before every neighbour in line and waits for no wait that their wrong answers made, nor for their check under
  // way: only for one of its own (`ownersAddressKey`).
  // There, `asker` is the connection that asks: the owner's own address keeps its line by connection (see
  // `waitInLine`), and one that is not in it goes after every connection that is.
  bool mayCheck(const std::string& account, const std::string& from, double now, bool isAtHome = false,
                bool isOwnersAddress = false, const ConnectionTries* asker = nullptr) const;
  // Puts the network, or the address at the homes, in line for the account's next stranger's check, where it is not in
  // line already, and keeps it there for kWaitingLasts more: how many of those waiting go before it.
  // At the owner's own address the line is of connections, as each first asked, at most kMostAtOwnersAddress: there
  // the owner's new device and a guesser look alike but for their answers and their pace, so a guesser that asks
  // again and again on new connections goes behind a device that came before it and asks at its client's pace, and
  // a connection that has been checked there goes behind all that wait as it asks again (`checkedAtOwnersAddress`).
  // One that has answered wrong, or asked sooner than our client asks, goes behind every one that has not, as it
  // next asks. A connection stays in it while it lasts and asks within kWaitingLasts, in one account's line at a
  // time, and leaves it as it ends (`ended`).
  int waitInLine(const std::string& account, const std::string& from, double now, bool isAtHome = false,
                 bool isOwnersAddress = false, const std::shared_ptr<ConnectionTries>& asker = {});
  // The check of the account from the network, or the address at the homes, has been answered, right or wrong: it
  // leaves the line, and asks again at its end.
  void checked(const std::string& account, const std::string& from, bool isWrong, double now, bool isAtHome = false);
  // No stranger has answered wrong of late, and none is being checked: of the account's homes, or of the rest.
  bool isClear(const std::string& account, double now, bool isAtHome = false) const;
  // The connection's check at the owner's own address has been answered: its place in that line goes with it.
  void checkedAtOwnersAddress(const std::string& account, ConnectionTries& asker);
  // A place at the owner's own address after every one handed out before it, however many come within a second.
  std::uint64_t nextPlaceAtOwnersAddress() { return ++placesAtOwnersAddress_; }
  // The connection has ended: it waits in no line any longer.
  void ended(ConnectionTries& connection);

  // `atHomeFrom` is the stranger's address where it was checked at the pace of the account's homes, and else empty;
  // `isOwnersAddress` where that is an owner's address (`isOwnersAddressOf`).
  void wrong(const std::string& account, const std::string& device, double now, const std::string& atHomeFrom = "",
             bool isOwnersAddress = false);
  // `network` and `address` are the sealed network and address that the device logs in from, which it then last logged
  // in from.
  void right(const std::string& account, const std::string& device, double now, const std::string& network = "",
             const std::string& address = "");

  // The account's known devices as they now stand.
  std::vector<KnownDevice> devicesOf(const std::string& account);
  // A right password, from any device or none.
  void loggedIn(const std::string& account, double now);
  // When the account last logged in, as far as the server knows: by this run's logins, or by its devices' last use;
  // a wrong password from a device that it knows counts as one, so that such guesses do not keep an older turn.
  std::optional<double> lastLoginOf(const std::string& account);
  // The accounts whose known devices have changed since the last call, each with its devices as they now stand, for
  // the store to keep in place of what it kept; none of them is let go before it has been handed over.
  std::vector<std::pair<std::string, std::vector<KnownDevice>>> takeChanged();
  // Of every account held.
  std::size_t devicesHeld() const;
  std::size_t accountsHeldWithDevices() const { return heldWithDevices_; }
  std::size_t accountsHeld() const { return accounts_.size(); }
  std::size_t wrongHeld() const { return wrongHeld_; }
  // What the accounts' entries take of the heap, by the sizes of what they allocate and the allocator's heading to
  // each, their devices apart, as tests bound it.
  std::size_t heldBytes() const;
  // The networks in line, of every account, as tests bound them.
  std::size_t waitingHeld() const { return lines_.held(); }
  std::size_t accountsGuessed() const;

 private:
  struct Device {
    std::string id;
    double lastUsed = 0;
    int wrongInARow = 0;
    std::string network;  // Sealed: the one that it last logged in from.
    std::string address;  // Likewise its address, as `KnownDevice::address` keeps it.
  };
  // The wrong answers of strangers of one kind and the wait that they make.
  struct Pace {
    int wrong = 0;  // Since the last quiet spell of kForgetAfter.
    double lastWrong = 0;
    double nextCheck = 0;

    bool isClear(double now) const { return wrong == 0 || now - lastWrong > kForgetAfter; }
    bool isQuiet(double now) const { return now - lastWrong > kForgetAfter && now >= nextCheck; }
    void wrongAt(double now);
  };
  using Network = StrangersLines::Network;
  // Wrong answers by the key of a network or an address, each as it first answered wrong.
  using WrongBy = std::vector<std::pair<Network, int>>;
  static int wrongOf(const WrongBy& by, Network key);
  // One more of the key's, where the one that has answered wrong the fewest times makes way once `most` are held: the
  // rest are the likelier guessers.
  static void countWrong(WrongBy& by, Network key, std::size_t most);
  // One turned away from a full line or book, by when it first asked, while it asks again within kWaitingLasts.
  struct Outsider {
    Network network = 0;
    double firstAsked = 0;
    double lastAsked = 0;
  };
  // The earliest of those turned away that an account keeps with their first asks: those that come after them, or come
  // back once their places have gone stale, go after them.
  static constexpr std::size_t kEarliestOutside = 8;
  using Outsiders = std::vector<Outsider>;
  // Keeps the network among the account's earliest turned away, where it is among them or there is room.
  static void keepOutside(Outsiders& earliest, Network network, double now);
  // The fewest wrong answers of the strangers turned away from a full line or book, as they last asked.
  struct Outside {
    int wrong = 0;
    double lastAsked = -std::numeric_limits<double>::infinity();

    bool isWaiting(double now) const { return now - lastAsked <= kWaitingLasts; }
    void asked(int theirs, double now);
  };
  // What strangers' wrong answers leave of an account, held only while a pace still counts them: most accounts held
  // are only logged in to, and hold none of it.
  struct Guessed {
    Pace strangers;  // Of other networks than its homes.
    Pace atHome;     // Of strangers from its homes, the owner's own addresses among them.
    // Of strangers from the addresses themselves that its known devices last logged in from, which go first at the
    // homes: a guesser there holds back the owner's next new device by this pace alone.
    Pace atOwnersAddress;
    // Strangers' wrong answers by network, kMostWaiting networks at most.
    WrongBy wrongBy;
    // The homes' strangers' wrong answers at the homes' pace by address, kMostAddressesAtHome at most, kept while the
    // homes' wrong answers are.
    WrongBy wrongAtHomeBy;
    Outside outside;
    Outside outsideAtHome;
    // Made only once a line or the book turns one of its strangers away.
    std::unique_ptr<std::array<Outsiders, 2>> earliestOutside;
  };
  // Those of the other networks, or of the homes.
  static Outsiders* earliestOf(Guessed& guessed, bool isAtHome, bool isMade = false);
  // Those that no longer ask, and what holds them where none is left, as the guard sweeps.
  static void forgetStaleOutside(Guessed& guessed, double now);
  struct Account {
    std::optional<double> lastLogin;
    std::unique_ptr<std::vector<Device>> devices;  // Null until read from the store, and once let go.
    std::uint64_t lastAsked = 0;                   // Of `asks_`, when its devices were last asked for.
    std::unique_ptr<Guessed> guessed;              // Null while no stranger's wrong answer counts.
  };
  static const Pace kUnguessed;

  // The key of a network, an address or a line, the same for one name as long as the guard lives, and hard to aim at
  // another's.
  Network keyOf(std::string_view name) const;
  StrangersLines::Key lineOf(const std::string& account, bool isAtHome) const {
    return keyOf(isAtHome ? homeKey(account) : account);
  }
  static const Pace& strangersOf(const Account& account) {
    return account.guessed ? account.guessed->strangers : kUnguessed;
  }
  static const Pace& atHomeOf(const Account& account) { return account.guessed ? account.guessed->atHome : kUnguessed; }
  static Guessed& guessedOf(Account& account);
  // One more wrong answer of the key's, counted among all that the accounts hold: past their most, and where no account
  // may make way, the one of the account's own that has answered wrong the fewest times makes way for it, so that an
  // account past the most holds one at the most.
  void countWrongOf(const std::string& account, WrongBy& by, Network key, std::size_t most, double now);
  void forgetWrong(WrongBy& by);
  void forgetGuessed(Account& account);
  // Whether a pace of the account holds its strangers back: its next check is still to come. To keep the book full of
  // such, a crowd must answer wrong every account of it again within the longest wait, faster than the server's cost
  // lets it hash; and one whose wait has run out goes after those of fewer wrong answers, so that a crowd gains back
  // the free tries of an account only by having as many answered wrong as often before it.
  static bool holdsWait(const Account& account, double now);
  // Where the accounts held or their wrong answers are at their most, lets go of those that may make way, down to
  // seven eighths of the most, and answers whether there is room for one more; `keep` is never let go.
  bool makeRoom(double now, const std::string& keep);
  std::map<std::string, Account>::iterator forgetAccount(std::map<std::string, Account>::iterator entry);

  // The account's entry with its devices read, made where the store knows devices of it; null where it knows none
  // and nothing else is held of it.
  Account* withDevices(const std::string& account);
  // The same, made where absent.
  Account& heldWithDevices(const std::string& account);
  std::vector<Device> readDevices(const std::string& account) const;
  // Down to three quarters of the most, the least lately asked about first, of those that the store keeps as held;
  // never the account just asked about, whose devices its caller is about to read, however many wait to be stored.
  void letGoOfDevices(const Account& asked);
  void sweep(double now);
  // How many of those still waiting for the account's check go before the network, or the address at the homes: those
  // in line by their wrong answers and then as they came, all of them alike where it is not in line, and those turned
  // away where they have answered wrong fewer times.
  int aheadOf(const std::string& account, Network from, double now, bool isAtHome) const;

  // Quiet accounts are swept out once a minute of the game's clock, and whenever those held have doubled since.
  static constexpr double kSweepEvery = 60;
  static constexpr std::size_t kLeastSwept = 4096;
  bool isTimeToSweep(double now) const { return now - lastSweep_ >= kSweepEvery || accounts_.size() >= sweepAt_; }

  std::map<std::string, Account> accounts_;
  std::size_t wrongHeld_ = 0;
  // Whether the book was full of accounts none of which may make way, when room was last made, and when that was.
  bool isFull_ = false;
  double lastRoomMade_ = -std::numeric_limits<double>::infinity();
  static constexpr double kMakeRoomEvery = 1;  // Seconds, while the book is full.
  double lastSweep_ = 0;
  std::size_t sweepAt_ = kLeastSwept;
  std::set<std::string> changed_;
  std::size_t heldWithDevices_ = 0;
  std::uint64_t asks_ = 0;
  DeviceReader read_;
  StrangersLines lines_;
  // A connection that waits at the owner's own addresses, while it lasts.
  struct OwnersAsker {
    std::weak_ptr<const ConnectionTries> connection;
    const ConnectionTries* id = nullptr;  // Named by it only while `connection` lasts.
    std::uint64_t place = 0;              // As it first asked (`nextPlaceAtOwnersAddress`).
    double lastAsked = 0;

    bool isWaiting(double now) const { return !connection.expired() && now - lastAsked <= kWaitingLasts; }
  };
  // Where a connection waits there: behind every one that has not been charged a wrong answer, if it has, and then by
  // its place.
  using OwnersOrder = std::pair<bool, std::uint64_t>;
  static OwnersOrder orderOf(const ConnectionTries& connection, std::uint64_t place);
  std::uint64_t placesAtOwnersAddress_ = 0;
  // By account, as they came.
  std::map<std::string, std::vector<OwnersAsker>> ownersLines_;
  // How many of those waiting at the owner's own address go before the connection: all of them where it waits not.
  int aheadAtOwnersAddress(const std::string& account, const ConnectionTries* asker, double now) const;
  std::string networkKey_;  // Random, of this run.
};

// What one connection has tried, which a new login on it does not wipe.
struct ConnectionTries {
  // The account and the sealed id of a device known to it that a login on this connection named, right or wrong: the
  // owner's side of that account, as long as the device stays known, for the answer to the security question too.
  std::string ownersAccount;
  std::string ownersDevice;
  int wrongSecrets = 0;
  // When a stranger's login on it was last told to wait at the client's pace, where one was.
  std::optional<double> toldToWaitAt;
  // Its place at an owner's own address as its check there was posted, until it is answered: it keeps it in that line,
  // before those that came while it was being worked out.
  std::optional<std::uint64_t> checkedAtOwnersAddressAs;
  // The account at whose owner's own address it waits, where it does.
  std::string waitsAtOwnersAddressOf;
  int quickAccounts = 0;
  int registrations = 0;
  int channelAccounts = 0;
};

// A password that was reset by the answer to the security question. The shared reset password stands for the account's
// password only as the old one of the change that follows, within kResetLasts, once, and from the connection that
// answered while that one lasts.
struct PendingReset {
  static constexpr double kResetLasts = 10 * 60;

  double until = 0;
  std::weak_ptr<ConnectionTries> asker;
};

// New accounts, quick and registered, by where they come from: an address may make half as many an hour as its
// network, so that one client shuts out neither its neighbours nor anyone else, and a crowd of every address of a
// network shuts out that network alone. Past what its network may, each address may still make a few of its own an
// hour, which the network's other addresses cannot spend: a crowd of many addresses of a network that has made all
// that the network may leaves each home beside it a player's few new accounts, and makes so many more itself only, a
// few of each of its addresses; of a network of more addresses than an IPv4 network's, no more than those make.
// All sources together share as many an hour as 25 networks' all, so that a crowd spread over networks without end
// makes no more accounts for the server to keep than a crowd of 25 does; past that, the hour keeps a player's few for
// each of as many networks as a full server has places, which only a network that has made no more than a few this
// hour may spend. So networks that spend the shared room shut out none of the rest: a crowd must come from more
// networks than it takes to hold every place before a newcomer of another finds no room. The limits keep the times of
// the accounts made within the hour, by the sources that made them: no more than the hour's bound, however many
// sources ask.
class NewAccountsBySource {
 public:
  static constexpr int kPerAddress = 200;
  static constexpr int kPerNetwork = 2 * kPerAddress;
  static constexpr int kOwnPerAddress = 4;
  static constexpr int kOwnPerNetwork = 256 * kOwnPerAddress;
  static constexpr int kShared = 25 * kPerNetwork;
  static constexpr int kFewPerNetwork = kOwnPerAddress;
  static constexpr int kKeptForFew = 512 * kFewPerNetwork;  // A full server's places at its default settings.
  static constexpr int kFromAll = kShared + kKeptForFew;
  static constexpr double kWindow = 60 * 60;  // Seconds.

  bool allows(const Source& source, double now);
  void count(const Source& source, double now);
  // Those that the source's network has made within the hour.
  int madeByNetwork(const Source& source, double now) { return madeBy(source.networkName(), now); }

 private:
  int madeBy(const std::string& network, double now);
  // Whether the address may make another of its own few.
  bool isOwn(const std::string& address, const std::string& network, double now);
  // Whether the hour has room for another of the network's: in the shared room, or in what is kept for the few.
  bool hasRoomFor(const std::string& network, double now);

  AttemptLimit byAddress_{kPerAddress, kWindow};
  AttemptLimit ownByAddress_{kOwnPerAddress, kWindow};
  AttemptLimit byNetwork_{kPerNetwork, kWindow};
  AttemptLimit ownByNetwork_{kOwnPerNetwork, kWindow};
  AttemptLimit shared_{kShared, kWindow};          // Under one key.
  AttemptLimit keptForFew_{kKeptForFew, kWindow};  // Likewise.
};

// What all connections together may try.
struct Limits {
  static constexpr int kWrongSecretsPerConnection = 5;
  static constexpr int kQuickAccountsPerConnection = 3;
  static constexpr int kRegistrationsPerConnection = 3;
  static constexpr int kChannelAccountsPerConnection = 3;

  PasswordGuard passwords;                // By account.
  AttemptLimit wrongAnswers{5, 60 * 60};  // To the security question, by account.
  NewAccountsBySource newAccounts;
  std::map<std::string, PendingReset> resets;  // By account.
};

}  // namespace stockade::server
