#pragma once

// Hands the parser one decryptor per string and per stream of an object of a file encrypted
// with the Standard security handler: RC4 or AES as the crypt filters of the strings, of the
// streams or of the stream's own Crypt filter say, none for data stored in clear
// (cross-reference streams, Identity filters, metadata when EncryptMetadata is false, the
// encryption dictionary's own strings). Holds a copy of the encryption state; owned by the
// cross-reference table, which lends it to each parser it creates.

#include <memory>
#include <set>

#include "pdf/core/StreamDecryptor.h"
#include "pdf/document/CPDFSecurityHandler.h"

namespace qv {

class StandardDecryptorFactory final : public DecryptorFactory {
 public:
  // `clearObjects`: the objects whose strings are stored in clear (the encryption
  // dictionary, cross-reference streams).
  StandardDecryptorFactory(const EncryptionState& state, std::set<int32_t> clearObjects)
      : state_(state), clearObjects_(std::move(clearObjects)) {}

  std::unique_ptr<StreamDecryptor> makeStringDecryptor(int32_t num, int32_t gen) const override;
  std::unique_ptr<StreamDecryptor> makeStreamDecryptor(int32_t num, int32_t gen,
                                                       const CPDFDict& dict) const override;

  // A decryptor of `method` for object (num, gen); null for CryptMethod::None.
  std::unique_ptr<StreamDecryptor> make(CryptMethod method, int32_t num, int32_t gen) const;

 private:
  EncryptionState state_;
  std::set<int32_t> clearObjects_;
};

}  // namespace qv
