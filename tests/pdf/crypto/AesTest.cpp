#include "pdf/crypto/Aes.h"

#include <gtest/gtest.h>

#include "CryptoTestUtil.h"
#include "pdf/crypto/Sha2.h"
#include "pdf/crypto/StandardSecurity.h"

namespace qv {
namespace {

using test::bytesOf;
using test::fromHex;
using test::toHex;

// The FIPS 197 example vector: AES-128 of one block with a zero initialisation vector.
TEST(Aes, KnownBlock) {
  const auto key = fromHex("000102030405060708090a0b0c0d0e0f");
  const auto plain = fromHex("00112233445566778899aabbccddeeff");
  const std::vector<uint8_t> iv(16, 0);
  const auto cipher = aesCbcEncrypt(key, iv, plain);
  ASSERT_TRUE(cipher.has_value());
  EXPECT_EQ(toHex(*cipher), "69c4e0d86a7b0430d8cdb78070b4c55a");
  EXPECT_EQ(aesCbcDecrypt(key, iv, *cipher), plain);
  EXPECT_FALSE(aesCbcEncrypt(fromHex("00"), iv, plain).has_value());  // no such key size
  EXPECT_FALSE(aesCbcEncrypt(key, iv, fromHex("00")).has_value());    // not whole blocks
}

// An initialisation vector, then the data padded as PDF writers pad it.
std::vector<uint8_t> encryptForPdf(const std::vector<uint8_t>& key, std::string_view text) {
  const std::vector<uint8_t> iv = fromHex("0f0e0d0c0b0a09080706050403020100");
  std::vector<uint8_t> plain = bytesOf(text);
  const size_t pad = 16 - plain.size() % 16;
  plain.insert(plain.end(), pad, static_cast<uint8_t>(pad));
  std::vector<uint8_t> out = iv;
  const auto cipher = aesCbcEncrypt(key, iv, plain);
  out.insert(out.end(), cipher->begin(), cipher->end());
  return out;
}

// Decrypts in pieces of `piece` bytes, as a stream's buffer refills do.
std::string decryptInPieces(AesCbcDecryptor& aes, const std::vector<uint8_t>& data, size_t piece) {
  std::string out;
  for (size_t at = 0; at < data.size() || at == 0; at += piece) {
    const size_t n = std::min(piece, data.size() - at);
    std::vector<uint8_t> buffer(n + 32);
    const size_t got = aes.decrypt({data.data() + at, n}, buffer.data(), at + n >= data.size());
    EXPECT_LE(got, n + 32);
    out.append(reinterpret_cast<const char*>(buffer.data()), got);
    if (data.empty()) {
      break;
    }
  }
  return out;
}

TEST(AesCbcDecryptor, AnyPieceSizeGivesThePlaintext) {
  for (const size_t keyLength : {16u, 32u}) {
    const std::vector<uint8_t> key(keyLength, 0x5A);
    for (const std::string_view text :
         {std::string_view(""), std::string_view("short"), std::string_view("exactly sixteen!"),
          std::string_view("a text of forty-eight bytes for three whole blk")}) {
      const auto data = encryptForPdf(key, text);
      for (const size_t piece : {1u, 7u, 16u, 17u, 4096u}) {
        SCOPED_TRACE(std::to_string(keyLength) + " " + std::string(text) + " " +
                     std::to_string(piece));
        AesCbcDecryptor aes(key);
        EXPECT_EQ(decryptInPieces(aes, data, piece), text);
        aes.reset();  // a reset starts again at the initialisation vector
        EXPECT_EQ(decryptInPieces(aes, data, piece), text);
      }
    }
  }
}

TEST(AesCbcDecryptor, DamagedDataHasADefinedResult) {
  const std::vector<uint8_t> key(16, 1);
  auto data = encryptForPdf(key, "sixteen bytes...");
  {
    // Only an initialisation vector, or less: nothing.
    AesCbcDecryptor aes(key);
    EXPECT_EQ(decryptInPieces(aes, {data.begin(), data.begin() + 10}, 4096), "");
  }
  {
    // A cut last block is dropped; the held block is given without its padding check.
    AesCbcDecryptor aes(key);
    const std::string out = decryptInPieces(aes, {data.begin(), data.end() - 5}, 4096);
    EXPECT_EQ(out, "sixteen bytes...");
  }
  {
    // Padding that does not read as padding is kept as data (here a whole block of it).
    data.back() ^= 0x55;
    AesCbcDecryptor aes(key);
    const std::string out = decryptInPieces(aes, data, 4096);
    EXPECT_EQ(out.size(), 32u);
    EXPECT_EQ(out.substr(0, 16), "sixteen bytes...");
  }
}

TEST(Sha2, KnownDigests) {
  const auto abc = bytesOf("abc");
  EXPECT_EQ(toHex(sha2(Sha2Kind::Sha256, abc)),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(toHex(sha2(Sha2Kind::Sha384, abc)).substr(0, 16), "cb00753f45a35e8b");
  EXPECT_EQ(toHex(sha2(Sha2Kind::Sha512, abc)).substr(0, 16), "ddaf35a193617aba");
}

TEST(StandardSecurityAes256, PasswordPreparation) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"plain", "plain"},
      {"soft\xc2\xadhyphen", "softhyphen"},  // mapped to nothing
      {"no\xc2\xa0"
       "break",
       "no break"},                    // a non-ASCII space becomes a space
      {"p\xc3\xa4ss", "p\xc3\xa4ss"},  // other characters stay UTF-8
      {"bad\xff"
       "utf8",
       "bad\xff"
       "utf8"},  // bytes that are not UTF-8 stay
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prepareAes256Password(c.in), c.out) << c.in;
  }
  // The cut falls on bytes, after the mapping: a soft hyphen dropped before the cut lets
  // one more byte in.
  for (const size_t n : {kMaxPasswordBytes - 1, kMaxPasswordBytes, kMaxPasswordBytes + 1, 200ul}) {
    const std::string given(n, 'x');
    EXPECT_EQ(prepareAes256Password(given), given.substr(0, kMaxPasswordBytes)) << n;
  }
  EXPECT_EQ(prepareAes256Password("\xc2\xad" + std::string(kMaxPasswordBytes, 'y') + "z"),
            std::string(kMaxPasswordBytes, 'y'));
  EXPECT_EQ(latin1Password("p\xc3\xa4ss"), std::optional<std::string>("p\xe4ss"));
  EXPECT_EQ(latin1Password("plain"), std::nullopt);
  EXPECT_EQ(latin1Password("\xe2\x82\xac"), std::nullopt);  // the euro sign has no byte here
}

