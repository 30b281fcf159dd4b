// One request and all that follows from it. It works on copies, and nothing of it is kept or sent unless it ends well.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/constants/economy.h"
#include "foundation/random.h"
#include "server/battle/refight.h"
#include "server/game/attempts.h"
#include "server/game/power_ranking.h"
#include "server/net/loopback_peers.h"
#include "server/options.h"
#include "server/player/records.h"
#include "server/refusal.h"
#include "server/store/secrets.h"
#include "server/store/store.h"

namespace stockade::server {

// What the server knows of one connection.
// The own hero as the client was last sent its village, from which that client counts the hero's rest.
struct ToldHero {
  int rowId = 0;
  int hp = 0;
};

struct Login {
  std::string account;                // Empty until a login has succeeded.
  int playerId = 0;                   // 0 until it has entered the game.
  std::map<int, int> toldProperties;  // Level, experience and hero, as the client last heard them.
  int toldPower = 0;
  int lastIdLoaded = 0;  // Objects with higher ids were bought after the client was last sent its village.
  // Until the village shows, when the client begins its count of the hero's rest.
  std::optional<ToldHero> toldHero;
  // What is not whole of the amounts paid and paid back since then, by resource, as the client keeps it.
  std::map<CostType, double> fractions;
  // The collector that the last request collected, if the last request was a collect.
  std::optional<int> collectedLast;
  // The real players that its searches offered lately, the oldest first, none of whom a search offers again.
  std::deque<int> opponentsShown;
  std::optional<int> channel;  // Named by the login: the server answers in that channel's words and by its tables.
  LoopbackEnds ends;           // Of the connection, by which the services know its uploads.
  // Shared by every copy, so that a refusal, which undoes the rest, does not undo what was tried.
  std::shared_ptr<ConnectionTries> tries = std::make_shared<ConnectionTries>();
};

// A packet for another player's connection. One told to many players, such as a chat line, is made once and shared
// by all of them, and goes on the wire as the same bytes to each.
struct Told {
  int playerId = 0;
  std::shared_ptr<const Packet> packet;
};

// What workers worked out ahead for one request, away from the loop, handed to that request alone.
struct WorkedOut {
  PreparedSecrets secrets;
  // The fight of the log that the request brings, or of the battle that its player leaves.
  std::optional<Refought> fought;
  // Why the log that the request brings was not read, which refuses it.
  std::optional<std::string> unreadLog;
};

// What outlasts a request.
struct World {
  explicit World(const ServerOptions& options);

  ServerOptions options;
  Store store;
  Random random;
  // Those that have been read. Their timers may have run further than in the store, where their ids are in `unsaved`.
  std::map<int, Player> players;
  std::set<int> unsaved;
  // Of the named players whose records are held, as the record held was last committed; the store keeps every named
  // player's beside its record.
  std::map<int, Summary> summaries;
  // The named players by power, as their records were last kept: the place by power that every entry asks for is
  // found in it, and not by weighing every player. Made at the first look, and followed at each commit since.
  std::optional<PowerRanking> powers;
  std::set<int> online;
  std::map<int, int> channels;  // Of the online players whose login named one.
  Limits limits;
  std::string deviceKey;  // Of the seals by which the known devices of accounts are kept.
  // Where a hash that was not worked out ahead takes its memory, if anywhere.
  HashScratch* hashScratch = nullptr;

  // Lets go of the players read that nobody is playing, written back first where their timers ran past the store, so
  // that what is held of them grows with those in play and not with every account that ever entered; one is read
  // again when next asked for, as it would be after a start, and its summary is the store's.
  // Returns how many were let go. Only between exchanges.
  int letGoOfIdlePlayers();
  // Writes what changed of the known devices, such as a count of wrong passwords that a refused exchange does not
  // keep, so that the guard may let them go and read them again as they were. Only between exchanges.
  void keepChangedDevices();
};

class Exchange {
 public:
  // Opens the transaction.
  Exchange(World& world, Login login, double now, WorkedOut worked = {});
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;
  // Rolls back, unless it was committed. Lets go of the records that it read of players who are not in play, as the
  // store keeps them, so that what one request reads, such as a page of a ranking, is not held past it.
  ~Exchange();

