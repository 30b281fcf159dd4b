// A JSON document as a plain tree, so that only json.cpp has to compile the parser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/diagnostics/script_error.h"

namespace stockade {

// Bad game data. The message runs from the outside in: "tables/shop_config.json: row 203: cost: ...".
class DataError : public ScriptError {
 public:
  explicit DataError(const std::string& message) : ScriptError(message) {}
  DataError(std::string_view place, const DataError& cause) : DataError(std::string(place) + ": " + cause.what()) {}
};

// Runs `action`, and puts `place` in front of any DataError that it throws.
template <class Action>
decltype(auto) within(std::string_view place, Action&& action) {
  try {
    return action();
  } catch (const DataError& error) {
    throw DataError(place, error);
  }
}

struct Json {
  enum class Kind { Null, Boolean, Number, Text, List, Record };

  Kind kind = Kind::Null;
  double number = 0;  // also a boolean, as 0 or 1
  std::string text;
  std::vector<Json> children;  // a list's items or a record's members, in the order written
  std::string key;             // its name, when this is a member of a record

  // Throws DataError for bad syntax, a key written twice or absurd nesting.
  static Json parse(std::string_view source);

  // The member of that name, or null; also null when this is no record.
  const Json* find(std::string_view name) const;

  // The children, checked to be those of a list, or of a record.
  const std::vector<Json>& items() const;
  const std::vector<Json>& members() const;

  // Throws the DataError "expected <what>, found <this>".
  [[noreturn]] void reject(std::string_view what) const;
};

}  // namespace stockade
