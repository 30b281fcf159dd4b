// Reading and writing records. A record states its layout once, as `void layout(auto& wire)`, and the same function
// serves both directions; `encode` and `decode` at the end of this file run it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "protocol/packet.h"

namespace stockade {

// The default way to lay out an element of a list: it is a record.
struct AsRecord {};

// The words that layouts are written in.
//
// A field may be any integer, bool or enum, or a std::optional of one, which reading fills and writing takes as 0 when
// empty. Writing keeps the low bits of a value that is too wide for its field.
template <class Wire>
class WireFields {
 public:
  void i8(auto& field) { number<std::int8_t>(field); }
  void u8(auto& field) { number<std::uint8_t>(field); }
  void i16(auto& field) { number<std::int16_t>(field); }
  void u16(auto& field) { number<std::uint16_t>(field); }
  void i32(auto& field) { number<std::int32_t>(field); }
  void u32(auto& field) { number<std::uint32_t>(field); }

  void str(std::string& text) { self().text(text); }
  void str(std::optional<std::string>& text) {
    filled(text, [this](std::string& value) { str(value); });
  }

  // Fields that nobody uses: written as zero or empty, read and dropped.
  void skip8() { skip<std::int8_t>(); }
  void skip16() { skip<std::int16_t>(); }
  void skip32() { skip<std::int32_t>(); }
  void skipStr() {
    std::string unused;
    str(unused);
  }

  // A real number that travels in 32 bits as `value * scale`, cut toward zero.
  void fixed32(double& value, double scale) {
    std::int32_t scaled = Wire::kReading ? 0 : cutToInt32(value * scale);
    i32(scaled);
    if constexpr (Wire::kReading) value = scaled / scale;
  }

  template <class Record>
  void record(Record& record) {
    record.layout(self());
  }
  template <class Record>
  void record(std::optional<Record>& optional) {
    filled(optional, [this](Record& value) { value.layout(self()); });
  }

  // A count of the given width, then the elements of a vector or deque. `each` takes one element and lays it out.
  // An 8-bit count is signed, and a negative one stands for an empty list; `listU8` holds up to 255.
  template <class Each = AsRecord>
  void list8(auto& list, Each each = {}) {
    items(list, count8(list.size()), each);
  }
  template <class Each = AsRecord>
  void listU8(auto& list, Each each = {}) {
    items(list, count<std::uint8_t>(list.size()), each);
  }
  template <class Each = AsRecord>
  void list16(auto& list, Each each = {}) {
    items(list, count16(list.size()), each);
  }
  // A signed 16-bit count, for a list that the server may send with a count of 0 or less for none.
  template <class Each = AsRecord>
  void listS16(auto& list, Each each = {}) {
    items(list, count<std::int16_t>(list.size()), each);
  }
  template <class Each = AsRecord>
  void list32(auto& list, Each each = {}) {
    items(list, count32(list.size()), each);
  }

  // The same for a map; `each` takes a key and its value. Of two entries with one key the later is kept.
  void map8(auto& map, auto each) { entries(map, count8(map.size()), each); }
  void map16(auto& map, auto each) { entries(map, count16(map.size()), each); }

  // For lists whose count stands apart from the elements: these write `size` or read the count, and return it.
  std::size_t count8(std::size_t size) { return count<std::int8_t>(size); }
  std::size_t count16(std::size_t size) { return count<std::uint16_t>(size); }
  std::size_t count32(std::size_t size) { return count<std::uint32_t>(size); }

  // Exactly `count` elements. The list grows only as elements are really read, so a false count allocates nothing.
  template <class Each = AsRecord>
  void items(auto& list, std::size_t count, Each each = {}) {
    const auto one = [&](auto& element) {
      if constexpr (std::is_same_v<Each, AsRecord>) {
        record(element);
      } else {
        each(element);
      }
    };
    if constexpr (Wire::kReading) {
      list.clear();
      for (std::size_t i = 0; i < count && self().ok(); ++i) one(list.emplace_back());
    } else {
      self().check(list.size() == count);
      for (auto& element : list) one(element);
    }
  }

 private:
  Wire& self() { return static_cast<Wire&>(*this); }

