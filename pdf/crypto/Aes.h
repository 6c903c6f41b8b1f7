#pragma once

// AES through OpenSSL's EVP interface: the streaming CBC decryptor that PDF's AESV2 and
// AESV3 crypt filters need (the first 16 bytes of each string or stream are the
// initialisation vector, the last block carries PKCS#5 padding), and the one-shot block
// operations of the revision 5 and 6 password checks.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace qv {

// Decrypts one string or stream encrypted with AES-128 or AES-256 in CBC mode. Bytes arrive
// in pieces of any size; the last whole block is held back until the end is known, since
// its padding is then removed. Owned by whoever decrypts; one thread at a time.
class AesCbcDecryptor {
 public:
  // `key` holds 16 or 32 bytes.
  explicit AesCbcDecryptor(std::span<const uint8_t> key);
  ~AesCbcDecryptor();
  AesCbcDecryptor(const AesCbcDecryptor&) = delete;
  AesCbcDecryptor& operator=(const AesCbcDecryptor&) = delete;

  // Back to the start: the next bytes begin with the initialisation vector.
  void reset();
  // Decrypts `in` into `out` (room for in.size() + 32 bytes); answers the bytes written.
  // With `last`, the held block is written without its padding, and a trailing incomplete
  // block (damage) is dropped.
  size_t decrypt(std::span<const uint8_t> in, uint8_t* out, bool last);

 private:
  struct Context;
  std::vector<uint8_t> key_;
  std::unique_ptr<Context> ctx_;
  uint8_t iv_[16] = {};
  size_t ivLength_ = 0;
  bool started_ = false;
  bool finished_ = false;
  std::vector<uint8_t> held_;  // plaintext of the last whole block, not written yet
  std::vector<uint8_t> work_;
};

// AES-CBC without padding over whole blocks; nothing when the key or data size is wrong.
std::optional<std::vector<uint8_t>> aesCbcEncrypt(std::span<const uint8_t> key,
                                                  std::span<const uint8_t> iv,
                                                  std::span<const uint8_t> data);
std::optional<std::vector<uint8_t>> aesCbcDecrypt(std::span<const uint8_t> key,
                                                  std::span<const uint8_t> iv,
                                                  std::span<const uint8_t> data);

}  // namespace qv
