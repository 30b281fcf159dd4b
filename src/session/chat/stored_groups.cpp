/*
 * Keeps chat groups as numbered records in the key-value store, addressed from a base that can
 * move, so that dropping the oldest message costs one removal and one new number instead of a
 * rewrite of the later keys. Messages go in through storedForm and come back through readChatDB
 * and fromStoredForm, with one field list serving both directions. The base and the length are
 * read from the store again at each call, as nothing is cached here. Removals leave holes and do
 * not lower the length; reads step over the holes until resetGroupDB closes them up.
 */
#include "session/chat/stored_groups.h"

#include <string>
#include <utility>
#include <vector>

#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/text/file_names.h"
#include "foundation/text/text_tools.h"
#include "platform/storage/key_value_store.h"

namespace stockade::chat_groups {
namespace {

using serializable::Table;
using serializable::Value;

// The two overloads build the group's own settings and its message keys. With base 10, position 2
// of kWorld is kept under "tGlobalMsgBox12".
std::string keyOf(std::string_view group, std::string_view suffix) { return std::string(group) + std::string(suffix); }
std::string keyOf(std::string_view group, int position) { return std::string(group) + std::to_string(position); }

// Absent both when the key is missing and when its text gives no integer, so callers treat a
// spoilt number like one that was not stored.
std::optional<int> numberAt(const std::string& key) {
  const std::optional<std::string> stored = LocalStorage::localStorageGetItem(key);
  return stored ? toInteger(*stored) : std::nullopt;
}

std::optional<int> baseOf(std::string_view group) { return numberAt(keyOf(group, "Start")); }
std::optional<int> lengthOf(std::string_view group) { return numberAt(keyOf(group, "Len")); }

void setNumber(const std::string& key, int number) { LocalStorage::localStorageSetItem(key, std::to_string(number)); }

// Every field by its stored name, for both directions.
void eachField(auto& m, auto&& field) {
  // These names are the stored format. Under a changed name, records already in the store would
  // read back with that field missing.
  field("channel", m.channel);
  field("msgType", m.msgType);
  field("msgSubClass", m.msgSubClass);
  field("msgTime", m.msgTime);
  field("content", m.content);
  field("isSystem", m.isSystem);
  field("playerId", m.playerId);
  field("playerName", m.playerName);
  field("playerLevel", m.playerLevel);
  field("playerVipLevel", m.playerVipLevel);
  // The portrait is flattened into three entries of the message's own table.
  field("photoName", m.photo.photoName);
  field("photoIndex", m.photo.photoIndex);
  field("photoVersion", m.photo.photoVersion);
  field("isOnline", m.isOnline);
  field("clanId", m.clanId);
  field("clanName", m.clanName);
  field("clanIcon", m.clanIcon);
  field("position", m.position);
  field("playerCups", m.playerCups);
  field("isMutualFriend", m.isMutualFriend);
  field("friendValue", m.friendValue);
  field("isCanHelp", m.isCanHelp);
  field("isPrivate", m.isPrivate);
  field("realPlayerId", m.realPlayerId);
  field("realName", m.realName);
  field("privateObjName", m.privateObjName);
  field("requestId", m.requestId);
  field("presentAmount", m.presentAmount);
  field("requestAmount", m.requestAmount);
  field("donateCount", m.donateCount);
  field("myDonateCount", m.myDonateCount);
  field("delMark", m.delMark);
}

void readInto(const Value& stored, int& value) { value = stored.integer().value_or(0); }
// storedForm leaves out a flag that is not set, so a missing entry has to read as false.
void readInto(const Value& stored, bool& value) { value = stored.flag().value_or(false); }
void readInto(const Value& stored, std::string& value) { value = tools::validUtf8(stored.text().value_or("")); }
// An optional field keeps the difference between missing and 0, which the plain int overload
// loses.
void readInto(const Value& stored, std::optional<int>& value) { value = stored.integer(); }
void readInto(const Value& stored, std::optional<std::string>& value) {
  value = stored.text();
  if (value) value = tools::validUtf8(*value);
}

}  // namespace

Table storedForm(const chatData& message) {
  Table stored;
  eachField(message, [&stored]<class Field>(const char* name, const Field& value) {
    // A flag is kept only when set, so that the private copy of a message stores no isPrivate.
    if constexpr (std::is_same_v<Field, bool>) {
      if (value) stored.set(name, true);
    } else {
      stored.set(name, Value(value));
    }
  });
  // The voice stands outside eachField because it may be absent as a whole: its two entries are
  // written together or not at all.
  if (message.voice) {
    stored.set("voiceContent", message.voice->fileName);
    stored.set("voiceTimeSec", message.voice->seconds);
  }
  return stored;
}

chatData fromStoredForm(const Value& stored) {
  chatData message;
  eachField(message, [&stored](const char* name, auto& value) { readInto(stored[name], value); });
  const std::string voice = stored["voiceContent"].text().value_or("");
  // The name decides whether there is a voice. If it is refused, the seconds are ignored too,
  // while a missing length only reads as 0 seconds.
  if (isPlainFileName(voice)) message.voice = VoiceContent{voice, stored["voiceTimeSec"].integer().value_or(0)};
  return message;
}

// Takes the finished key with the base already added, unlike the functions below, which take a
// group and work out the key.
std::optional<Value> readChatDB(std::string_view key) {
  const std::optional<std::string> stored = LocalStorage::localStorageGetItem(key);
  if (!stored) return std::nullopt;
  Value value = serializable::unserialize_2(*stored);
  if (!value.isTable()) return std::nullopt;
  return value;
}

void writeChatDB(std::string_view group, int position, const chatData& message, bool withLength) {
  require(position > 0, "writeChatDB invalid _name:{}, _index:{}, _table:{}, _lenKey:{}", group, position,
          serializable::serialize_2(storedForm(message)), withLength ? std::string(group) + "Len" : "nil");
  // The first write to a group creates its base, and hasBase is true from then on.
  std::optional<int> base = baseOf(group);
  if (!base) {
    setNumber(keyOf(group, "Start"), 0);
    base = 0;
  }
  LocalStorage::localStorageSetItem(keyOf(group, *base + position), serializable::serialize_2(storedForm(message)));
  // The length is set, not raised: a write at position 3 with withLength makes 3 the length even
  // if it was 5, and readOneGroup then stops at 3.
  if (withLength) setNumber(keyOf(group, "Len"), position);
}

bool hasBase(std::string_view group) { return baseOf(group).has_value(); }

void removeFront(std::string_view group) {
  const std::optional<int> base = baseOf(group);
  if (!base) return;
  LocalStorage::localStorageRemoveItem(keyOf(group, *base + 1));
  // The length is left alone, so the window slides. With base 0 and length 50 the group covered
  // keys 1 to 50; now it covers 2 to 51, the former position 2 is position 1, and position 50 is
  // empty until it is written.
  setNumber(keyOf(group, "Start"), *base + 1);
}

void removeOneChatMsgFormDB(std::string_view group, int position, int playerId) {
  const std::optional<int> base = baseOf(group);
  if (!base) return;
  // Only a hole is left here. Closing it would shift the later messages away from the positions
  // that readOneGroup handed out for them.
  LocalStorage::localStorageRemoveItem(keyOf(group, *base + position));
  const int length = lengthOf(group).value_or(0);
  // The given position is already empty, so a hit in this loop is a further record of the same
  // player. Left in the store, it would return to the list at the next read.
  for (int p = 1; p <= length; ++p) {
    const std::optional<Value> stored = readChatDB(keyOf(group, *base + p));
    if (!stored || (*stored)["playerId"].integer() != playerId) continue;
    cclog("error {}--->playerId:{}, the remove idx:{}", group, playerId, p);
    LocalStorage::localStorageRemoveItem(keyOf(group, *base + p));
  }
}

void resetGroupDB(std::string_view group) {
  const std::optional<int> length = lengthOf(group);
  std::vector<std::string> kept;
  if (length) {
    const std::optional<int> base = baseOf(group);
    // A length without a base is a script error, because the keys of the records cannot be worked
    // out.
    require(base.has_value(), "resetGroupDB invalid startIndex, _name:{}, count:{}", group, *length);
    for (int p = 1; p <= *length; ++p) {
      const std::string key = keyOf(group, *base + p);
      // Records move as raw text, without being parsed, so one that readChatDB would refuse is
      // carried along as well.
      if (std::optional<std::string> stored = LocalStorage::localStorageGetItem(key)) {
        kept.push_back(std::move(*stored));
        LocalStorage::localStorageRemoveItem(key);
      }
    }
  }
  // Runs for a group without a length too, which leaves it with base 0 and length 0. For a group
  // with base 3 and length 4 whose key 5 is empty, keys 4, 6 and 7 become 1, 2 and 3, and the
  // length becomes 3.
  setNumber(keyOf(group, "Start"), 0);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    LocalStorage::localStorageSetItem(keyOf(group, static_cast<int>(i) + 1), kept[i]);
  }
  setNumber(keyOf(group, "Len"), static_cast<int>(kept.size()));
}

