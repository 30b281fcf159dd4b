// What the server keeps: accounts, players, the raids under way and the battle logs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/battle/raid.h"
#include "server/player/player.h"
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
  Store(const std::filesystem::path& home, bool waitsForDisk);

  Database& database() { return database_; }

  std::optional<Account> account(const std::string& name);
  void save(const Account& account);

  int nextPlayerId();
  std::optional<Player> player(int id);
  std::optional<int> playerNamed(const std::string& name);
  std::vector<int> namedPlayers();
  void save(const Player& player);

  std::optional<Raid> raidOf(int attackerId);
  std::vector<int> raidingPlayers();
  // Whether a raid on this player that began after `time` is still being fought.
  bool isRaidedSince(int defenderId, int time);
  void save(const Raid& raid);
  void eraseRaidOf(int attackerId);

  // Newest first. In the two logs of one player every entry has a time of its own.
  std::vector<battleRecord> log(int playerId, LogKind kind);
  std::optional<battleRecord> logEntry(int playerId, LogKind kind, int time);
  int newestLogTime(int playerId);
  // Adds the entry or replaces the one of its time. The oldest entries go, with their replays.
  void save(int playerId, LogKind kind, const battleRecord& entry);
  std::optional<BattleReportReply> replay(int playerId, int time);
  void saveReplay(int playerId, int time, const BattleReportReply& replay);

 private:
  Database database_;
};

}  // namespace stockade::server
