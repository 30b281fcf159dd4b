// The chat's groups in the player's store. A group G keeps its base under "GStart", how many positions after it are
// read under "GLen", and the message at position p (from 1) under "G" followed by base + p. Positions may be empty.
#pragma once

#include <map>
#include <optional>
#include <string_view>

#include "foundation/serializable.h"
#include "session/chat/chat_store.h"

namespace stockade::chat_groups {

inline constexpr std::string_view kClanOther = "tClanMsgBox";
inline constexpr std::string_view kSupport = "S2C_CLAN_REQUEST_SUPPORT";
inline constexpr std::string_view kJoin = "FLAG_INVITE_JOIN_CLAN_REQUIRE";
inline constexpr std::string_view kWorld = "tGlobalMsgBox";
inline constexpr std::string_view kPrivate = "tPrivateMsgBox";

serializable::Table storedForm(const chatData& message);
// Texts are held to valid UTF-8 and a voice to a plain file name, whoever wrote the file.
chatData fromStoredForm(const serializable::Value& stored);

// Any stored table, or absent when the key is missing or does not parse.
std::optional<serializable::Value> readChatDB(std::string_view key);

// With `withLength` the group's length becomes the position.
void writeChatDB(std::string_view group, int position, const chatData& message, bool withLength);
// The group's base key is there.
bool hasBase(std::string_view group);
// Drops position 1 and moves the base on by one.
void removeFront(std::string_view group);
// Drops that position, and any other record of the player that the group still holds.
void removeOneChatMsgFormDB(std::string_view group, int position, int playerId);
// Moves what is held to positions 1, 2, ... in its order, with base 0.
void resetGroupDB(std::string_view group);
// Drops every message; the base and the length stay.
void cleanGroupDB(std::string_view group);
// Appends the group's messages to the list and returns how many there were. A group read while `isReadError` is set
// reads nothing; a second call for troops of one player sets it.
int readOneGroup(std::string_view group, ChatList& list, std::map<int, int>* positions, bool& isReadError);

}  // namespace stockade::chat_groups