  static std::int32_t cutToInt32(double value) {
    if (value >= INT32_MAX) return INT32_MAX;
    return value > INT32_MIN ? static_cast<std::int32_t>(value) : INT32_MIN;
  }

  template <class T>
  void filled(std::optional<T>& optional, auto layOut) {
    if constexpr (Wire::kReading) {
      layOut(optional.emplace());
    } else if (optional) {
      layOut(*optional);
    } else {
      T empty{};
      layOut(empty);
    }
  }

  template <class Width, class T>
  void number(T& field) {
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "real numbers travel through fixed32");
    if constexpr (Wire::kReading) {
      field = static_cast<T>(static_cast<Width>(self().take(sizeof(Width))));
    } else {
      self().put(static_cast<std::uint32_t>(field), sizeof(Width));
    }
  }
  template <class Width, class T>
  void number(std::optional<T>& field) {
    filled(field, [this](T& value) { number<Width>(value); });
  }

  template <class Width>
  void skip() {
    Width unused = 0;
    number<Width>(unused);
  }

  template <class Width>
  std::size_t count(std::size_t size) {
    if constexpr (!Wire::kReading) self().check(std::in_range<Width>(size));
    auto value = static_cast<std::int64_t>(size);
    number<Width>(value);
    return value > 0 ? static_cast<std::size_t>(value) : 0;
  }

  template <class Map>
  void entries(Map& map, std::size_t count, auto each) {
    if constexpr (Wire::kReading) {
      map.clear();
      for (std::size_t i = 0; i < count && self().ok(); ++i) {
        typename Map::key_type key{};
        typename Map::mapped_type value{};
        each(key, value);
        map.insert_or_assign(std::move(key), std::move(value));
      }
    } else {
      for (auto& [storedKey, value] : map) {
        auto key = storedKey;
        each(key, value);
      }
    }
  }
};

// Reads a body. After the first field that is not there, `ok` is false and every further field is zero or empty.
class WireReader : public WireFields<WireReader> {
 public:
  static constexpr bool kReading = true;

  explicit WireReader(WireView body) : rest_(body) {}

  bool ok() const { return ok_; }
  // Whether every byte has been read: records that are kept grow fields at their end, which older ones lack.
  bool atEnd() const { return rest_.empty(); }

  // Refuses the packet unless the condition holds.
  void check(bool condition);

 private:
  friend WireFields;
  std::uint32_t take(std::size_t size);
  void text(std::string& text);

  WireView rest_;
  bool ok_ = true;
};

// Writes a body. A record that cannot be written (a list or text too long for its count) is a ScriptError.
class WireWriter : public WireFields<WireWriter> {
 public:
  static constexpr bool kReading = false;

  void check(bool condition);

  WireBytes finish() && { return std::move(body_); }

 private:
  friend WireFields;
  void put(std::uint32_t value, std::size_t size);
  void text(const std::string& text);

  WireBytes body_;
};

// For the few layouts that convert a field on its way in: `if constexpr (isReading<decltype(wire)>)`.
template <class Wire>
inline constexpr bool isReading = std::remove_reference_t<Wire>::kReading;

// A record that is the whole body of a packet.
template <class T>
concept PacketRecord = std::is_same_v<decltype(T::kId), const PacketId>;

// `context` is handed on to layouts that need more than the bytes.
template <PacketRecord Record>
Packet encode(const Record& record, const auto&... context) {
  WireWriter wire;
  const_cast<Record&>(record).layout(wire, context...);  // a layout changes nothing while writing
  return {Record::kId, std::move(wire).finish()};
}

// The whole record or nothing. Bytes after its last field are allowed.
template <class Record>
std::optional<Record> decode(WireView body, const auto&... context) {
  WireReader wire(body);
  std::optional<Record> record(std::in_place);
  record->layout(wire, context...);
  if (!wire.ok()) record.reset();
  return record;
}

// A packet that is its id alone.
template <PacketId Id>
struct EmptyPacket {
  static constexpr PacketId kId = Id;

  void layout(auto&) {}
};

// A reply that is one result code.
template <PacketId Id>
struct ResultReply {
  static constexpr PacketId kId = Id;
  int result = 0;

  void layout(auto& wire) { wire.i8(result); }
};

}  // namespace stockade
