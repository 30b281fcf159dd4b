#include "platform/device/digest.h"

#include <array>

#include <openssl/evp.h>

#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

std::string hexDigest(std::string_view bytes, const EVP_MD* kind) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned size = 0;
  require(EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, kind, nullptr) == 1, "cannot compute a digest");
  return fmt::format("{:02x}", fmt::join(digest.begin(), digest.begin() + size, ""));
}

}  // namespace

std::string util::MD5String(std::string_view bytes) { return hexDigest(bytes, EVP_md5()); }

std::string sha256Hex(std::string_view bytes) { return hexDigest(bytes, EVP_sha256()); }

}  // namespace stockade
