// A damaged database or player record is said at start, and is never passed off as something else.
#include <gmock/gmock.h>

#include <fstream>

#include "foundation/time/clock.h"
#include "protocol/account/login_packets.h"
#include "protocol/battle/battle_start_packets.h"
#include "protocol/ranking/ranking_packets.h"
#include "server/game/exchange.h"
#include "server/local_server.h"
#include "server/store/database.h"
#include "server/store/store.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/foundation/temp_folder.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

using testing::HasSubstr;

class Damage : public testing::Test {
 protected:
  Damage() {
    LocalServer server(ServerOptions::quick(home.path()));
    annId = server.addAccount("annabel", "secret", Preset::kLate, "Ann");
    server.addAccount("bobby01", "secret", Preset::kLate, "Bob");
  }
  ServerOptions options() const { return ServerOptions::quick(home.path()); }

  // Ann's login is answered with the damage, and ends.
  void expectAnnRefused(LocalServer& server) {
    RawClient ann(server.port(), [&] { server.poll(); });
    ann.send(LoginRequest{"annabel", "secret"});
    const std::optional<KickoutPush> kick = ann.await<KickoutPush>();
    ASSERT_TRUE(kick);
    EXPECT_EQ(kick->flag, FLAG_RECORD_DAMAGED);
    EXPECT_TRUE(ann.isClosed());
  }

  CapturedLog log;
  VirtualClock clock;
  TempFolder home;
  int annId = 0;
};

TEST_F(Damage, ADamagedRecordIsToldAtStartAndAtLoginAndHarmsNoOtherPlayer) {
  Database(home / "server.db", false).run("UPDATE players SET state = '{\"level\": \"high\"' WHERE id = ?", annId);
  std::optional<LocalServer> running(options());
  LocalServer& server = *running;
  EXPECT_THAT(log.text(), HasSubstr(fmt::format("the record of player {} cannot be read", annId)));
  expectAnnRefused(server);

  // Bob's search passes Ann by, and her record stays as it was, for its keeper.
  RawClient bob(server.port(), [&] { server.poll(); });
  ASSERT_NE(bob.enter("bobby01"), 0);
  bob.send(MultiBattleRequest{});
  const std::optional<MultiBattleReply> found = bob.await<MultiBattleReply>();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->result, FLAG_REQUEST_BATTLE_SUCC);
  EXPECT_NE(found->battle.playerId, annId);
  running.reset();
  Database database(home / "server.db", false);
  Rows state = database.query("SELECT state FROM players WHERE id = ?", annId);
  ASSERT_TRUE(state.next());
  EXPECT_EQ(state.text(0), "{\"level\": \"high\"");
}

// Records that parse but lack what every request takes for granted, as a hand edit or an old bug leaves them.
TEST_F(Damage, ARecordThatLacksWhatTheRulesNeedIsRefusedAsADamagedOne) {
  const std::string untouched = [&] {
    Database database(home / "server.db", false);
    Rows rows = database.query("SELECT state FROM players WHERE id = ?", annId);
    rows.next();
    return rows.text(0);
  }();
  struct Flaw {
    const char* edit;
    const char* told;
  };
  for (const auto& [edit, told] : {
           Flaw{"json_set(state, '$.heroes', json('[]'))", "no hero of its own"},
           Flaw{"json_set(state, '$.heroes[0].rowId', 999999)", "hero row 999999"},
           Flaw{"json_set(state, '$.buildings[0].rowId', 999999)", "unknown row 999999"},
           Flaw{"json_set(state, '$.buildings', json('[]'))", "no town hall"},
           Flaw{"json_set(state, '$.troops', json('[[999, 4]]'))", "unit type 999"},
           Flaw{"json_set(state, '$.vipLevel', 77)", "privilege level 77"},
           Flaw{"json_set(state, '$.id', 424242)", "record of player 424242"},
       }) {
    SCOPED_TRACE(edit);
    const std::string update = fmt::format("UPDATE players SET state = {} WHERE id = ?", edit);
    Database(home / "server.db", false).run(update.c_str(), annId);
    {
      LocalServer server(options());
      EXPECT_THAT(log.text(), HasSubstr(fmt::format("the record of player {} cannot be read", annId)));
      EXPECT_THAT(log.text(), HasSubstr(told));

      // Everybody else plays on, and the rankings pass her by.
      RawClient bob(server.port(), [&] { server.poll(); });
      ASSERT_NE(bob.enter("bobby01"), 0);
      bob.send(SwordRankRequest{});
      const std::optional<SwordRankReply> ranking = bob.await<SwordRankReply>();
      ASSERT_TRUE(ranking);
      ASSERT_EQ(ranking->result, FLAG_GET_RANK_SUCC);
      EXPECT_FALSE(std::ranges::any_of(ranking->rows, [&](const RankedPlayer& row) { return row.playerId == annId; }));

      expectAnnRefused(server);
    }
    Database database(home / "server.db", false);
    database.run("UPDATE players SET state = ? WHERE id = ?", untouched, annId);
  }
}

