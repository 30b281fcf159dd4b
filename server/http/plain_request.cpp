#include "server/http/plain_request.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>

namespace stockade::server {
namespace {

constexpr std::string_view kEndOfLine = "\r\n";
constexpr std::string_view kVersion = "HTTP/1.1";

// Kinds of bytes, each a bit: what neither the library's decoding of a path or a query nor its splitting of them reads
// otherwise than as it stands, what a field's name and its value may hold. One look a byte, as this reads every
// upload that the services refuse where they read it.
enum ByteKind : unsigned char { kWord = 1, kPath = 2, kName = 4, kPrintable = 8, kCapital = 16 };

constexpr std::array<unsigned char, 256> kKinds = [] {
  std::array<unsigned char, 256> kinds{};
  for (int c = ' '; c <= '~'; ++c) kinds[c] = kPrintable;
  for (const char c : std::string_view("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
    kinds[static_cast<unsigned char>(c)] |= kWord | kPath | kName;
  }
  for (const char c : std::string_view(".-_~")) kinds[static_cast<unsigned char>(c)] |= kWord | kPath;
  kinds['/'] |= kPath;
  kinds['-'] |= kName;
  for (int c = 'A'; c <= 'Z'; ++c) kinds[c] |= kCapital;
  return kinds;
}();

bool isAll(std::string_view text, ByteKind kind) {
  for (const char c : text) {
    if ((kKinds[static_cast<unsigned char>(c)] & kind) == 0) return false;
  }
  return true;
}

char lower(char c) {
  return (kKinds[static_cast<unsigned char>(c)] & kCapital) != 0 ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isNamed(std::string_view name, std::string_view wanted) {
  if (name.size() != wanted.size()) return false;
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (lower(name[at]) != lower(wanted[at])) return false;
  }
  return true;
}

bool contains(std::string_view text, std::string_view wanted) {
  for (std::size_t at = 0; at + wanted.size() <= text.size(); ++at) {
    if (isNamed(text.substr(at, wanted.size()), wanted)) return true;
  }
  return false;
}

// The line that starts the text, without its end, which must be there.
std::optional<std::string_view> lineOf(std::string_view text) {
  const std::size_t end = text.substr(0, PlainRequest::kLongestLine + kEndOfLine.size()).find(kEndOfLine);
  if (end == std::string_view::npos) return std::nullopt;
  return text.substr(0, end);
}

// The fields that the library acts on itself, before the handler or besides it: a range that it may refuse, a body
// that it decodes, an expectation that it answers, or a form whose parameters it adds to the query's.
bool isActedOnByTheLibrary(std::string_view name, std::string_view value) {
  for (const std::string_view acted : {"Range", "Content-Encoding", "Transfer-Encoding", "Expect"}) {
    if (isNamed(name, acted)) return true;
  }
  return isNamed(name, "Content-Type") && (contains(value, "form") || contains(value, "multipart"));
}

}  // namespace

std::optional<PlainRequest> PlainRequest::read(std::string_view request) {
  PlainRequest read;
  std::optional<std::string_view> line = lineOf(request);
  if (!line || !read.readRequestLine(*line)) return std::nullopt;
  std::string_view rest = request.substr(line->size() + kEndOfLine.size());
  for (;;) {
    line = lineOf(rest);
    if (!line) return std::nullopt;
    rest.remove_prefix(line->size() + kEndOfLine.size());
    if (line->empty()) break;
    if (!read.readField(*line)) return std::nullopt;
  }
  read.body_ = rest;
  // The room framed the body by its length, which the library reads again.
  const std::optional<std::string_view> length = read.field("Content-Length");
  std::size_t bodyLength = 0;
  if (!length || length->empty() ||
      std::from_chars(length->data(), length->data() + length->size(), bodyLength).ptr !=
          length->data() + length->size() ||
      bodyLength != rest.size()) {
    return std::nullopt;
  }
  return read;
}

bool PlainRequest::readRequestLine(std::string_view line) {
  const std::size_t methodEnds = line.find(' ');
  if (methodEnds == 0 || methodEnds == std::string_view::npos) return false;
  method_ = line.substr(0, methodEnds);
  for (const char c : method_) {
    if ((kKinds[static_cast<unsigned char>(c)] & kCapital) == 0) return false;
  }
  line.remove_prefix(methodEnds + 1);
  const std::size_t targetEnds = line.find(' ');
  if (targetEnds == std::string_view::npos || line.substr(targetEnds + 1) != kVersion) return false;
  const std::string_view target = line.substr(0, targetEnds);
  const std::size_t queryStarts = std::min(target.find('?'), target.size());
  path_ = target.substr(0, queryStarts);
  if (!path_.starts_with('/') || !isAll(path_, kPath)) return false;
  return queryStarts == target.size() || readQuery(target.substr(queryStarts + 1));
}

bool PlainRequest::readQuery(std::string_view query) {
  while (!query.empty()) {
    const std::size_t partEnds = std::min(query.find('&'), query.size());
    const std::string_view part = query.substr(0, partEnds);
    // The last part has no '&' after it, and no part is empty.
    if (partEnds + 1 == query.size()) return false;
    query.remove_prefix(std::min(partEnds + 1, query.size()));
    const std::size_t equals = part.find('=');
    if (equals == 0 || equals == std::string_view::npos || parameterCount_ == kMostParameters) return false;
    const std::string_view name = part.substr(0, equals);
    const std::string_view value = part.substr(equals + 1);
    if (!isAll(name, kWord) || !isAll(value, kWord) || parameter(name)) {
      return false;
    }
    parameters_[parameterCount_++] = {name, value};
  }
  return true;
}

bool PlainRequest::readField(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos || fieldCount_ == kMostFields) return false;
  const std::string_view name = line.substr(0, colon);
  std::string_view value = line.substr(colon + 1);
  value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
  if (!isAll(name, kName) || !isAll(value, kPrintable) || value.ends_with(' ') || field(name) ||
      isActedOnByTheLibrary(name, value)) {
    return false;
  }
  fields_[fieldCount_++] = {name, value};
  return true;
}

std::optional<std::string_view> PlainRequest::parameter(std::string_view name) const {
  for (std::size_t index = 0; index < parameterCount_; ++index) {
    if (parameters_[index].first == name) return parameters_[index].second;
  }
  return std::nullopt;
}

std::optional<std::string_view> PlainRequest::field(std::string_view name) const {
  for (std::size_t index = 0; index < fieldCount_; ++index) {
    if (isNamed(fields_[index].first, name)) return fields_[index].second;
  }
  return std::nullopt;
}

}  // namespace stockade::server
