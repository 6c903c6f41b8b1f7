#pragma once

// Password checks and file key derivation of the Standard security handler: the MD5 based
// revisions 2 to 4 (PDF 1.7, 7.6.3, algorithms 2 to 7) and the SHA-2 based revisions 5 and 6
// of AES-256 (PDF 2.0, 7.6.4.3.3 and 7.6.4.4). Pure functions over bytes, so they are tested
// without a document; the document layer reads the Encrypt dictionary and calls these.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qv {

// The 32-byte padding string of the Standard security handler.
extern const std::array<uint8_t, 32> kPasswordPadding;

struct StandardSecurityParams {
  int32_t revision = 0;         // R: 2, 3 or 4
  size_t keyLength = 5;         // bytes, 5..16
  std::vector<uint8_t> o;       // O, 32 bytes
  std::vector<uint8_t> u;       // U, 32 bytes
  int32_t permissions = 0;      // P
  std::vector<uint8_t> id;      // first element of the trailer's ID
  bool encryptMetadata = true;  // EncryptMetadata (revision 4 only)
};

struct FileKey {
  std::array<uint8_t, 32> key{};
  size_t length = 0;
  bool ownerPasswordOk = false;

  std::span<const uint8_t> bytes() const { return {key.data(), length}; }
};

// A UTF-8 password as revisions 2 to 4 expect it, in the one-byte encoding of PDF strings
// (which agrees with Latin-1 from 0xA0 up): nothing when it is plain ASCII, not UTF-8, or
// holds characters beyond U+00FF, so the bytes as given are the only candidate.
std::optional<std::string> latin1Password(const std::string& utf8);

// A password padded or cut to 32 bytes; an absent password is the padding itself.
std::array<uint8_t, 32> padPassword(const std::optional<std::string>& password);

// Tries the owner password first, then the user password. Nothing when neither opens the
// file, or when the parameters are outside what revisions 2 to 4 define.
std::optional<FileKey> computeFileKey(const StandardSecurityParams& params,
                                      const std::optional<std::string>& ownerPassword,
                                      const std::optional<std::string>& userPassword);

// The file key for a padded user password when it is the right one.
std::optional<FileKey> tryUserPassword(const StandardSecurityParams& params,
                                       const std::array<uint8_t, 32>& paddedPassword);

// Revisions 5 and 6 (AES-256): O and U hold a 32-byte hash, an 8-byte validation salt and an
// 8-byte key salt; OE and UE the file key encrypted under a key derived from the owner or
// user password; Perms the permissions encrypted under the file key.
struct Aes256SecurityParams {
  int32_t revision = 6;         // R: 5 or 6
  std::vector<uint8_t> o, u;    // at least 48 bytes each
  std::vector<uint8_t> oe, ue;  // 32 bytes each
};

// Bytes of a password used by revisions 5 and 6: the format's own limit; longer passwords
// are cut.
inline constexpr size_t kMaxPasswordBytes = 127;

// Rounds of the revision 6 hash. It runs at least 64 rounds and stops once the last byte of
// a round's output is at most the round number minus 32; that is reached within a few rounds
// past 64 for any input, and this bound only guards against a broken cipher library.
inline constexpr int kMaxHashRounds = 4096;

// A password as revisions 5 and 6 hash it: UTF-8, with the characters that SASLprep maps to
// nothing removed and the non-ASCII spaces made plain spaces, cut to kMaxPasswordBytes.
std::string prepareAes256Password(const std::string& utf8);

// The revision 6 hash (revision 5: a single SHA-256) of password, salt and, for the owner
// password, the 48 bytes of U. At most `maxRounds` rounds run (the product passes
// kMaxHashRounds; a test a bound it can reach); `roundsRun`, when given, receives how many did.
std::vector<uint8_t> aes256PasswordHash(int32_t revision, std::span<const uint8_t> password,
                                        std::span<const uint8_t> salt,
                                        std::span<const uint8_t> userKey,
                                        int maxRounds = kMaxHashRounds, int* roundsRun = nullptr);

// The 32-byte file key of a revision 5 or 6 file: the owner password tried first, then the
// user password; nothing when neither matches or the parameters are malformed.
std::optional<FileKey> computeAes256FileKey(const Aes256SecurityParams& params,
                                            const std::optional<std::string>& ownerPassword,
                                            const std::optional<std::string>& userPassword);

// Perms decrypted with the file key: the permission word when its check bytes read "adb".
std::optional<int32_t> decryptAes256Perms(const FileKey& key, std::span<const uint8_t> perms);

}  // namespace qv
