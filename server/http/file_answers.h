// The answers that are read from files: the stretches of a file that an answer writes as its client takes them, a
// piece at a time, and the ranges of a file that a request asks for. The room and its workers write them; only the
// HTTP server includes this.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace stockade::server {

// A file that an answer is read from, open until its last piece is in hand.
class OpenFile {
 public:
  explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() { ::close(descriptor_); }
  int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

// What an answer writes after what it has in hand, in order: bytes of its own, or a stretch of its file, read as it
// comes to be written.
struct Later {
  std::string bytes;
  std::shared_ptr<const OpenFile> file;  // Absent for bytes of its own.
  std::size_t offset = 0;
  std::size_t length = 0;

  std::size_t size() const { return file ? length : bytes.size(); }
};

// Of the file whose bytes the library writes on this thread now: where in it. The library is given stand-ins to
// write in their place, which the stream takes for the stretch of the file that they stand for.
struct FileWrittenHere {
  std::shared_ptr<const OpenFile> file;
  std::size_t offset = 0;
};
// Absent while the library writes bytes of the answer's own.
std::optional<FileWrittenHere>& fileWrittenHere();

// Fills `piece`, as long as it is, with the file's bytes from `offset` on; false where the file gives fewer.
bool readPiece(const OpenFile& file, std::size_t offset, std::string& piece);

}  // namespace stockade::server
