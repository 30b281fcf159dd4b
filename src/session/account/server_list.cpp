#include "session/account/server_list.h"

#include <algorithm>
#include <cmath>

#include "foundation/diagnostics/log.h"
#include "foundation/listener.h"
#include "foundation/platform_facts.h"
#include "foundation/serializable.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "platform/services/version2.h"
#include "platform/settings.h"
#include "platform/storage/key_value_store.h"
#include "session/activities/activity_rewards.h"
#include "session/net/resmng.h"

namespace stockade {
namespace {

using ServerList = std::map<int, ServerEntry>;

constexpr std::string_view kStoredListKey = "global.g_server_list";
constexpr int kUsualPort = 80;
constexpr int kReviewServerId = 99;

// What no calendar can show counts as not given.
std::int64_t openingTime(std::optional<double> seconds) {
  constexpr double kFarFuture = 1e11;
  return seconds && std::abs(*seconds) < kFarFuture ? static_cast<std::int64_t>(*seconds) : 0;
}

// An id and a status are read as whole numbers, and one that is a number but not whole counts as no number. An id keys
// the list and is what the version service remembers of the chosen server, a whole number; a status is one of five
// codes, and between them there is none, nor a whole number for the panel's "err:%d" to print. So "4.5" as an id falls
// back to the entry's position, and "2.5" as a status to maintenance, as an unreadable status does.
ServerList parseList(const std::string& listText) {
  ServerList list;
  int position = 0;
  for (const std::string& entry : tools::split(listText, ";")) {
    ++position;
    const std::vector<std::string> fields = tools::split(entry, ",");
    if (fields.size() < 5) {
      cclog("server entry {} has too few fields", position);
      continue;
    }
    const std::vector<std::string> address = tools::split(fields[2], ":");
    const ServerEntry server{.id = toInteger(fields[0]).value_or(position),
                             .name = fields[1],
                             .ip = address[0],
                             .port = address.size() > 1 ? std::optional(address[1]) : std::nullopt,
                             .time = openingTime(toNumber(fields[3])),
                             .status = toInteger(fields[4]).value_or(SERVER_MAINTENANCE),
                             .prior = position};
    cclog("server {} is {} at {}", server.id, server.name, fields[2]);
    list[server.id] = server;
  }
  return list;
}

void storeList(const ServerList& list) {
  using serializable::Table;
  using serializable::Value;
  Table stored;
  for (const auto& [id, server] : list) {
    stored.set(id, Table{{"id", id},
                         {"name", server.name},
                         {"ip", server.ip},
                         {"port", server.port ? Value(*server.port) : Value(kUsualPort)},
                         {"time", server.time},
                         {"status", server.status},
                         {"prior", server.prior}});
  }
  preferences().set(kStoredListKey, serializable::serialize_2(stored));
}

ServerList storedList() {
  const serializable::Value stored = serializable::unserialize_2(preferences().get(kStoredListKey).value_or(""));
  ServerList list;
  for (const auto& [key, record] : stored.table()) {
    const std::optional<int> id = key.integer();
    if (!id || !record.isTable()) continue;
    list[*id] = {.id = *id,
                 .name = record["name"].text().value_or(""),
                 .ip = record["ip"].text().value_or(""),
                 .port = record["port"].text(),
                 .time = openingTime(record["time"].number()),
                 .status = record["status"].integer().value_or(SERVER_MAINTENANCE),
                 .prior = record["prior"].integer().value_or(0)};
  }
  return list;
}

void installList(ServerList list) {
  global::g_server_list = std::move(list);
  Listeners<ServerListListener>::notify(&ServerListListener::setServerList);
}

void initAuditServ() {
  installList({{kReviewServerId,
                {kReviewServerId, "审核服", settings().AUDIT_SERV_IP, std::to_string(settings().AUDIT_SERV_PORT),
                 gameClock().now(), SERVER_NEW, 1}}});
}

}  // namespace

int getStype() { return CUR_GAME_PLATFORM == 1 || g_is_android ? 1 : 2; }

void requestServerList(int serverType) {
  Version2::getVersionInstance().getservers(settings().VERSION_CHECK_GAMEID, settings().VERSION_CHECK_KEY,
                                            settings().GET_SERVERS_URL, serverType);
}

void verifyResource2() {
  requestServerList(getStype());
  if (!settings().g_hotfix) return;
  Version2::getVersionInstance().check(settings().VERSION_CHECK_GAMEID, settings().VERSION_CHECK_KEY,
                                       settings().VERSION_CHECK_URL, getStype());
}

void OnGetServer(bool success, const std::string& listText) {
  if (settings().g_isAuditServ) return initAuditServ();
  if (success && !listText.empty()) {
    installList(parseList(listText));
    storeList(global::g_server_list);
  }
  if (global::g_server_list.empty()) installList(storedList());
}

void OnGetDayRewardList(bool success, const std::string& rewardText) {
  cclog("day rewards: {}", rewardText);
  if (!success || rewardText.empty()) return;
  global::day_reward_list.clear();
  for (const std::string& entry : tools::split(rewardText, "|")) {
    const std::vector<std::string> fields = tools::split(entry, ",");
    const std::optional<int> day = toInteger(fields[0]);
    if (!day) continue;
    // Goods ids and counts are whole numbers too; a field that is none reads 0, the id of no goods and no count.
    GoodsList& rewards = global::day_reward_list[*day] = {};
    for (std::size_t count = 2; count < fields.size(); count += 2)
      rewards.push_back({toInteger(fields[count - 1]).value_or(0), toInteger(fields[count]).value_or(0)});
  }
}

std::vector<ServerEntry> serversInOrder() {
  std::vector<ServerEntry> servers;
  for (const auto& [id, server] : global::g_server_list) servers.push_back(server);
  std::ranges::stable_sort(servers, {}, &ServerEntry::prior);
  return servers;
}

void chooseServer(const ServerEntry& server) {
  Version2::getVersionInstance().update_last_server(server.id);
  resmng::closeGsWhenUp();
  // Nothing listens on port 0, so a port that is no number fails as any unreachable server does.
  resmng::setGsNetAddress(server.ip, server.port ? toInteger(*server.port).value_or(0) : kUsualPort);
}

void settleServerChoice() {
  if (Version2::getVersionInstance().get_last_server() == Version2::kNoServer) {
    if (!global::g_server_list.empty()) chooseServer(serversInOrder().front());
  } else if (const ServerEntry* remembered = lastChosenServer()) {
    chooseServer(*remembered);
  }
}

bool isChosenServerOpen() {
  const ServerEntry* server = lastChosenServer();
  return server && server->status != SERVER_MAINTENANCE;
}

}  // namespace stockade
