#include "tools/bench/honest_holdings.h"

#include <fmt/format.h>

#include "platform/storage/files.h"
#include "server/game/exchange.h"
#include "server/player/player.h"
#include "server/store/clan_store.h"
#include "server/store/friend_store.h"
#include "server/store/store.h"

namespace stockade::bench {
namespace {

std::filesystem::path photoOf(const std::filesystem::path& home, int playerId) {
  return home / "photo" / fmt::format("AndroidPlayerImage_1_{}_big.jpg", playerId);
}

// Names joined as a list.
class Names {
 public:
  void add(bool isNamed, const char* name) {
    if (isNamed) text_ += fmt::format("{}{}", text_.empty() ? "" : ", ", name);
  }
  std::string text() && { return std::move(text_); }

 private:
  std::string text_;
};

}  // namespace

std::string HonestHoldings::differencesFrom(const HonestHoldings& other) const {
  Names differing;
  differing.add(purse != other.purse, "purse");
  differing.add(buildings != other.buildings, "village");
  differing.add(clan != other.clan, "clan");
  differing.add(clanMembers != other.clanMembers, "clan members");
  differing.add(friends != other.friends, "friends");
  differing.add(replays != other.replays, "replays");
  differing.add(photo != other.photo, "photo");
  return std::move(differing).text();
}

std::string HonestHoldings::lacking() const {
  Names lacked;
  lacked.add(buildings.empty(), "village");
  lacked.add(!clan, "clan");
  lacked.add(friends.empty(), "friends");
  lacked.add(replays.empty(), "replays");
  lacked.add(!photo, "photo");
  return std::move(lacked).text();
}

HonestHoldings holdingsOf(server::LocalServer& server, const std::filesystem::path& home, const std::string& account) {
  HonestHoldings held;
  const server::Player player = server.player(account);
  held.photo = readWholeFile(photoOf(home, player.id), 1 << 20);
  held.purse = player.purse;
  for (const server::Building& building : player.buildings) {
    held.buildings.emplace_back(building.id, building.rowId, building.x, building.y, static_cast<int>(building.state));
  }
  server.editWorld([&](server::Exchange& exchange) {
    server::ClanStore clans(exchange.store().database());
    held.clan = clans.clanOf(player.id);
    if (held.clan) held.clanMembers = clans.members(*held.clan);
    held.friends = server::FriendStore(exchange.store().database()).friendsOf(player.id);
    for (const server::LogKind kind : {server::LogKind::kAttack, server::LogKind::kDefence}) {
      for (const battleRecord& entry : exchange.store().log(player.id, kind)) {
        const std::optional<BattleReportReply> replay = exchange.store().replay(player.id, entry.time);
        held.replays.emplace_back(entry.time, replay ? encode(*replay).body : WireBytes{});
      }
    }
  });
  return held;
}

HonestHoldings holdingsInHome(const std::filesystem::path& home, const std::string& account) {
  server::LocalServer kept(server::ServerOptions::quick(home));
  return holdingsOf(kept, home, account);
}

std::string ShieldedVeteran::changesIn(const HonestHoldings& now) const {
  if (const std::string lacked = before.lacking(); !lacked.empty()) {
    return fmt::format("the honest veteran had no {} to keep", lacked);
  }
  const std::string changed = now.differencesFrom(before);
  return changed.empty() ? changed : fmt::format("the honest veteran's {} changed", changed);
}

std::string ShieldedVeteran::changesIn(const std::filesystem::path& home) const {
  return changesIn(holdingsInHome(home, account));
}

ShieldedVeteran addShieldedVeteran(server::LocalServer& made, const std::filesystem::path& home,
                                   const std::string& account, const std::string& password, const std::string& name) {
  ShieldedVeteran veteran{.account = account, .id = made.addAccount(account, password, server::Preset::kVeteran, name)};
  made.edit(account, [](server::Player& player) { player.shieldLeft = kShieldedFor; });
  // As the player's own upload leaves it.
  writeWholeFile(photoOf(home, veteran.id), fmt::format("{}'s own face", name));
  veteran.before = holdingsOf(made, home, account);
  return veteran;
}

}  // namespace stockade::bench
