/*
 * Derives and checks the file key of the Standard security handler's revisions 2 to 4 with MD5 and
 * RC4. computeFileKey hashes the owner password into an RC4 key, decrypts O with it into a padded
 * user-password candidate and passes that to tryUserPassword; if that fails, it tries the given
 * user password. tryUserPassword hashes the padded password with O, P, the ID and, for revision 4
 * with clear metadata, four 0xFF bytes. It then accepts the key only when decrypting U with it
 * gives the expected bytes.
 */
#include "pdf/crypto/StandardSecurity.h"

#include <algorithm>
#include <cstring>

#include "pdf/crypto/Md5.h"
#include "pdf/crypto/Rc4.h"

namespace qv {

const std::array<uint8_t, 32> kPasswordPadding = {
    0x28, 0xbf, 0x4e, 0x5e, 0x4e, 0x75, 0x8a, 0x41, 0x64, 0x00, 0x4e, 0x56, 0xff, 0xfa, 0x01, 0x08,
    0x2e, 0x2e, 0x00, 0xb6, 0xd0, 0x68, 0x3e, 0x80, 0x2f, 0x0c, 0xa9, 0xfe, 0x64, 0x53, 0x69, 0x7a};

namespace {

bool paramsUsable(const StandardSecurityParams& params) {
  // Every later step relies on these bounds: key bytes fit the 16-byte digest and the round array,
  // and O and U hold 32 bytes.
  return params.revision >= 2 && params.revision <= 4 && params.keyLength >= 5 &&
         params.keyLength <= 16 && params.o.size() == 32 && params.u.size() == 32;
}

// Revision 3 runs RC4 twenty times, with the key's bytes XORed with 19 down to 0 when
// decrypting (the encryption went from 0 up to 19).
void rc4Revision3Decrypt(std::span<const uint8_t> key, std::span<uint8_t> data) {
  std::array<uint8_t, 16> round{};
  for (int i = 19; i >= 0; --i) {
    for (size_t k = 0; k < key.size(); ++k) {
      // With key byte 0x10, round i = 19 gives 0x03; there are 20 passes in all, from 19 down to
      // 0.
      round[k] = key[k] ^ uint8_t(i);
    }
    Rc4 rc4({round.data(), key.size()});
    rc4.process(data);
  }
}

}  // namespace

std::optional<std::string> latin1Password(const std::string& utf8) {
  std::string out;
  bool changed = false;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(utf8[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      continue;
    }
    // Two-byte sequences C2 xx and C3 xx hold U+0080 to U+00FF.
    if ((b != 0xC2 && b != 0xC3) || i + 1 >= utf8.size() ||
        (static_cast<uint8_t>(utf8[i + 1]) & 0xC0) != 0x80) {
      return std::nullopt;
    }
    // C3 A9 gives ((0xC3 & 3) << 6) | (0xA9 & 0x3F) = 0xC0 | 0x29 = 0xE9.
    out += static_cast<char>(((b & 0x03) << 6) | (static_cast<uint8_t>(utf8[i + 1]) & 0x3F));
    ++i;
    changed = true;
  }
  if (!changed) {
    return std::nullopt;
  }
  return out;
}

std::array<uint8_t, 32> padPassword(const std::optional<std::string>& password) {
  std::array<uint8_t, 32> out = kPasswordPadding;
  if (!password) {
    return out;
  }
  // Passwords longer than 32 bytes are cut; a 5-byte password keeps its bytes and is followed by
  // the first 27 padding bytes.
  const size_t n = std::min<size_t>(password->size(), 32);
  std::memcpy(out.data(), password->data(), n);
  std::copy_n(kPasswordPadding.begin(), 32 - n, out.begin() + n);
  return out;
}

std::optional<FileKey> tryUserPassword(const StandardSecurityParams& params,
                                       const std::array<uint8_t, 32>& paddedPassword) {
  if (!paramsUsable(params)) {
    return std::nullopt;
  }
  Md5 md5;
  md5.update(paddedPassword);
  md5.update(params.o);
  // P enters the hash as the four little-endian bytes of its 32-bit value, so -4 is hashed as FC
  // FF FF FF.
  const uint32_t p = uint32_t(params.permissions);
  const uint8_t pBytes[4] = {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)};
  md5.update(pBytes);
  md5.update(params.id);
  if (params.revision >= 4 && !params.encryptMetadata) {
    // Revision 4 with clear metadata marks that in the key.
    const uint8_t clearMetadata[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    md5.update(clearMetadata);
  }
  Md5::Digest digest = md5.finish();

  FileKey result;
  result.length = params.keyLength;
  if (params.revision >= 3) {
    // Algorithm 2 step (h) rehashes the first key-length bytes each time; for 128-bit keys
    // that is the whole digest.
    for (int i = 0; i < 50; ++i) {
      digest = Md5::digest({digest.data(), params.keyLength});
    }
  }
  std::copy_n(digest.begin(), params.keyLength, result.key.begin());

  std::vector<uint8_t> u = params.u;
  // In revision 2, U is the padding encrypted under the key, so decrypting U must give the padding
  // back exactly.
  if (params.revision == 2) {
    Rc4 rc4(result.bytes());
    rc4.process(u);
    if (!std::equal(u.begin(), u.end(), kPasswordPadding.begin())) {
      return std::nullopt;
    }
    return result;
  }
  // Later revisions compare only the first 16 bytes of the decrypted U with the MD5 of the padding
  // and the ID; the other 16 bytes are not checked.
  rc4Revision3Decrypt(result.bytes(), u);
  Md5 check;
  check.update(kPasswordPadding);
  check.update(params.id);
  const Md5::Digest expected = check.finish();
  if (!std::equal(expected.begin(), expected.end(), u.begin())) {
    return std::nullopt;
  }
  return result;
}

std::optional<FileKey> computeFileKey(const StandardSecurityParams& params,
                                      const std::optional<std::string>& ownerPassword,
                                      const std::optional<std::string>& userPassword) {
  if (!paramsUsable(params)) {
    return std::nullopt;
  }
  // The owner password's key decrypts O back into the padded user password.
  Md5::Digest ownerDigest = Md5::digest(padPassword(ownerPassword));
  // From revision 3 on, 50 more MD5 rounds each rehash the whole 16-byte digest, and only the
  // first keyLength bytes then serve as the key.
  if (params.revision >= 3) {
    for (int i = 0; i < 50; ++i) {
      ownerDigest = Md5::digest(ownerDigest);
    }
  }
  const std::span<const uint8_t> ownerKey{ownerDigest.data(), params.keyLength};
  std::array<uint8_t, 32> candidate;
  std::copy_n(params.o.begin(), 32, candidate.begin());
  // O is decrypted with the same RC4 scheme the revision uses for U; the result is the padded user
  // password when the owner password is right.
  if (params.revision == 2) {
    Rc4 rc4(ownerKey);
    rc4.process(candidate);
  } else {
    rc4Revision3Decrypt(ownerKey, candidate);
  }
  if (std::optional<FileKey> key = tryUserPassword(params, candidate)) {
    // Only the owner path sets this; a key found through the user password leaves it false.
    key->ownerPasswordOk = true;
    return key;
  }
  return tryUserPassword(params, padPassword(userPassword));
}

}  // namespace qv
