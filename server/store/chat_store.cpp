#include "server/store/chat_store.h"

namespace stockade::server {

void createChatTables(Database& database) {
  database.runScript(R"(
    CREATE TABLE IF NOT EXISTS chat_history (
      id INTEGER PRIMARY KEY AUTOINCREMENT, channel INTEGER, scope INTEGER, packet_id INTEGER, body BLOB);
    CREATE INDEX IF NOT EXISTS chat_history_scope ON chat_history (channel, scope, id);
  )");
}

void keepChat(Database& database, ChatScope scope, const Packet& packet) {
  database.run("INSERT INTO chat_history (channel, scope, packet_id, body) VALUES (?, ?, ?, ?)", scope.channel,
               scope.scope, static_cast<int>(packet.id), packet.body);
  database.run(
      "DELETE FROM chat_history WHERE channel = ? AND scope = ? AND id NOT IN "
      "(SELECT id FROM chat_history WHERE channel = ? AND scope = ? ORDER BY id DESC LIMIT ?)",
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

}  // namespace stockade::server
