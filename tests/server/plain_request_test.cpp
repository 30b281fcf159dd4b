// The services read a request in place only where the library would read it the same, and leave every other to it.
#include <gmock/gmock.h>

#include <fmt/format.h>

#include <string>

#include "server/http/plain_request.h"

namespace stockade::server {
namespace {

std::string requestOf(std::string_view line, std::string_view fields, std::string_view body = "body") {
  return std::string(line) + "\r\n" + std::string(fields) + "Content-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + std::string(body);
}

TEST(PlainRequest, ReadsTheLineTheFieldsAndTheQueryInPlace) {
  const std::string bytes = requestOf("POST /1/photo/upload?time=5&key=ab-c_d.e~ HTTP/1.1",
                                      "Host: here\r\nx-file-name:  Image_1 2.jpg\r\nEmpty:\r\n");
  const std::optional<PlainRequest> request = PlainRequest::read(bytes);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method(), "POST");
  EXPECT_EQ(request->path(), "/1/photo/upload");
  EXPECT_EQ(request->body(), "body");
  EXPECT_EQ(request->parameter("time"), "5");
  EXPECT_EQ(request->parameter("key"), "ab-c_d.e~");
  EXPECT_EQ(request->parameter("Key"), std::nullopt);
  EXPECT_EQ(request->field("X-File-Name"), "Image_1 2.jpg");
  EXPECT_EQ(request->field("empty"), "");
  EXPECT_EQ(request->field("Referer"), std::nullopt);
  EXPECT_TRUE(PlainRequest::read(requestOf("POST /1/photo/upload HTTP/1.1", "")));
}

// What the library would read otherwise, or act on itself, or that lies past the bounds within which it always reads.
TEST(PlainRequest, LeavesToTheLibraryWhatItMightReadOtherwise) {
  const std::string longest(PlainRequest::kLongestLine, 'a');
  const struct {
    const char* what;
    std::string request;
  } kLeft[] = {
      {"an escape in the query", requestOf("POST /u?key=%30 HTTP/1.1", "")},
      {"a plus in the query", requestOf("POST /u?key=a+b HTTP/1.1", "")},
      {"an escape in the path", requestOf("POST /%75 HTTP/1.1", "")},
      {"a parameter twice", requestOf("POST /u?key=1&key=2 HTTP/1.1", "")},
      {"a parameter without a value's sign", requestOf("POST /u?key HTTP/1.1", "")},
      {"an empty part of the query", requestOf("POST /u?a=1&&key=2 HTTP/1.1", "")},
      {"a query that ends in its separator", requestOf("POST /u?a=1& HTTP/1.1", "")},
      {"a second question mark", requestOf("POST /u?a=1?key=2 HTTP/1.1", "")},
      {"a fragment", requestOf("POST /u?a=1#key=2 HTTP/1.1", "")},
      {"an old version", requestOf("POST /u HTTP/1.0", "")},
      {"two spaces", requestOf("POST  /u HTTP/1.1", "")},
      {"a relative target", requestOf("POST u HTTP/1.1", "")},
      {"a line past the bound", requestOf("POST /u?a=" + longest + " HTTP/1.1", "")},
      {"a field past the bound", requestOf("POST /u HTTP/1.1", "X-Pad: " + longest + "\r\n")},
      {"a field twice", requestOf("POST /u HTTP/1.1", "X-File-Name: a\r\nx-file-name: b\r\n")},
      {"a field without a colon", requestOf("POST /u HTTP/1.1", "Nothing\r\n")},
      {"a folded field", requestOf("POST /u HTTP/1.1", "X-File-Name: a\r\n b\r\n")},
      {"a tab", requestOf("POST /u HTTP/1.1", "X-File-Name:\ta\r\n")},
      {"a space after a value", requestOf("POST /u HTTP/1.1", "X-File-Name: a \r\n")},
      {"a byte past ASCII", requestOf("POST /u HTTP/1.1", "X-File-Name: \xC3\xA9\r\n")},
      {"a bare line feed", requestOf("POST /u HTTP/1.1", "X-File-Name: a\nKey: b\r\n")},
      {"a range", requestOf("POST /u HTTP/1.1", "Range: bytes=0-1\r\n")},
      {"an encoding", requestOf("POST /u HTTP/1.1", "content-encoding: gzip\r\n")},
      {"an expectation", requestOf("POST /u HTTP/1.1", "Expect: nothing\r\n")},
      {"a form", requestOf("POST /u HTTP/1.1", "Content-Type: application/X-WWW-FORM-urlencoded\r\n")},
      {"a form of parts", requestOf("POST /u HTTP/1.1", "Content-Type: multipart/mixed; boundary=b\r\n")},
      {"no length", "POST /u HTTP/1.1\r\n\r\n"},
      {"a length other than the body's", "POST /u HTTP/1.1\r\nContent-Length: 5\r\n\r\nbody"},
      {"no end of the heading", "POST /u HTTP/1.1\r\nContent-Length: 0\r\n"},
  };
  for (const auto& left : kLeft) EXPECT_FALSE(PlainRequest::read(left.request)) << left.what;
  std::string manyFields;
  for (std::size_t field = 0; field < PlainRequest::kMostFields; ++field)
    manyFields += fmt::format("F{}: x\r\n", field);
  EXPECT_FALSE(PlainRequest::read(requestOf("POST /u HTTP/1.1", manyFields)));
  std::string manyParameters = "POST /u?p0=x";
  for (std::size_t parameter = 1; parameter <= PlainRequest::kMostParameters; ++parameter) {
    manyParameters += fmt::format("&p{}=x", parameter);
  }
  EXPECT_FALSE(PlainRequest::read(requestOf(manyParameters + " HTTP/1.1", "")));
  EXPECT_TRUE(PlainRequest::read(requestOf("POST /u HTTP/1.1", "Content-Type: image/jpeg\r\n")));
}

}  // namespace
}  // namespace stockade::server
