// What the server keeps: accounts, players, the raids under way and the battle logs.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "server/player/player.h"
#include "server/player/raid.h"
#include "server/player/records.h"
#include "server/store/database.h"

namespace stockade::server {

struct Account {
  std::string name;
  std::string passwordHash;
  std::string email;
  std::string mobile;
  std::string question;
  std::string answerHash;
  int playerId = 0;  // 0 until it has a role.
};

enum class LogKind { kDefence, kAttack };

class Store {
 public:
  // The threads that parse the player records at the start, where the machine has the cores for them: with the one
  // that lays out the robots' villages meanwhile, the start holds four cores at most, as serving does.
  static constexpr unsigned kMostStartReaders = 3;

  // A database that fails its integrity check is a ScriptError that says what is wrong. Player records that cannot be
  // read are told to the log, and then kept as they are, for their keeper to mend.
  Store(const std::filesystem::path& home, bool waitsForDisk, unsigned startReaders = kMostStartReaders);

  Database& database() { return database_; }

  std::optional<Account> account(const std::string& name);
  void save(const Account& account);

  int nextPlayerId();
  // Absent for a damaged record too, which is then never written over. A record of a raid left in flight, as the
  // check at the start read it, is handed over once, unless it has been written since.
  std::optional<Player> player(int id);
  // The summary of a named record as it was last kept, which the store keeps beside each and a start makes afresh
  // from the records; absent for one with no name, or damaged.
  std::optional<Summary> summary(int id);
  // Of every named record, damaged ones left out, in the order of their ids.
  std::vector<std::pair<int, Summary>> namedSummaries();
  // Lets go of the records read at the start that nobody has asked for.
  void forgetReadAtStart() { heldAtStart_.clear(); }
  bool isDamaged(int playerId) const { return damaged_.contains(playerId); }
  // The player records that the start's check read, the damaged among them.
  std::size_t checkedAtStart() const { return checkedAtStart_; }
  std::optional<int> playerNamed(const std::string& name);
  // Damaged records left out.
  std::vector<int> namedPlayers();
  // Of those, the ones whose shield has ended by `now`, as their summaries tell it, without reading their records:
  // those that no unsettled raid names and whose owner no raid has turned away since `turnedAwaySince` are clear; the
  // others may be held by a raid, fought on the ladder, or free again, which only their raids can tell.
  struct Unshielded {
    std::vector<int> clear;
    std::vector<int> doubtful;
  };
  Unshielded namedUnshieldedAt(int now, int turnedAwaySince);
  std::vector<std::string> playerNames();
  // How many players show each photo, the default one under "".
  std::map<std::string, int> photosShown();
  void save(const Player& player);

  std::optional<Raid> raidOf(int attackerId);
  std::vector<int> raidingPlayers();
  // The raids on this player that began after `since` and are not settled.
  std::vector<Raid> raidsOn(int defenderId, int since);
  void save(const Raid& raid);
  void eraseRaidOf(int attackerId);
  // Who was raided by whom, and when, as far back as the rules look: what was given before `forgetBefore` goes.
  void noteRaidGiven(int attackerId, int defenderId, int time, int forgetBefore);
  std::set<int> raidedBy(int attackerId, int since);
  // Owners that a raid on their village has turned away at their entry, until they enter.
  void noteOwnerTurnedAway(int playerId, int time);
  bool isOwnerTurnedAway(int playerId, int since);
  void forgetOwnerTurnedAway(int playerId);

  // Oldest first, as the client lists them: its log screen shows the last at the top. In the two logs of one player
  // every entry has a time of its own.
  std::vector<battleRecord> log(int playerId, LogKind kind);
  std::optional<battleRecord> logEntry(int playerId, LogKind kind, int time);
  int newestLogTime(int playerId);
  // Adds the entry or replaces the one of its time. The oldest entries go, with their replays, past the newest
  // kLogLength of each kind.
  static constexpr int kLogLength = 20;
  void save(int playerId, LogKind kind, const battleRecord& entry);
  std::optional<BattleReportReply> replay(int playerId, int time);
  void saveReplay(int playerId, int time, const BattleReportReply& replay);
  // The replay of a battle for the rows of both its sides, at the same time, kept once: on the attacker's row, and
  // where that has gone on the defender's. When the row that holds it goes, the other's row takes it over.
  void saveReplay(int attackerId, int defenderId, int time, const BattleReportReply& replay);

 private:
  void checkIntegrity(const std::filesystem::path& file);
  void findDamagedPlayers(unsigned readers);
  void keyNames();
  void noteDamaged(int playerId, const std::string& why);

  Database database_;
  std::set<int> damaged_;
  std::size_t checkedAtStart_ = 0;
  // Parsing a record is most of what a start costs: the check parses each once, and writes the summaries of the named
  // from it. And the raids that a kill left in flight are settled before anybody is served, from the records of both
  // their sides, which the check keeps whole.
  std::map<int, Player> heldAtStart_;
};

}  // namespace stockade::server
