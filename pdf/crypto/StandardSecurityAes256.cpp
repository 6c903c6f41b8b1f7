// Revisions 5 and 6 of the Standard security handler: AES-256 with SHA-2 password hashes.

#include <algorithm>
#include <cstring>

#include "pdf/crypto/Aes.h"
#include "pdf/crypto/Sha2.h"
#include "pdf/crypto/StandardSecurity.h"

namespace qv {

namespace {

constexpr size_t kHashLength = 32;
constexpr size_t kSaltLength = 8;
constexpr size_t kUserKeyLength = 48;  // hash, validation salt, key salt

bool droppedBySaslPrep(uint32_t c) {
  return c == 0x00AD || c == 0x034F || c == 0x1806 || (c >= 0x180B && c <= 0x180D) ||
         (c >= 0x200B && c <= 0x200D) || c == 0x2060 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
}

bool spaceForSaslPrep(uint32_t c) {
  return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Decodes one UTF-8 sequence at text[i]; the code point and its length, or length 0.
size_t decodeUtf8(const std::string& text, size_t i, uint32_t& c) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t b = byte(i);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > text.size()) {
    return 0;
  }
  c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      return 0;
    }
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  return n;
}

std::vector<uint8_t> concat(std::initializer_list<std::span<const uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (std::span<const uint8_t> p : parts) {
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

std::span<const uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

bool paramsUsable(const Aes256SecurityParams& p) {
  return (p.revision == 5 || p.revision == 6) && p.o.size() >= kUserKeyLength &&
         p.u.size() >= kUserKeyLength && p.oe.size() == 32 && p.ue.size() == 32;
}

// Checks `password` against a 48-byte O or U value; on success decrypts the file key from
// OE or UE.
std::optional<FileKey> tryAes256Password(const Aes256SecurityParams& p, const std::string& password,
                                         bool owner) {
  const std::span<const uint8_t> value(owner ? p.o : p.u);
  const std::span<const uint8_t> userKey =
      owner ? std::span<const uint8_t>(p.u).first(kUserKeyLength) : std::span<const uint8_t>();
  const std::span<const uint8_t> pw = bytesOf(password);
  const std::vector<uint8_t> check =
      aes256PasswordHash(p.revision, pw, value.subspan(kHashLength, kSaltLength), userKey);
  if (check.size() != kHashLength || !std::equal(check.begin(), check.end(), value.begin())) {
    return std::nullopt;
  }
  const std::vector<uint8_t> intermediate = aes256PasswordHash(
      p.revision, pw, value.subspan(kHashLength + kSaltLength, kSaltLength), userKey);
  const uint8_t zeroIv[16] = {};
  const std::optional<std::vector<uint8_t>> key =
      aesCbcDecrypt(intermediate, zeroIv, owner ? p.oe : p.ue);
  if (!key || key->size() != 32) {
    return std::nullopt;
  }
  FileKey result;
  std::copy(key->begin(), key->end(), result.key.begin());
  result.length = 32;
  result.ownerPasswordOk = owner;
  return result;
}

}  // namespace

std::string prepareAes256Password(const std::string& utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    uint32_t c = 0;
    const size_t n = decodeUtf8(utf8, i, c);
    if (n == 0) {
      out += utf8[i++];  // not UTF-8: the byte as given
      continue;
    }
    if (spaceForSaslPrep(c)) {
      out += ' ';
    } else if (!droppedBySaslPrep(c)) {
      out.append(utf8, i, n);
    }
    i += n;
  }
  if (out.size() > kMaxPasswordBytes) {
    out.resize(kMaxPasswordBytes);
  }
  return out;
}

std::vector<uint8_t> aes256PasswordHash(int32_t revision, std::span<const uint8_t> password,
                                        std::span<const uint8_t> salt,
                                        std::span<const uint8_t> userKey, int maxRounds,
                                        int* roundsRun) {
  std::vector<uint8_t> k = sha2(Sha2Kind::Sha256, concat({password, salt, userKey}));
  if (roundsRun) {
    *roundsRun = 0;
  }
  if (revision < 6) {
    return k;
  }
  for (int round = 0; round < maxRounds; ++round) {
    const std::vector<uint8_t> once = concat({password, k, userKey});
    std::vector<uint8_t> k1;
    k1.reserve(once.size() * 64);
    for (int i = 0; i < 64; ++i) {
      k1.insert(k1.end(), once.begin(), once.end());
    }
    const std::span<const uint8_t> kspan(k);
    const std::optional<std::vector<uint8_t>> e =
        aesCbcEncrypt(kspan.first(16), kspan.subspan(16, 16), k1);
    if (!e || e->size() < 16) {
      return {};
    }
    // The sum of the first 16 bytes modulo 3 picks the next hash (256 mod 3 is 1, so the
    // sum of the bytes has the remainder of the 128-bit number they form).
    unsigned sum = 0;
    for (int i = 0; i < 16; ++i) {
      sum += (*e)[static_cast<size_t>(i)];
    }
    const Sha2Kind kinds[] = {Sha2Kind::Sha256, Sha2Kind::Sha384, Sha2Kind::Sha512};
    k = sha2(kinds[sum % 3], *e);
    // At least 64 rounds; then stop once the last byte of this round's output is at most
    // the number of rounds done so far minus 32.
    const int done = round + 1;
    if (roundsRun) {
      *roundsRun = done;
    }
    if (done >= 64 && e->back() <= done - 32) {
      break;
    }
  }
  k.resize(kHashLength);
  return k;
}

std::optional<FileKey> computeAes256FileKey(const Aes256SecurityParams& params,
                                            const std::optional<std::string>& ownerPassword,
                                            const std::optional<std::string>& userPassword) {
  if (!paramsUsable(params)) {
    return std::nullopt;
  }
  if (std::optional<FileKey> key =
          tryAes256Password(params, prepareAes256Password(ownerPassword.value_or("")), true)) {
    return key;
  }
  return tryAes256Password(params, prepareAes256Password(userPassword.value_or("")), false);
}

std::optional<int32_t> decryptAes256Perms(const FileKey& key, std::span<const uint8_t> perms) {
  if (key.length != 32 || perms.size() < 16) {
    return std::nullopt;
  }
  // One block in ECB mode is CBC with a zero initialisation vector.
  const uint8_t zeroIv[16] = {};
  const std::optional<std::vector<uint8_t>> plain =
      aesCbcDecrypt(key.bytes(), zeroIv, perms.first(16));
  if (!plain || plain->size() != 16 || std::memcmp(plain->data() + 9, "adb", 3) != 0) {
    return std::nullopt;
  }
  const uint8_t* b = plain->data();
  return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                              uint32_t(b[3]) << 24);
}

}  // namespace qv
