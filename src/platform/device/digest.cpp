#include "platform/device/digest.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <vector>

#include <openssl/evp.h>

#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

struct FreeContext {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// The digests' implementations, each fetched once and kept to the end: the library would otherwise look one up again at
// every digest, which costs more than an MD5 of a short text. Where one cannot be fetched, the library looks it up each
// time.
const EVP_MD* md5() {
  static const EVP_MD* const kind = EVP_MD_fetch(nullptr, "MD5", nullptr);
  return kind != nullptr ? kind : EVP_md5();
}

const EVP_MD* sha256() {
  static const EVP_MD* const kind = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return kind != nullptr ? kind : EVP_sha256();
}

std::string hexOf(const std::array<unsigned char, EVP_MAX_MD_SIZE>& digest, unsigned size) {
  constexpr std::string_view kHexDigits = "0123456789abcdef";
  std::string text(2 * size, '0');
  for (unsigned at = 0; at < size; ++at) {
    text[2 * at] = kHexDigits[digest[at] >> 4];
    text[2 * at + 1] = kHexDigits[digest[at] & 0xF];
  }
  return text;
}

// One context for each thread, made once and set up again for each digest.
EVP_MD_CTX* contextFor(const EVP_MD* kind) {
  thread_local const std::unique_ptr<EVP_MD_CTX, FreeContext> context(EVP_MD_CTX_new());
  require(context && EVP_DigestInit_ex2(context.get(), kind, nullptr) == 1, "cannot compute a digest");
  return context.get();
}

std::string hexDigest(std::string_view bytes, const EVP_MD* kind) {
  EVP_MD_CTX* context = contextFor(kind);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned size = 0;
  require(EVP_DigestUpdate(context, bytes.data(), bytes.size()) == 1 &&
              EVP_DigestFinal_ex(context, digest.data(), &size) == 1,
          "cannot compute a digest");
  return hexOf(digest, size);
}

}  // namespace

std::string util::MD5String(std::string_view bytes) { return hexDigest(bytes, md5()); }

std::string sha256Hex(std::string_view bytes) { return hexDigest(bytes, sha256()); }

std::optional<FileDigest> sha256OfFile(const std::filesystem::path& path) {
  constexpr std::size_t kPiece = 64 << 10;
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file < 0) return std::nullopt;
  EVP_MD_CTX* context = contextFor(sha256());
  std::vector<char> piece(kPiece);
  FileDigest digest;
  ssize_t count = 0;
  while ((count = ::read(file, piece.data(), piece.size())) > 0) {
    require(EVP_DigestUpdate(context, piece.data(), static_cast<std::size_t>(count)) == 1, "cannot compute a digest");
    digest.bytes += static_cast<std::size_t>(count);
  }
  ::close(file);
  if (count < 0) return std::nullopt;
  std::array<unsigned char, EVP_MAX_MD_SIZE> bytes{};
  unsigned size = 0;
  require(EVP_DigestFinal_ex(context, bytes.data(), &size) == 1, "cannot compute a digest");
  digest.hex = hexOf(bytes, size);
  return digest;
}

}  // namespace stockade
