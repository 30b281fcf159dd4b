// The newest messages of each chat channel, for players who come online later.
#pragma once

#include <cstddef>
#include <vector>

#include "protocol/packet.h"
#include "server/store/database.h"

namespace stockade::server {

// A scope within a channel: 0 for the world, the clan's id, or the player whom private messages are for.
struct ChatScope {
  int channel = 0;
  int scope = 0;
};

inline constexpr int kKeptChatMessages = 50;
// What the made-up residents have said in the world chat of a new server, before anybody came.
inline constexpr std::size_t kFirstWorldChatLines = 5;

void createChatTables(Database& database);
// Keeps the packet as it was told, and lets the oldest of its scope go.
void keepChat(Database& database, ChatScope scope, const Packet& packet);
// Oldest first.
std::vector<Packet> chatHistory(Database& database, ChatScope scope);
// All of a scope, as when its clan ends.
void forgetChat(Database& database, ChatScope scope);

}  // namespace stockade::server
