/*
 * Checks JSON values as they are turned into numbers, flags, texts and points, and keeps track of
 * which members of a record were read. Fields holds one mark per member; take sets it, and
 * rejectUnread reports what is still unmarked, so it has to come after the last read.
 */
#include "config/reading/fields.h"

#include <cmath>
#include <limits>

#include "foundation/text/text_tools.h"

namespace stockade {

void decode(const Json& json, int& value) {
  const bool whole = json.kind == Json::Kind::Number && json.number == std::floor(json.number);
  // 3.0 passes and 3.5 does not. The limit applies to the absolute value, so the smallest int,
  // -2147483648, is refused too.
  if (!whole || std::abs(json.number) > std::numeric_limits<int>::max()) json.reject("a whole number");
  value = static_cast<int>(json.number);
}

void decode(const Json& json, double& value) {
  if (json.kind != Json::Kind::Number) json.reject("a number");
  value = json.number;
}

void decode(const Json& json, bool& value) {
  const bool numeric = json.kind == Json::Kind::Boolean || json.kind == Json::Kind::Number;
  // Booleans carry their value in `number` as well, so one test covers true, false, 1 and 0; a 2
  // is refused.
  if (!numeric || (json.number != 0 && json.number != 1)) json.reject("a flag");
  value = json.number != 0;
}

void decode(const Json& json, std::string& value) {
  if (json.kind != Json::Kind::Text) json.reject("a text");
  value = json.text;
}

void decode(const Json& json, Point& value) { Fields(json).need("x", value.x).need("y", value.y).rejectUnread(); }

int numericKey(const Json& member) {
  const std::optional<int> key = toInteger(member.key);
  if (!key) throw DataError("expected a whole number as the key");
  return *key;
}

Fields::Fields(const Json& record) : record_(record), taken_(record.members().size()) {}

const Json* Fields::take(std::string_view name) {
  const Json* member = record_.find(name);
  if (!member) return nullptr;
  // The distance from the first child is the member's index. The mark is set before the test for
  // null, so a null field counts as read and is not reported as unknown.
  taken_[static_cast<std::size_t>(member - record_.children.data())] = 1;
  return member->kind == Json::Kind::Null ? nullptr : member;
}

const Json& Fields::takeNeeded(std::string_view name) {
  const Json* member = take(name);
  if (!member) throw DataError(std::string(name) + ": missing");
  return *member;
}

void Fields::rejectUnread() const {
  for (std::size_t i = 0; i < taken_.size(); ++i) {
    const std::string& name = record_.children[i].key;
    if (!taken_[i] && name != "note") throw DataError(name + ": unknown field");
  }
}

}  // namespace stockade
