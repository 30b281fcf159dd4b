#include "tests/server/served_game.h"

#include <sys/socket.h>

#include <cerrno>

#include "logic/battle/headless_raid.h"
#include "platform/device/digest.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "session/account/account.h"
#include "session/account/login.h"
#include "session/battle/client_simulation.h"
#include "session/village/home.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

// Carries a login on by its answers: success asks for the role, a missing role is created and
// asked for again, and a found one is entered. Any other login result sends nothing.
struct LoadingScene : Listening<LoginListener> {
  void setGsLoginResult(int newResult, int) override {
    result = newResult;
    if (result == FLAG_LOGIN_SUCC) resmng::sendGsData(gamesvr::packGetGsRole());
  }
  void setGetRoleResult(const std::optional<GetRoleReply>& role) override {
    if (!role) {
      resmng::sendGsData(gamesvr::packGsCreateRole());
      return;
    }
    global::g_mainPlayer.setBasicRoleInfo(role->playerId, role->name, role->level, role->sex);
    resmng::sendGsData(gamesvr::packEnterGsGame(role->playerId));
  }
  void setCreateRoleResult(int, int) override { resmng::sendGsData(gamesvr::packGetGsRole()); }

  int result = -1;
};

}  // namespace

BattleSigner signerOf(const std::string& sign) {
  return {sign, settings().BATTLE_RESULT_VERIFY_KEY, settings().BATTLE_RESULT_EXTRA_CHECK_KEY, util::MD5String};
}

void ServedGame::write(RawClient& client, WireView bytes) {
  while (!bytes.empty()) {
    // The server reads in the poll below, so a send that blocked on a full buffer could wait
    // forever. MSG_DONTWAIT gives EAGAIN instead, and the rest is tried again after the poll.
    const ssize_t sent = ::send(client.descriptor(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(sent));
    } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
      return;
    }
    server->poll();
  }
}

ServedGame::~ServedGame() { EXPECT_THAT(server->takeRefusals(), testing::IsEmpty()); }

void ServedGame::restartServer() {
  resmng::closeGs();
  if (server) {
    EXPECT_THAT(server->takeRefusals(), testing::IsEmpty());
  }
  // The old server is destroyed before the new one opens the same folder, which is how accounts
  // outlive a restart.
  server.emplace(ServerOptions::quick(home.path()));
  resmng::setGsNetAddress("127.0.0.1", server->port());
  game.platform->mutableSettings().GET_REWARDLIST_URL = server->servicesUrl() + "/rewards";
}

int ServedGame::logIn(const std::string& account, const std::string& password) {
  // Has to live across the send, which settles before it returns. If no answer comes, the result
  // stays -1.
  LoadingScene loading;
  resmng::closeGs();
  send(gamesvr::packLoginGsData(account, password, ""));
  return loading.result;
}

void ServedGame::begin(Preset preset, const std::function<void(Player&)>& change) {
  server->addAccount("ann", "secret", preset, "Ann");
  server->edit("ann", change);
  ASSERT_EQ(logIn("ann"), FLAG_LOGIN_SUCC);
}

void ServedGame::settle() { server->settleWith(*game.platform.operator->(), clientSock::getGsInstance()); }

void ServedGame::expectRefused(const Packet& request) {
  SCOPED_TRACE(fmt::format("request {:#06x}", static_cast<int>(request.id)));
  const Player before = ann();
  send(request);
  EXPECT_EQ(server->takeRefusals().size(), 1u);
  EXPECT_TRUE(ann() == before);
}

BattleOutcome ServedGame::fightHandedOut(bool withWholeArmy) {
  const battleData battle = scenes.battle();
  std::vector<RaidDrop> drops;
  for (const auto& [type, entry] : battle.army) {
    // The frame follows the whole list and not the type: three troops of one type drop on frames
    // 0, 2 and 4, and the next type begins on 6.
    for (int i = 0; i < entry.count && withWholeArmy; ++i)
      drops.push_back({2 * static_cast<int>(drops.size()), type, {22, 0.5}});
  }
  if (!withWholeArmy) drops.push_back({0, battle.army.begin()->first, {0.5, 0.5}});
  const BattleOutcome outcome = HeadlessRaid(battle, drops, clientServices(nullptr).reports).run();
  settle();
  return outcome;
}

void ServedGame::comeHome() {
  gamesvr::requestOwnVillage();
  settle();
}

const objData& ServedGame::shown(int id) {
  for (const ObjDataPtr& object : global::homeData.buildingsData) {
    if (object->id == id) return *object;
  }
  fail("the village has no object {}", id);
}

const objData& ServedGame::shownOfType(int subType) {
  for (const ObjDataPtr& object : global::homeData.buildingsData) {
    if (config::buildings().at(object->buildingId).sub_type == subType) return *object;
  }
  fail("the village has nothing of sub type {}", subType);
}

// Anything but COST_GOLD is counted as elixir, so ask for those two only.
int ServedGame::shownAmount(CostType resource) {
  int amount = 0;
  for (const ObjDataPtr& object : global::homeData.buildingsData) {
    amount += resource == COST_GOLD ? object->gold_stored : object->elixir_stored;
  }
  return amount;
}

}  // namespace stockade::server
