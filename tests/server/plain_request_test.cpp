// The services read a request in place only where the library would read it the same, and leave every other to it.
#include <gmock/gmock.h>

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>

#include "server/http/plain_request.h"

namespace stockade::server {
namespace {

constexpr const char* kLine = "POST /u HTTP/1.1";  // Of a plain upload.

// Each field in `fields` must end in its own \r\n, since Content-Length follows it directly. The
// length is counted from the body, so the default "body" gives "Content-Length: 4" and a case
// built here can't fail for a wrong length.
std::string requestOf(std::string_view line, std::string_view fields, std::string_view body = "body") {
  return std::string(line) + "\r\n" + std::string(fields) + "Content-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + std::string(body);
}

TEST(PlainRequest, ReadsTheLineTheFieldsAndTheQueryInPlace) {
  // Kept in a named string because the request is read in place: the bytes have to outlive every
  // check made on it below.
  const std::string bytes = requestOf("POST /1/photo/upload?time=5&key=ab-c_d.e~ HTTP/1.1",
                                      "Host: here\r\nx-file-name:  Image_1 2.jpg\r\nEmpty:\r\n");
  const std::optional<PlainRequest> request = PlainRequest::read(bytes);
  // Stops the test here on a refusal, as the lines below would otherwise dereference an empty
  // optional.
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method(), "POST");
  EXPECT_EQ(request->path(), "/1/photo/upload");
  EXPECT_EQ(request->body(), "body");
  EXPECT_EQ(request->parameter("time"), "5");
  EXPECT_EQ(request->parameter("key"), "ab-c_d.e~");
  // Parameter names match by exact case, unlike field names, which the next check finds under
  // another case.
  EXPECT_EQ(request->parameter("Key"), std::nullopt);
  // Both spaces after the colon are dropped, while the one inside the value stays.
  EXPECT_EQ(request->field("X-File-Name"), "Image_1 2.jpg");
  // A field that is present but empty gives an empty value; only an absent one gives nullopt, as
  // Referer does.
  EXPECT_EQ(request->field("empty"), "");
  EXPECT_EQ(request->field("Referer"), std::nullopt);
  EXPECT_TRUE(PlainRequest::read(requestOf("POST /1/photo/upload HTTP/1.1", "")));
}

// What the library would read otherwise, or act on itself, or that lies past the bounds within which it always reads.
TEST(PlainRequest, LeavesToTheLibraryWhatItMightReadOtherwise) {
  // As long as a whole line may be, so any name or target put before it takes that line past the
  // bound.
  const std::string longest(PlainRequest::kLongestLine, 'a');
  // Each case names what differs from a plain upload: its request line, one of its fields, or the whole of it.
  const struct {
    const char* what;
    std::string line = kLine;
    std::string fields = "";
    // Replaces the line and fields when set, for cases requestOf can't build because it always
    // adds a true length and the blank line. One such case claims 5 bytes for the 4 of "body".
    std::optional<std::string> whole = std::nullopt;
  } kLeft[] = {
      {"an escape in the query", "POST /u?key=%30 HTTP/1.1"},
      {"a plus in the query", "POST /u?key=a+b HTTP/1.1"},
      {"an escape in the path", "POST /%75 HTTP/1.1"},
      {"a parameter twice", "POST /u?key=1&key=2 HTTP/1.1"},
      {"a parameter without a value's sign", "POST /u?key HTTP/1.1"},
      {"an empty part of the query", "POST /u?a=1&&key=2 HTTP/1.1"},
      {"a query that ends in its separator", "POST /u?a=1& HTTP/1.1"},
      {"a second question mark", "POST /u?a=1?key=2 HTTP/1.1"},
      {"a fragment", "POST /u?a=1#key=2 HTTP/1.1"},
      {"an old version", "POST /u HTTP/1.0"},
      {"two spaces", "POST  /u HTTP/1.1"},
      {"a relative target", "POST u HTTP/1.1"},
      {"a line past the bound", "POST /u?a=" + longest + " HTTP/1.1"},
      {.what = "a field past the bound", .fields = "X-Pad: " + longest + "\r\n"},
      {.what = "a field twice", .fields = "X-File-Name: a\r\nx-file-name: b\r\n"},
      {.what = "a field without a colon", .fields = "Nothing\r\n"},
      {.what = "a folded field", .fields = "X-File-Name: a\r\n b\r\n"},
      {.what = "a tab", .fields = "X-File-Name:\ta\r\n"},
      {.what = "a space after a value", .fields = "X-File-Name: a \r\n"},
      {.what = "a byte past ASCII", .fields = "X-File-Name: \xC3\xA9\r\n"},
      {.what = "a bare line feed", .fields = "X-File-Name: a\nKey: b\r\n"},
      {.what = "a range", .fields = "Range: bytes=0-1\r\n"},
      {.what = "an encoding", .fields = "content-encoding: gzip\r\n"},
      {.what = "an expectation", .fields = "Expect: nothing\r\n"},
      {.what = "a form", .fields = "Content-Type: application/X-WWW-FORM-urlencoded\r\n"},
      {.what = "a form of parts", .fields = "Content-Type: multipart/mixed; boundary=b\r\n"},
      {.what = "no length", .whole = "POST /u HTTP/1.1\r\n\r\n"},
      {.what = "a length other than the body's", .whole = "POST /u HTTP/1.1\r\nContent-Length: 5\r\n\r\nbody"},
      {.what = "no end of the heading", .whole = "POST /u HTTP/1.1\r\nContent-Length: 0\r\n"},
  };
  for (const auto& left : kLeft) {
    // The name is printed on failure, and EXPECT lets the remaining cases run.
    EXPECT_FALSE(PlainRequest::read(left.whole.value_or(requestOf(left.line, left.fields)))) << left.what;
  }
  // The loop adds kMostFields distinct names, so none is refused as a repeat, and the
  // Content-Length from requestOf makes one too many.
  std::string manyFields;
  for (std::size_t field = 0; field < PlainRequest::kMostFields; ++field)
    manyFields += fmt::format("F{}: x\r\n", field);
  EXPECT_FALSE(PlainRequest::read(requestOf(kLine, manyFields)));
  // With p0 already here, counting from 1 through kMostParameters ends one parameter past the
  // bound.
  std::string manyParameters = "POST /u?p0=x";
  for (std::size_t parameter = 1; parameter <= PlainRequest::kMostParameters; ++parameter) {
    manyParameters += fmt::format("&p{}=x", parameter);
  }
  EXPECT_FALSE(PlainRequest::read(requestOf(manyParameters + " HTTP/1.1", "")));
  // A content type by itself is no ground for refusal, so the two form cases above are refused for
  // their values.
  EXPECT_TRUE(PlainRequest::read(requestOf(kLine, "Content-Type: image/jpeg\r\n")));
}

}  // namespace
}  // namespace stockade::server