  Login& login() { return login_; }
  const ServerOptions& options() const { return world_.options; }
  Store& store() { return world_.store; }
  Random& random() { return world_.random; }
  Secrets& secrets() { return secrets_; }
  const std::optional<Refought>& refought() const { return refought_; }
  const std::optional<std::string>& unreadLog() const { return unreadLog_; }
  Limits& limits() { return world_.limits; }
  const std::string& deviceKey() const { return world_.deviceKey; }
  int now() const { return static_cast<int>(now_); }
  bool isOnline(int playerId) const { return world_.online.contains(playerId); }
  const std::set<int>& onlinePlayers() const { return world_.online; }
  // For a ticker that walks every online player: those that its walk has still to reach, in the order of their ids.
  // A walk reads each in place (`lookAt`) and lends only those it changes; once it has lent as many as a turn may
  // hold, it asks whether it may lend to the next, and where it may not, its turn ends there and the walk goes on
  // from that player in a turn of its own, so that what a walk holds at once does not grow with who is online.
  std::vector<int> onlineStillToWalk() const;
  bool mayLendTo(int playerId);
  // Where the walk goes on in the next turn, if it ends short of the last; the game gives it to the next turn's
  // exchange.
  std::optional<int> walkGoesOnFrom() const { return walkGoesOnFrom_; }
  void walkOnFrom(std::optional<int> playerId) { walkFrom_ = playerId; }
  static constexpr int kMostLentInATurn = 16;
  // The channel that an online player logged in with; to be put in force while a text for that player is made.
  std::optional<int> channelOf(int playerId) const;

  // Players come with their timers run up to now, and are saved if they change.
  Player& player();
  Player* findPlayer(int id);
  // A player as it was last saved, or as this exchange has changed it, without its timers run and never saved: for
  // the lists that rank or count every player, which an entry asks for, and which would otherwise copy and compare
  // every player at each entry.
  const Player* lookAt(int id);
  // A player as `findPlayer` would lend it, its timers run up to now, for a look that changes nothing: the one lent
  // where it is, else a copy made in `scratch`, and nothing held of it past the look, not even a record that was not
  // held before. Null for an id of no player.
  const Player* lookAtAsOfNow(int id, Player& scratch);
  // What the walks over every named player read of one, as `lookAt` would find it, without holding its record where
  // it was let go. Absent for an id of no player.
  std::optional<Summary> summaryAt(int id);
  // Of every named player, in the order of their ids, as summaryAt tells each.
  std::vector<std::pair<int, Summary>> namedSummaries();
  // The power of one that `lookAt` finds.
  int powerOf(int id);
  // Of the best named players, as this exchange has them (`PowerRanking`, every one of them below its told places): the
  // power of one, absent for anybody else, how many of them stand ahead of a standing, and how many are held.
  std::optional<int> namedPowerOf(int id);
  int namedAheadOf(const PowerStanding& standing);
  int namedCount();
  Player& addPlayer(Player player);

  void send(Packet packet) { answers_.push_back(std::move(packet)); }
  void send(const PacketRecord auto& record) { send(encode(record)); }
  // Tells the client its gems. For changes that it does not make itself.
  void sendGems();
  // Sends to another player's connection once the exchange has ended well, if that player is online by then.
  void tell(int playerId, Packet packet) { tell(playerId, std::make_shared<const Packet>(std::move(packet))); }
  void tell(int playerId, const PacketRecord auto& record) { tell(playerId, encode(record)); }
  // The same packet to each of many players.
  void tell(int playerId, std::shared_ptr<const Packet> packet) { told_.push_back({playerId, std::move(packet)}); }
  // For work outside the player's own requests, such as a store's payment: what it has sent so far goes to the
  // player's connection as told.
  void tellOwnAnswers();
  // What the exchange tells other players, once it has been committed.
  std::vector<Told> takeTold() { return std::move(told_); }

  // Once what it sends has gone, the connection ends.
  void endConnection() { endsConnection_ = true; }
  bool endsConnection() const { return endsConnection_; }

  // Returns what is to be sent.
  std::vector<Packet> commit();

 private:
  struct Loan {
    Player lent;
    Player working;
  };

  void announceExperience();
  void announcePower();
  void announceTasks();
  // The players as the store last kept them, whatever this exchange has lent.
  const Player* kept(int id);
  PowerRanking& ranking();

  World& world_;
  Login login_;
  double now_;
  Secrets secrets_;
  std::optional<Refought> refought_;
  std::optional<std::string> unreadLog_;
  std::map<int, Loan> loans_;
  std::vector<int> readFromStore_;
  std::vector<Packet> answers_;
  std::vector<Told> told_;
  bool endsConnection_ = false;
  std::optional<int> walkFrom_;
  std::optional<int> walkGoesOnFrom_;
};

}  // namespace stockade::server
