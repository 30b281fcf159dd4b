// Turns JSON into typed values, checking every field. To make a struct readable, write beside its loader
//
//   static void readFields(Fields& in, SoundRow& row) { in.need("id", row.id).maybe("sametime", row.sametime); }
//
// in the struct's own namespace (not an anonymous one), and call `decoded<SoundRow>(json)`. A missing field, a value of
// the wrong kind and a field that nobody asked for are all DataErrors that name the field.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "config/reading/json.h"
#include "foundation/geometry.h"

namespace stockade {

void decode(const Json& json, int& value);
void decode(const Json& json, double& value);
void decode(const Json& json, bool& value);  // true, false, 1 or 0
void decode(const Json& json, std::string& value);
void decode(const Json& json, Point& value);  // {"x": 1, "y": 2}

template <class T>
T decoded(const Json& json) {
  T value{};
  decode(json, value);
  return value;
}

// The members of one record, each to be asked for once. A member named "note" is a comment.
class Fields {
 public:
  explicit Fields(const Json& record);

  template <class T>
  Fields& need(std::string_view name, T& value) {
    return read(takeNeeded(name), value);
  }

  // Leaves `value` as it is when the field is absent or null.
  template <class T>
  Fields& maybe(std::string_view name, T& value) {
    const Json* member = take(name);
    return member ? read(*member, value) : *this;
  }

  // A text field that `parse` turns into the value, such as a list text.
  template <class T, class Parse>
  Fields& need(std::string_view name, T& value, Parse parse) {
    const Json& member = takeNeeded(name);
    value = within(name, [&] { return parse(decoded<std::string>(member)); });
    return *this;
  }

  // The same, leaving `value` as it is when the field is absent or null.
  template <class T, class Parse>
  Fields& maybe(std::string_view name, T& value, Parse parse) {
    if (const Json* member = take(name)) value = within(name, [&] { return parse(decoded<std::string>(*member)); });
    return *this;
  }

  // The member as it stands, or null when it is absent or null.
  const Json* take(std::string_view name);

  void rejectUnread() const;

 private:
  template <class T>
  Fields& read(const Json& member, T& value) {
    try {
      decode(member, value);
    } catch (const DataError& error) {
      throw DataError(member.key, error);
    }
    return *this;
  }

  const Json& takeNeeded(std::string_view name);

  const Json& record_;
  std::vector<char> taken_;
};

// A record's key that is a whole number.
int numericKey(const Json& member);

template <class T>
requires requires(Fields& fields, T& record) { readFields(fields, record); }
void decode(const Json& json, T& record) {
  Fields fields(json);
  readFields(fields, record);
  fields.rejectUnread();
}

template <class T>
requires std::is_enum_v<T>
void decode(const Json& json, T& value) { value = static_cast<T>(decoded<int>(json)); }

template <class T>
void decode(const Json& json, std::optional<T>& value) {
  value = decoded<T>(json);
}

template <class T>
void decode(const Json& json, std::vector<T>& list) {
  list.clear();
  for (const Json& item : json.items()) {
    try {
      list.push_back(decoded<T>(item));
    } catch (const DataError& error) {
      throw DataError("item " + std::to_string(list.size() + 1), error);
    }
  }
}

template <class T>
void decode(const Json& json, std::map<int, T>& map) {
  for (const Json& member : json.members()) {
    within(member.key, [&] { decode(member, map[numericKey(member)]); });
  }
}

template <class T>
void decode(const Json& json, std::map<std::string, T>& map) {
  for (const Json& member : json.members()) {
    within(member.key, [&] { decode(member, map[member.key]); });
  }
}

}  // namespace stockade
