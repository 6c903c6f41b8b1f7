#pragma once

// The Standard security handler as the cross-reference table runs it once the table is read:
// examines the trailer's Encrypt dictionary, checks the owner and then the user password and
// yields the encryption state the table keeps. Revisions 2 and 3 use RC4; revision 4 adds
// crypt filters (RC4 or AES-128 per strings and streams, Identity for data in clear) and
// clear metadata; revisions 5 and 6 use AES-256 with SHA-2 password hashes and UTF-8
// passwords. Stateless; the result is a plain value.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "pdf/core/CPDFDict.h"
#include "pdf/crypto/StandardSecurity.h"

namespace qv {

// How the strings or streams of a crypt filter are encrypted.
enum class CryptMethod { None, Rc4, AesV2, AesV3 };

struct EncryptionState {
  bool encrypted = false;
  int32_t v = 0;
  int32_t r = 0;
  size_t keyLength = 0;
  // Permission word: every permission granted when the file is not encrypted.
  int32_t p = 0xFFFC;
  FileKey fileKey;
  bool ownerPasswordOk = false;
  // Methods for strings and for streams (StrF, StmF), and every named crypt filter a
  // stream's own Crypt filter may choose (Identity included).
  CryptMethod stringMethod = CryptMethod::Rc4;
  CryptMethod streamMethod = CryptMethod::Rc4;
  std::map<std::string, CryptMethod, std::less<>> cryptFilters;
  // False when metadata streams are stored in clear.
  bool encryptMetadata = true;
};

// Why an encrypted file cannot be opened.
enum class EncryptionFailure {
  None,
  Damaged,        // the encryption dictionary is malformed
  Unsupported,    // another security handler, revision or crypt filter method
  WrongPassword,  // no password given matches
};

struct EncryptionCheck {
  std::optional<EncryptionState> state;  // set when the file can be read
  EncryptionFailure failure = EncryptionFailure::None;
  std::string reason;  // for the user, when the file cannot be read
};

class CPDFSecurityHandler {
 public:
  // The encryption state of a file with this trailer, or why the file cannot be opened
  // (unknown handler, damaged encryption data, unsupported version, wrong password).
  static EncryptionCheck checkEncryption(const CPDFDict& trailer,
                                         const std::optional<std::string>& ownerPassword,
                                         const std::optional<std::string>& userPassword);
};

}  // namespace qv
