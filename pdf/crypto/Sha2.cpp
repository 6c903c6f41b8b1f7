/*
 * Hashes a buffer in one EVP_Digest call, using SHA-512 for any kind other than 256 or 384; it
 * answers an empty vector on failure and otherwise the digest cut to its length.
 */
#include "pdf/crypto/Sha2.h"

#include <openssl/evp.h>

namespace qv {

std::vector<uint8_t> sha2(Sha2Kind kind, std::span<const uint8_t> data) {
  const EVP_MD* md = kind == Sha2Kind::Sha256   ? EVP_sha256()
                     : kind == Sha2Kind::Sha384 ? EVP_sha384()
                                                : EVP_sha512();
  std::vector<uint8_t> out(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), out.data(), &length, md, nullptr) != 1) {
    length = 0;
  }
  out.resize(length);
  return out;
}

}  // namespace qv
