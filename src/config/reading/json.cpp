/*
 * Builds a tree of Json nodes from text and answers lookups on it. Json::parse runs the parser,
 * which reports each value, key and bracket to a builder; the builder hangs a node under the
 * innermost open list or record, and parse moves the finished root out. Bad input leaves as a
 * DataError thrown from inside those callbacks, so no partial tree is handed out.
 */
#include "config/reading/json.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace stockade {
namespace {

class JsonTreeBuilder final : public nlohmann::json::json_sax_t {
 public:
  Json take() { return std::move(root_); }

  bool null() override { return scalar(Json::Kind::Null, 0); }
  bool boolean(bool value) override { return scalar(Json::Kind::Boolean, value ? 1 : 0); }
  // Numbers of every form end as a double, so a whole number beyond 2^53 may lose its last digits.
  bool number_integer(number_integer_t value) override { return number(static_cast<double>(value)); }
  bool number_unsigned(number_unsigned_t value) override { return number(static_cast<double>(value)); }
  bool number_float(number_float_t value, const string_t&) override { return number(value); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(Json::Kind::Record); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Json::Kind::List); }
  bool end_array() override { return close(); }

  bool string(string_t& value) override {
    add(Json::Kind::Text).text = value;
    return true;
  }

  bool key(string_t& name) override {
    // The first value is already a child by the time the next key arrives, so {"a":1,"a":2} throws
    // at the second "a".
    if (open_.back()->find(name)) throw DataError(name + ": written twice");
    key_ = name;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& error) override {
    // Cuts the bracketed id off at the first blank. Without a blank, find gives npos, npos + 1
    // wraps to 0, and the whole message stays.
    const std::string_view message = error.what();  // "[json.exception.<id>] parse error at line 3, ..."
    throw DataError(std::string(message.substr(message.find(' ') + 1)));
  }

 private:
  // Readers of the tree recurse, so its depth is bounded.
  static constexpr std::size_t kMaxDepth = 64;

  Json& add(Json::Kind kind) {
    Json& node = open_.empty() ? root_ : open_.back()->children.emplace_back();
    node.kind = kind;
    // Takes the waiting key and leaves key_ empty for the next node. In {"a":[1]} the list gets
    // "a" and the 1 inside gets no key.
    node.key.swap(key_);
    return node;
  }

  bool number(double value) { return scalar(Json::Kind::Number, value); }

  bool scalar(Json::Kind kind, double value) {
    add(kind).number = value;
    return true;
  }

  bool open(Json::Kind kind) {
    // Tested before the node is added: 64 open lists and records are allowed, and opening a 65th
    // throws.
    if (open_.size() == kMaxDepth) throw DataError("nested too deeply");
    open_.push_back(&add(kind));
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  Json root_;
  std::vector<Json*> open_;  // only the innermost one grows, so the others stay where they are
  std::string key_;
};

std::string describe(const Json& json) {
  switch (json.kind) {
    case Json::Kind::Boolean:
      return json.number != 0 ? "true" : "false";
    case Json::Kind::Number:
      return fmt::format("{}", json.number);
    case Json::Kind::Text:
      return '"' + json.text + '"';
    case Json::Kind::List:
      return "a list";
    case Json::Kind::Record:
      return "a record";
    case Json::Kind::Null:
      break;
  }
  return "null";
}

}  // namespace

Json Json::parse(std::string_view source) {
  JsonTreeBuilder builder;
  // The result needs no check, since parse_error throws and never returns false. Text after the
  // first complete value is a syntax error too.
  nlohmann::json::sax_parse(source.data(), source.data() + source.size(), &builder);
  return builder.take();
}

// Searches the members one by one. The pointer leads into `children`, so it holds only while that
// vector is neither changed nor destroyed.
const Json* Json::find(std::string_view name) const {
  if (kind != Kind::Record) return nullptr;
  for (const Json& member : children) {
    if (member.key == name) return &member;
  }
  return nullptr;
}

const std::vector<Json>& Json::items() const {
  if (kind != Kind::List) reject("a list");
  return children;
}

const std::vector<Json>& Json::members() const {
  if (kind != Kind::Record) reject("a record");
  return children;
}

void Json::reject(std::string_view what) const {
  throw DataError(fmt::format("expected {}, found {}", what, describe(*this)));
}

}  // namespace stockade
