// The clan members' open calls for troops, how many units each donor has given to each, and how many units each
// member has given and been given since joining the clan.
#pragma once

#include <optional>
#include <vector>

#include "server/store/database.h"

namespace stockade::server {

// Amounts are housing space.
struct TroopCallRecord {
  int requestId = 0;
  int playerId = 0;
  int clanId = 0;
  int present = 0;
  int asked = 0;
  int time = 0;

  bool operator==(const TroopCallRecord&) const = default;
};

// Units, since the member joined the clan.
struct DonationTally {
  int donated = 0;
  int received = 0;

  bool operator==(const DonationTally&) const = default;
};

// A view onto the store's database; it holds nothing itself.
class DonationStore {
 public:
  explicit DonationStore(Database& database) : database_(database) {}

  static void createTables(Database& database);

  // A player's new call takes the place of the old one. Returns its id, which no call has had before: the clients keep
  // what they gave to a call by its id.
  int open(TroopCallRecord call);
  std::optional<TroopCallRecord> call(int requestId);
  std::optional<TroopCallRecord> callOf(int playerId);
  // Oldest first.
  std::vector<TroopCallRecord> callsOf(int clanId);
  void save(const TroopCallRecord& call);
  // With its gifts.
  void close(int requestId);
  // The player's calls go when the player leaves the clan.
  void forget(int playerId);
  // And all of a clan's when it ends.
  void forgetClan(int clanId);

  int gifts(int requestId, int donorId);
  void addGift(int requestId, int donorId);

  // One unit given by the donor to the receiver.
  void tally(int donorId, int receiverId);
  DonationTally tallyOf(int playerId);
  // One who has been in a made-up clan since long before: what it gave and was given there, unless it has a tally.
  // The members of the made-up clans have theirs from the start.
  void keepMadeUpTally(int playerId);
  // A member who leaves the clan starts afresh in the next.
  void forgetTally(int playerId);

 private:
  Database& database_;
};

}  // namespace stockade::server
