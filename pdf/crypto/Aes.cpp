/*
 * Wraps OpenSSL's EVP AES-CBC in two ways: cbcOnce runs one pass over whole blocks without padding
 * for both one-shot functions, and AesCbcDecryptor decrypts data that arrives in pieces. The
 * decryptor first gathers the 16-byte initialisation vector, then keys the cipher once. On each
 * call it places the block it held back ahead of the new output and keeps the last whole block
 * until `last`, when the padding is stripped. After `last` or a failure, every call writes nothing
 * until reset.
 */
#include "pdf/crypto/Aes.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

constexpr size_t kBlock = 16;

const EVP_CIPHER* cbcCipher(size_t keyLength) {
  // The key length picks the cipher; any length other than 16 or 32 gives null, which both callers
  // treat as failure.
  return keyLength == 16 ? EVP_aes_128_cbc() : keyLength == 32 ? EVP_aes_256_cbc() : nullptr;
}

std::optional<std::vector<uint8_t>> cbcOnce(bool encrypt, std::span<const uint8_t> key,
                                            std::span<const uint8_t> iv,
                                            std::span<const uint8_t> data) {
  const EVP_CIPHER* cipher = cbcCipher(key.size());
  if (cipher == nullptr || iv.size() != kBlock || data.size() % kBlock != 0) {
    return std::nullopt;
  }
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (ctx == nullptr) {
    return std::nullopt;
  }
  // One block of slack beyond the input, for what EVP_CipherUpdate may write; the vector is then
  // cut to the count it reports.
  std::vector<uint8_t> out(data.size() + kBlock);
  int n = 0;
  // The chain stops at the first failing step, and the context is freed on either outcome.
  const bool ok =
      EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), iv.data(), encrypt) == 1 &&
      EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
      EVP_CipherUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size())) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) {
    return std::nullopt;
  }
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace

struct AesCbcDecryptor::Context {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~Context() { EVP_CIPHER_CTX_free(ctx); }
};

AesCbcDecryptor::AesCbcDecryptor(std::span<const uint8_t> key)
    : key_(key.begin(), key.end()), ctx_(std::make_unique<Context>()) {}

AesCbcDecryptor::~AesCbcDecryptor() = default;

void AesCbcDecryptor::reset() {
  ivLength_ = 0;
  started_ = false;
  finished_ = false;
  held_.clear();
}

size_t AesCbcDecryptor::decrypt(std::span<const uint8_t> in, uint8_t* out, bool last) {
  if (finished_) {
    return 0;
  }
  // The initialisation vector first.
  const size_t ivPart = std::min(in.size(), kBlock - ivLength_);
  std::memcpy(iv_ + ivLength_, in.data(), ivPart);
  ivLength_ += ivPart;
  in = in.subspan(ivPart);
  if (ivLength_ < kBlock) {
    finished_ = last;
    return 0;  // a string shorter than one block decrypts to nothing
  }
  const EVP_CIPHER* cipher = cbcCipher(key_.size());
  if (ctx_->ctx == nullptr || cipher == nullptr) {
    finished_ = true;
    return 0;
  }
  // The cipher is keyed only once the whole vector is known, and not again until reset.
  if (!started_) {
    if (EVP_DecryptInit_ex(ctx_->ctx, cipher, nullptr, key_.data(), iv_) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx_->ctx, 0) != 1) {
      finished_ = true;
      return 0;
    }
    started_ = true;
  }
  // Whole blocks come out; EVP keeps an incomplete one for the next call.
  work_.resize(held_.size() + in.size() + kBlock);
  std::copy(held_.begin(), held_.end(), work_.begin());
  int n = 0;
  if (!in.empty() && EVP_DecryptUpdate(ctx_->ctx, work_.data() + held_.size(), &n, in.data(),
                                       static_cast<int>(in.size())) != 1) {
    n = 0;
  }
  size_t total = held_.size() + static_cast<size_t>(n);
  held_.clear();
  if (!last) {
    // Hold back the last whole block: it may be the one with the padding.
    const size_t keep = std::min(total, kBlock);
    held_.assign(work_.begin() + static_cast<std::ptrdiff_t>(total - keep),
                 work_.begin() + static_cast<std::ptrdiff_t>(total));
    total -= keep;
  } else {
    finished_ = true;
    // PKCS#5 padding: 1 to 16 bytes, each holding the count. Padding that does not read so
    // (a damaged or careless writer) is kept as data.
    if (total >= kBlock) {
      // A final block ending in 04 04 04 04 loses those four bytes; a last byte of 0 or above 16
      // leaves the block whole.
      const uint8_t pad = work_[total - 1];
      if (pad >= 1 && pad <= kBlock &&
          std::all_of(work_.begin() + static_cast<std::ptrdiff_t>(total - pad),
                      work_.begin() + static_cast<std::ptrdiff_t>(total),
                      [pad](uint8_t b) { return b == pad; })) {
        total -= pad;
      }
    }
  }
  // Output starts with the block held from the previous call, so plaintext comes out in order.
  std::memcpy(out, work_.data(), total);
  return total;
}

std::optional<std::vector<uint8_t>> aesCbcEncrypt(std::span<const uint8_t> key,
                                                  std::span<const uint8_t> iv,
                                                  std::span<const uint8_t> data) {
  return cbcOnce(true, key, iv, data);
}

std::optional<std::vector<uint8_t>> aesCbcDecrypt(std::span<const uint8_t> key,
                                                  std::span<const uint8_t> iv,
                                                  std::span<const uint8_t> data) {
  return cbcOnce(false, key, iv, data);
}

}  // namespace qv
