// The text forms in which tables are stored on the device. A text written by one version of the game must be read by
// the next.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace stockade::serializable {

class Value;

// Values by key, in a fixed order: flags, then numbers ascending, then texts. A list has the keys 1 to n.
class Table {
 public:
  using Entry = std::pair<Value, Value>;

  Table() = default;
  Table(std::initializer_list<Entry> entries);

  // An absent value when there is no such key.
  const Value& operator[](const Value& key) const;
  // An absent value removes the entry. An absent key is a ScriptError.
  void set(Value key, Value value);
  // Sets the key size() + 1.
  void append(Value value);

  std::size_t size() const;
  bool empty() const { return size() == 0; }
  const Entry* begin() const;
  const Entry* end() const;

  bool operator==(const Table& other) const;

 private:
  std::vector<Entry> entries_;
};

// Absent, a flag, a number, a text or a table. Reading it as another kind gives nothing, so stored data of any shape
// is safe to look at: `value["port"].integer().value_or(80)`.
class Value {
 public:
  Value() = default;
  template <class Number>
  requires std::is_arithmetic_v<Number> || std::is_enum_v<Number> Value(Number number) {
    if constexpr (std::is_same_v<Number, bool>) {
      content_ = number;
    } else {
      content_ = static_cast<double>(number);
    }
  }
  Value(std::string text) : content_(std::move(text)) {}
  Value(const char* text) : content_(std::string(text)) {}
  Value(Table table) : content_(std::move(table)) {}
  template <class T>
  Value(const std::optional<T>& optional) : Value(optional ? Value(*optional) : Value()) {}

  bool absent() const { return content_.index() == 0; }
  bool isTable() const { return std::holds_alternative<Table>(content_); }

  std::optional<bool> flag() const { return as<bool>(); }
  std::optional<double> number() const { return as<double>(); }
  // A number cut toward zero, if that fits an int.
  std::optional<int> integer() const;
  std::optional<std::string> text() const { return as<std::string>(); }
  // An empty table when this is none.
  const Table& table() const;
  const Value& operator[](const Value& key) const { return table()[key]; }

  bool operator==(const Value& other) const = default;
  // The order of keys.
  bool operator<(const Value& other) const;

 private:
  template <class T>
  std::optional<T> as() const {
    const T* content = std::get_if<T>(&content_);
    return content ? std::optional(*content) : std::nullopt;
  }

  std::variant<std::monostate, bool, double, std::string, Table> content_;
};

// The loadable form, which keeps everything but the digits of a number beyond the 14th. Absent gives an empty text.
std::string serialize_2(const Value& value);
// Absent for any text that is not exactly one value.
Value unserialize_2(std::string_view text);

// The one-line brace form, which loses flags and texts that hold a double quote.
std::string sz_T2S(const Table& table);
Value sz_S2T(std::string_view text);

// Level 1 is the brace form, any other the loadable form.
std::string serialize(const Value& value, int level = 2);
Value unserialize(std::string_view text, int level = 2);

}  // namespace stockade::serializable
