#pragma once

// Decryption as the core sees it: the security handler (in the document layer) implements
// DecryptorFactory, and the parser asks it for one StreamDecryptor per string and per stream
// of the object being read. The core never learns the key or the cipher.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qv {

class CPDFDict;

// The key stream of one object. Owned by whoever decrypts: a string gets a fresh one, a
// source stream keeps one and resets it whenever the stream is reset.
class StreamDecryptor {
 public:
  // A block cipher holds back up to this many bytes between calls (an incomplete block and
  // the last whole block, which may carry padding), so one call can write that many more
  // bytes than it was given.
  static constexpr size_t kMaxHeldBytes = 32;

  virtual ~StreamDecryptor() = default;
  // Back to the first byte of the object's data.
  virtual void reset() = 0;
  // Decrypts `n` bytes of `in`, continuing where the previous call stopped, into `out`
  // (room for n + kMaxHeldBytes bytes), and answers how many plaintext bytes it wrote. That
  // may be fewer than n (an initialisation vector, bytes held back); `last` says no bytes
  // follow, so everything held back is written (without padding).
  virtual size_t decrypt(const uint8_t* in, size_t n, uint8_t* out, bool last) = 0;
};

class DecryptorFactory {
 public:
  virtual ~DecryptorFactory() = default;
  // The decryptor for the strings of object (num, gen); null when they are stored in clear.
  virtual std::unique_ptr<StreamDecryptor> makeStringDecryptor(int32_t num, int32_t gen) const = 0;
  // The decryptor for the data of stream (num, gen) with this dictionary; null when the data
  // is stored in clear (a cross-reference stream, an Identity crypt filter, ...).
  virtual std::unique_ptr<StreamDecryptor> makeStreamDecryptor(int32_t num, int32_t gen,
                                                               const CPDFDict& dict) const = 0;
};

}  // namespace qv
