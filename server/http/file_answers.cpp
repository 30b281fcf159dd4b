#include "server/http/file_answers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <fmt/format.h>

#include "server/http/guarded_server.h"

namespace stockade::server {

std::optional<FileWrittenHere>& fileWrittenHere() {
  thread_local std::optional<FileWrittenHere> written;
  return written;
}

bool readPiece(const OpenFile& file, std::size_t offset, std::string& piece) {
  for (std::size_t read = 0; read < piece.size();) {
    const ssize_t count =
        ::pread(file.descriptor(), piece.data() + read, piece.size() - read, static_cast<off_t>(offset + read));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    read += static_cast<std::size_t>(count);
  }
  return true;
}

namespace {

constexpr int kPartialContent = 206, kRangeNotSatisfiable = 416;
constexpr std::size_t kStandInsAtOnce = 64 << 10;
constexpr char kStandIns[kStandInsAtOnce] = {};

// The bytes of a file that an answer gives, from its first to its last, of so many in all.
struct BytesAnswered {
  std::size_t first = 0;
  std::size_t last = 0;
  std::size_t of = 0;
  std::size_t length() const { return last + 1 - first; }
};

// What a request's ranges ask of a file of that length, as the library has read them (an end that it does not give is
// -1): absent where they ask for the whole, as no range, several or one only if it is unchanged do; an empty answer
// where no byte of it is asked for, as a range that begins at or past its end or the last none of it do.
std::optional<std::optional<BytesAnswered>> rangeAskedOf(const httplib::Request& request, std::size_t length) {
  if (request.ranges.size() != 1 || request.has_header("If-Range")) return std::nullopt;
  const auto [first, last] = request.ranges.front();
  if (first < 0) {  // The last so many bytes.
    if (last <= 0 || length == 0) return std::optional<BytesAnswered>();
    const auto count = std::min(static_cast<std::size_t>(last), length);
    return BytesAnswered{length - count, length - 1, length};
  }
  if (static_cast<std::size_t>(first) >= length) return std::optional<BytesAnswered>();
  const std::size_t end = last < 0 ? length - 1 : std::min(static_cast<std::size_t>(last), length - 1);
  if (end < static_cast<std::size_t>(first)) return std::nullopt;  // Not a range at all, which the rules ignore.
  return BytesAnswered{static_cast<std::size_t>(first), end, length};
}

}  // namespace

bool GuardedServer::answerWithFile(const httplib::Request& request, httplib::Response& response,
                                   const std::string& path, std::size_t largest) {
  // Not held up by a path that names a pipe, which is refused as no plain file.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return false;
  auto file = std::make_shared<const OpenFile>(descriptor);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::size_t>(status.st_size) > largest) {
    return false;
  }
  const auto length = static_cast<std::size_t>(status.st_size);
  // The ranges are settled here, against the file, and the library, which would apply them again to whatever is
  // answered, is left none: it gives the parts of several no total length, and a range past the end the length asked
  // for. The request is the library's own, made for this request alone.
  const auto asked = rangeAskedOf(request, length);
  const_cast<httplib::Request&>(request).ranges.clear();
  BytesAnswered answered{0, length == 0 ? 0 : length - 1, length};
  if (asked && !*asked) {
    response.status = kRangeNotSatisfiable;
    response.set_header("Content-Range", fmt::format("bytes */{}", length));
    return true;
  }
  if (asked) {
    answered = **asked;
    response.status = kPartialContent;
    response.set_header("Content-Range", fmt::format("bytes {}-{}/{}", answered.first, answered.last, length));
  }
  // The library gives an empty provided answer no length.
  if (length == 0) {
    response.set_content(std::string(), "application/octet-stream");
    return true;
  }
  // An octet stream, which the library does not compress: what it writes of the provided bytes reaches the stream as
  // the provider wrote it, stand-ins and all.
  response.set_content_provider(
      answered.length(), "application/octet-stream",
      [file = std::move(file), from = answered.first](std::size_t offset, std::size_t wanted, httplib::DataSink& sink) {
        fileWrittenHere() = FileWrittenHere{file, from + offset};
        const bool isWritten = sink.write(kStandIns, std::min(wanted, kStandInsAtOnce));
        fileWrittenHere().reset();
        return isWritten;
      });
  return true;
}

}  // namespace stockade::server