void cleanGroupDB(std::string_view group) {
  const std::optional<int> length = lengthOf(group);
  if (!length) return;
  const std::optional<int> base = baseOf(group);
  require(base.has_value(), "cleanGroupDB invalid startIndex, name:{}, count:{}", group, *length);
  for (int p = 1; p <= *length; ++p) LocalStorage::localStorageRemoveItem(keyOf(group, *base + p));
}

int readOneGroup(std::string_view group, ChatList& list, std::map<int, int>* positions, bool& isReadError) {
  const std::optional<int> length = lengthOf(group);
  if (isReadError || !length) return 0;
  const std::optional<int> base = baseOf(group);
  require(base.has_value(), "readOneGroup, invalid startIndex, name:{}, group:{}, count:{}", group, list.size(),
          *length);
  int read = 0;
  for (int p = 1; p <= *length; ++p) {
    const std::optional<Value> stored = readChatDB(keyOf(group, *base + p));
    // Holes and records that do not parse are neither listed nor counted, so the result can be
    // lower than the stored length.
    if (!stored) continue;
    auto message = std::make_shared<chatData>(fromStoredForm(*stored));
    ++read;
    if (positions) {
      // The map takes the stored position, not the place in the list. With positions 1 and 3
      // filled, the second message is listed next to the first but is mapped to 3, which is what
      // removeOneChatMsgFormDB needs.
      const auto [held, fresh] = positions->try_emplace(message->playerId, p);
      // In kSupport the first position stays and the flag is set, yet the loop goes on and the
      // message is still listed; it is later calls with that flag that read nothing. In the other
      // groups the later position replaces the earlier one.
      if (!fresh && group == kSupport) {
        cclog("read error:invalid same msg,playerId:{}, DBIdx:{}, i:{}", message->playerId, held->second, p);
        isReadError = true;
      } else {
        held->second = p;
      }
    }
    list.push_back(std::move(message));
  }
  return read;
}

}  // namespace stockade::chat_groups
