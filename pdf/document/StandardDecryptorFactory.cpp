#include "pdf/document/StandardDecryptorFactory.h"

#include <cstring>

#include "pdf/core/CPDFArray.h"
#include "pdf/crypto/Aes.h"
#include "pdf/crypto/Md5.h"
#include "pdf/crypto/ObjectDecryptor.h"

namespace qv {

namespace {

class Rc4ObjectDecryptor final : public StreamDecryptor {
 public:
  Rc4ObjectDecryptor(const FileKey& key, int32_t num, int32_t gen)
      : decryptor_(key.bytes(), num, gen) {}

  void reset() override { decryptor_.reset(); }
  size_t decrypt(const uint8_t* in, size_t n, uint8_t* out, bool /*last*/) override {
    std::memcpy(out, in, n);
    decryptor_.decrypt({out, n});
    return n;
  }

 private:
  ObjectDecryptor decryptor_;
};

class AesObjectDecryptor final : public StreamDecryptor {
 public:
  explicit AesObjectDecryptor(std::span<const uint8_t> key) : aes_(key) {}

  void reset() override { aes_.reset(); }
  size_t decrypt(const uint8_t* in, size_t n, uint8_t* out, bool last) override {
    return aes_.decrypt({in, n}, out, last);
  }

 private:
  AesCbcDecryptor aes_;
};

// AES-128 object key: the MD5 of the file key, the object number's three low bytes, the
// generation's two low bytes and the bytes "sAlT".
Md5::Digest aesV2ObjectKey(const FileKey& key, int32_t num, int32_t gen) {
  const size_t length = std::min<size_t>(key.length, 16);
  std::vector<uint8_t> input(key.key.begin(),
                             key.key.begin() + static_cast<std::ptrdiff_t>(length));
  const uint32_t n = uint32_t(num);
  const uint32_t g = uint32_t(gen);
  const uint8_t tail[] = {
      uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(g), uint8_t(g >> 8), 's', 'A', 'l',
      'T'};
  input.insert(input.end(), std::begin(tail), std::end(tail));
  return Md5::digest(input);
}

}  // namespace

std::unique_ptr<StreamDecryptor> StandardDecryptorFactory::make(CryptMethod method, int32_t num,
                                                                int32_t gen) const {
  switch (method) {
    case CryptMethod::None:
      return nullptr;
    case CryptMethod::Rc4:
      return std::make_unique<Rc4ObjectDecryptor>(state_.fileKey, num, gen);
    case CryptMethod::AesV2: {
      const Md5::Digest key = aesV2ObjectKey(state_.fileKey, num, gen);
      return std::make_unique<AesObjectDecryptor>(key);
    }
    case CryptMethod::AesV3:
      return std::make_unique<AesObjectDecryptor>(state_.fileKey.bytes());
  }
  return nullptr;
}

std::unique_ptr<StreamDecryptor> StandardDecryptorFactory::makeStringDecryptor(int32_t num,
                                                                               int32_t gen) const {
  if (clearObjects_.count(num) != 0) {
    return nullptr;  // O, U, a cross-reference stream's ID: stored as they are
  }
  return make(state_.stringMethod, num, gen);
}

std::unique_ptr<StreamDecryptor> StandardDecryptorFactory::makeStreamDecryptor(
    int32_t num, int32_t gen, const CPDFDict& dict) const {
  // Direct values only: a stream dictionary is read while the object is being parsed.
  const CPDFObject type = dict.lookupRaw("Type");
  if (type.isName("XRef")) {
    return nullptr;
  }
  // A stream's own Crypt filter, always the first of its filters, names the crypt filter.
  CPDFObject filter = dict.lookupRaw("Filter");
  CPDFObject params = dict.lookupRaw("DecodeParms");
  if (filter.isArray()) {
    filter = filter.arrayGetRaw(0);
    params = params.arrayGetRaw(0);
  }
  if (filter.isName("Crypt")) {
    const CPDFObject name = params.isDict() ? params.dictLookupRaw("Name") : CPDFObject();
    const std::string filterName = name.isName() ? name.getName() : "Identity";
    const auto it = state_.cryptFilters.find(filterName);
    // An unknown name leaves the data as it is: a reader cannot guess another key.
    return it == state_.cryptFilters.end() ? nullptr : make(it->second, num, gen);
  }
  if (!state_.encryptMetadata && type.isName("Metadata")) {
    return nullptr;
  }
  return make(state_.streamMethod, num, gen);
}

}  // namespace qv