// The start's check parses the records a batch at a time on several threads: each record is weighed as its own, in
// every batch, and the named ones are handed on to the world as they were read.
TEST_F(Damage, TheStartWeighsEveryRecordOfAManyBatchWorldAsItsOwn) {
  constexpr int kCopies = 1200;
  constexpr int kFirstCopy = 5000;
  const std::vector<int> damaged{kFirstCopy + 3, kFirstCopy + 600, kFirstCopy + 1111};
  {
    Database database(home / "server.db", false);
    database.run(
        "WITH RECURSIVE copies(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM copies WHERE n + 1 < ?) "
        "INSERT INTO players (id, name, state) "
        "SELECT ? + n, 'Copy' || n, json_set(state, '$.id', ? + n, '$.profile.name', 'Copy' || n) "
        "FROM copies, players WHERE players.id = ?",
        kCopies, kFirstCopy, kFirstCopy, annId);
    for (const int id : damaged) database.run("UPDATE players SET state = '{' WHERE id = ?", id);
  }
  LocalServer server(options());
  for (const int id : damaged) {
    EXPECT_THAT(log.text(), HasSubstr(fmt::format("the record of player {} cannot be read", id)));
  }
  const std::string said = log.text();
  int told = 0;
  for (std::size_t at = 0; (at = said.find("cannot be read", at)) != std::string::npos; ++at) ++told;
  EXPECT_EQ(told, std::ssize(damaged));
  server.editWorld([&](Exchange& exchange) {
    EXPECT_EQ(std::ssize(exchange.namedSummaries()), 2 + kCopies - std::ssize(damaged));
    for (const int id : {kFirstCopy, kFirstCopy + 512, kFirstCopy + kCopies - 1}) {
      const Player* copy = exchange.lookAt(id);
      ASSERT_NE(copy, nullptr) << id;
      EXPECT_EQ(copy->profile.name, fmt::format("Copy{}", id - kFirstCopy));
    }
  });
}

// A record that the start's check read, but that was written before anybody asked for it, is handed over as written.
TEST_F(Damage, ARecordWrittenSinceTheStartsCheckIsHandedOverAsWritten) {
  Player ann = LocalServer(options()).player("annabel");
  Store store(home.path(), false);
  ann.level += 3;
  store.save(ann);
  EXPECT_EQ(store.player(annId), ann);
  EXPECT_EQ(store.player(annId), ann) << "asked again, it is read from the database as it stands";
}

// The records of both sides of a raid that a kill left in flight are kept whole by the start's check, for the raid's
// settling: each is handed over once as it was stored, and one written since as written.
TEST_F(Damage, TheRecordsOfARaidLeftInFlightAreHandedOverAsStoredOrAsWrittenSince) {
  const auto [ann, bob] = [&] {
    LocalServer server(options());
    return std::pair{server.player("annabel"), server.player("bobby01")};
  }();
  Database(home / "server.db", false)
      .run("INSERT INTO raids (attacker, defender, start_time, is_settled, state) VALUES (?, ?, 0, 0, x'')", ann.id,
           bob.id);
  Store store(home.path(), false);
  EXPECT_EQ(store.player(ann.id), ann);
  EXPECT_EQ(store.player(ann.id), ann) << "asked again, it is read from the database as it stands";
  Player raided = bob;
  raided.level += 2;
  store.save(raided);
  EXPECT_EQ(store.player(bob.id), raided);
}

TEST_F(Damage, ADatabaseThatFailsItsCheckStopsTheStartAndSaysWhy) {
  std::fstream file(home / "server.db", std::ios::in | std::ios::out | std::ios::binary);
  constexpr std::streamoff kSecondPage = 4096;
  file.seekp(kSecondPage + 8);
  const std::string garbage(2000, '\x5A');
  file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  file.close();
  try {
    LocalServer server(options());
    FAIL() << "a damaged database opened";
  } catch (const ScriptError& error) {
    EXPECT_THAT(error.what(), HasSubstr("server.db is damaged"));
  }
}

}  // namespace
}  // namespace stockade::server
