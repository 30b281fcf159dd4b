// A whole request read in place, without the library and without the heap, where it has the plain form that the
// services' clients send: so a refusal that this alone settles costs the thread that reads every request no more than
// its reading. A request of any other form is left to the library, which reads it within its own bounds; so is one
// that names anything that the library acts on before its handler or besides it (ranges, encodings, expectations, a
// form in its body), as a handler given this request must see what it would have seen of the library's.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace stockade::server {

class PlainRequest {
 public:
  // Well within the library's bounds of a target and of a field's line, so that whatever this reads, the library would
  // have read too; so many fields and parameters at most.
  static constexpr std::size_t kLongestLine = 2048;
  static constexpr std::size_t kMostFields = 24;
  static constexpr std::size_t kMostParameters = 16;

  // Absent where the request is not of the plain form: a request line of a method, a target of a path and a query of
  // plain words, and HTTP/1.1; fields each "Name: value" of printable ASCII, none twice, with a length that the body
  // has; each parameter "name=value" of letters, digits and ".-_~", none twice.
  static std::optional<PlainRequest> read(std::string_view request);

  std::string_view method() const { return method_; }
  std::string_view path() const { return path_; }
  std::string_view body() const { return body_; }
  // Absent where the query or the heading names none.
  std::optional<std::string_view> parameter(std::string_view name) const;
  std::optional<std::string_view> field(std::string_view name) const;

 private:
  using Pair = std::pair<std::string_view, std::string_view>;

  bool readRequestLine(std::string_view line);
  bool readQuery(std::string_view query);
  bool readField(std::string_view line);

  std::string_view method_;
  std::string_view path_;
  std::string_view body_;
  std::array<Pair, kMostParameters> parameters_{};
  std::size_t parameterCount_ = 0;
  std::array<Pair, kMostFields> fields_{};
  std::size_t fieldCount_ = 0;
};

}  // namespace stockade::server
