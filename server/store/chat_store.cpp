#include "server/store/chat_store.h"

#include <algorithm>
#include <optional>

#include "config/text.h"
#include "foundation/time/clock.h"
#include "protocol/chat/chat_packets.h"
#include "server/world/residents.h"

namespace stockade::server {
namespace {

constexpr int kSecondsBetweenWords = 60;

// A new world's chat is not silent: a few of the made-up residents have already spoken, one minute apart. Their words
// are kept as the server's edition has them, and each reader is told them in its own (residentWords).
void seedWorldChat(Database& database) {
  const std::vector<int> robots = clanRobots();
  if (robots.empty()) return;
  const auto now = static_cast<int>(gameClock().now());
  const std::vector<std::string>& firstWords = textList(kResidentsFirstWords);
  for (std::size_t turn = 0; turn < std::min(firstWords.size(), kFirstWorldChatLines); ++turn) {
    const int ago = static_cast<int>(kFirstWorldChatLines - turn) * kSecondsBetweenWords;
    const std::optional<ChatPush> said = residentSays(robots[turn * 3 % robots.size()], now - ago, firstWords[turn]);
    if (said) keepChat(database, {GLOBAL_CHAT, 0}, encode(*said));
  }
}

}  // namespace

void createChatTables(Database& database) {
  const bool made = database.query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'chat_history'").next();
  database.runScript(R"(
    CREATE TABLE IF NOT EXISTS chat_history (
      id INTEGER PRIMARY KEY AUTOINCREMENT, channel INTEGER, scope INTEGER, packet_id INTEGER, body BLOB);
    CREATE INDEX IF NOT EXISTS chat_history_scope ON chat_history (channel, scope, id);
  )");
  if (!made) seedWorldChat(database);
}

void keepChat(Database& database, ChatScope scope, const Packet& packet) {
  database.run("INSERT INTO chat_history (channel, scope, packet_id, body) VALUES (?, ?, ?, ?)", scope.channel,
               scope.scope, static_cast<int>(packet.id), packet.body);
  // Those older than the newest that are kept, found by the index from the newest down, as a line comes at a time.
  database.run(
      "DELETE FROM chat_history WHERE channel = ? AND scope = ? AND id <= "
      "(SELECT id FROM chat_history WHERE channel = ? AND scope = ? ORDER BY id DESC LIMIT 1 OFFSET ?)",
      scope.channel, scope.scope, scope.channel, scope.scope, kKeptChatMessages);
}

std::vector<Packet> chatHistory(Database& database, ChatScope scope) {
  Rows rows = database.query(
      "SELECT packet_id, body FROM (SELECT id, packet_id, body FROM chat_history WHERE channel = ? AND scope = ? "
      "ORDER BY id DESC LIMIT ?) ORDER BY id",
      scope.channel, scope.scope, kKeptChatMessages);
  std::vector<Packet> packets;
  while (rows.next()) packets.push_back({static_cast<PacketId>(rows.integer(0)), rows.bytes(1)});
  return packets;
}

void forgetChat(Database& database, ChatScope scope) {
  database.run("DELETE FROM chat_history WHERE channel = ? AND scope = ?", scope.channel, scope.scope);
}

}  // namespace stockade::server