TEST(StandardSecurityAes256, HashRoundsStopAtTheBound) {
  // With a working cipher the rounds end by themselves a little past 64, far below
  // kMaxHashRounds; a bound just below that end cuts the loop at exactly the bound (a broken
  // cipher would never meet the end condition), and the hash then differs.
  const std::vector<uint8_t> salt = fromHex("0102030405060708");
  const std::vector<uint8_t> userKey(48, 0x21);
  for (const std::string_view password : {"", "user", "a much longer password than most"}) {
    SCOPED_TRACE(std::string(password));
    const auto pw = bytesOf(password);
    for (const auto& key : {std::vector<uint8_t>(), userKey}) {
      int natural = 0;
      const std::vector<uint8_t> full =
          aes256PasswordHash(6, pw, salt, key, kMaxHashRounds, &natural);
      EXPECT_GE(natural, 64);
      EXPECT_LT(natural, 64 + 200);
      EXPECT_EQ(aes256PasswordHash(6, pw, salt, key), full);

      int cut = 0;
      const std::vector<uint8_t> bounded = aes256PasswordHash(6, pw, salt, key, natural - 1, &cut);
      EXPECT_EQ(cut, natural - 1);
      EXPECT_EQ(bounded.size(), full.size());
      EXPECT_NE(bounded, full);
    }
  }
}

}  // namespace
}  // namespace qv
