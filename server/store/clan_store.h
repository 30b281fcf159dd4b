// The clans of the world, who belongs to which, the invitations and pleas between them, and the clan news kept for
// players who were away when it happened.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/clan/clan_data.h"
#include "server/store/database.h"

namespace stockade::server {

inline constexpr int kClanCapacity = 20;
// The pleas and invitations that wait for one player, newest kept.
inline constexpr int kMostWaitingAsks = 50;

// What a packet kept for a player who is away stands for. A plea or an invitation that is sent again takes the place of
// the one that waits from the same sender in the same clan, and all of a clan's go when it ends.
struct HeldNews {
  enum Kind { kNotice = 0, kInvitation = 1, kPlea = 2 };
  Kind kind = kNotice;
  int clanId = 0;
  int senderId = 0;
};

struct ClanRecord {
  int id = 0;
  std::string name;
  int leaderId = 0;
  ClanSettings settings;

  bool operator==(const ClanRecord&) const = default;
};

// A view onto the store's database; it holds nothing itself.
class ClanStore {
 public:
  explicit ClanStore(Database& database) : database_(database) {}

  // Makes the tables if need be, and settles the made-up clans of the world once.
  static void createTables(Database& database);
  // Once the chat and the calls for troops have their tables: what a store from before kept of the clans that ended in
  // it goes, and their ids are not given again.
  static void forgetEndedClans(Database& database);

  std::optional<ClanRecord> clan(int id);
  // Names are unique regardless of the case of their Latin letters and of how their accents were typed (by their
  // canonical form). Of two that a store from before kept in two forms, the first.
  std::optional<int> clanNamed(std::string_view name);
  // By id.
  std::vector<ClanRecord> clans();
  // Those whose name holds the text, regardless of the case of its Latin letters, by id.
  std::vector<ClanRecord> search(std::string_view text, int most);
  // Gives it an id that no clan has had before, which it returns.
  int add(ClanRecord clan);
  void save(const ClanRecord& clan);
  // With its members, invitations, pleas, calls for troops, chat and the news kept about it.
  void erase(int clanId);

  // In the order in which they joined.
  std::vector<int> members(int clanId);
  // The members of every clan whose ids lie from the first up to, but not including, the end, by id: in one look,
  // where a clan at a time would take a look for each.
  std::vector<int> membersWithin(int first, int end);
  std::optional<int> clanOf(int playerId);
  // The clan that the player is a member of.
  std::optional<ClanRecord> clanOfMember(int playerId);
  void join(int playerId, int clanId, int time);
  // Its invitations and pleas go with it.
  void leave(int playerId);

  // An invitation goes from a clan to a player, a plea from a player to a clan.
  void invite(int playerId, int clanId);
  bool isInvited(int playerId, int clanId);
  void plead(int playerId, int clanId);
  bool hasPleaded(int playerId, int clanId);

  // Packets for a player who was not online, handed over on the next entry, oldest first.
  void hold(int playerId, const Packet& packet, HeldNews about);
  std::vector<Packet> takeHeld(int playerId);

 private:
  Database& database_;
};

}  // namespace stockade::server
