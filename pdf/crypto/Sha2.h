#pragma once

// SHA-256, SHA-384 and SHA-512 over byte buffers, through OpenSSL's EVP interface. Used by
// the AES-256 Standard security handler (revisions 5 and 6).

#include <cstdint>
#include <span>
#include <vector>

namespace qv {

enum class Sha2Kind { Sha256, Sha384, Sha512 };

// The digest of `data` (32, 48 or 64 bytes).
std::vector<uint8_t> sha2(Sha2Kind kind, std::span<const uint8_t> data);

}  // namespace qv
