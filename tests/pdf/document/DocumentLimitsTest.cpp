// The document layer's bounds on what a file can make it keep, each shown at its cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DocumentTestUtil.h"
#include "ModernPdf.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/core/StreamDecryptor.h"
#include "pdf/crypto/Aes.h"
#include "pdf/document/CPDFCatalog.h"
#include "pdf/document/CPDFCrossRef.h"
#include "pdf/document/DocumentLimits.h"
#include "pdf/document/StandardDecryptorFactory.h"

namespace qv {
namespace {

using test::openBytes;
using test::PdfFixture;

TEST(DocumentLimits, PagesPastTheBoundAreDroppedAndTheWalkEnds) {
  // Two nodes of three pages each under the root, whose Count claims far more. A million
  // pages would cost a file of megabytes and a gigabyte of pages, so the catalog is read
  // again with a bound of four: the fourth page is kept, the fifth is where the walk stops.
  PdfFixture pdf;
  pdf.add("<< /Type /Catalog /Pages 2 0 R >>");                         // 1
  pdf.add("<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2147483647 >>");  // 2
  pdf.add("<< /Type /Pages /Kids [5 0 R 6 0 R 7 0 R] >>");              // 3
  pdf.add("<< /Type /Pages /Kids [8 0 R 9 0 R 10 0 R] >>");             // 4
  for (int i = 0; i < 6; ++i) {
    pdf.add("<< /Type /Page >>");  // 5..10
  }
  auto doc = openBytes(pdf.build());
  ASSERT_TRUE(doc->ok());
  EXPECT_EQ(doc->getNumPages(), 6);  // the document's own bound is far away

  for (const int bound : {1, 3, 4, 6}) {
    SCOPED_TRACE(bound);
    ErrorLog log;
    CPDFCatalog catalog(*doc->getXRef(), false, bound);
    ASSERT_TRUE(catalog.ok());
    EXPECT_EQ(catalog.getNumPages(), bound);
    EXPECT_EQ(catalog.getPageRef(bound).num, 4 + bound);
    // Reaching the bound is no fault; a page past it is, reported once however many follow.
    EXPECT_EQ(log.countContaining("Too many pages"), bound < 6 ? 1u : 0u);
  }
}

TEST(DocumentLimits, ObjectStreamIsReadUpToItsBound) {
  // Object 5 ends on the last byte the bound lets through, object 6 starts on the first byte
  // past it: 5 is read, 6 is not there, and the header's promise of three objects is reported.
  constexpr size_t kFirst = 26;  // "4 0 5 33554403 6 33554406 "
  const size_t offset5 = kMaxObjectStreamBytes - 3 - kFirst;
  test::ModernPdf pdf;
  pdf.direct(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.direct(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.direct(3, "<< /Type /Page /Parent 2 0 R >>");
  pdf.packed(4, "42" + std::string(offset5 - 1 - 2, ' '));
  pdf.packed(5, "43");
  pdf.packed(6, "44");
  const std::string bytes = pdf.build();
  ASSERT_NE(bytes.find("/First " + std::to_string(kFirst) + " "), std::string::npos);
  ASSERT_NE(bytes.find(" 5 " + std::to_string(offset5) + " "), std::string::npos);

  ErrorLog log;
  auto doc = openBytes(bytes);
  ASSERT_TRUE(doc->ok());
  CPDFCrossRef& xref = *doc->getXRef();
  EXPECT_EQ(xref.fetchObject(4, 0).getInt(), 42);
  EXPECT_EQ(xref.fetchObject(5, 0).getInt(), 43);
  EXPECT_TRUE(xref.fetchObject(6, 0).isNull());
  EXPECT_EQ(log.countContaining("holds 2 of its 3 objects"), 1u);
}

TEST(DocumentLimits, DecryptorWritesAtMostTheHeldBytesMoreThanItIsGiven) {
  // Every split of an AES stream into two calls, for every padding length: the stream's
  // buffers leave room for kMaxHeldBytes more than they pass in, and a split that leaves 15
  // bytes held plus the last block shows why one block of room would not do.
  EncryptionState state;
  state.fileKey.length = 32;
  std::fill(state.fileKey.key.begin(), state.fileKey.key.end(), uint8_t{0x3C});
  const StandardDecryptorFactory factory(state, {});
  const std::vector<uint8_t> iv(16, 7);
  size_t mostBeyondInput = 0;
  for (size_t plainSize = 16; plainSize < 32; ++plainSize) {
    std::vector<uint8_t> plain(plainSize, 'a');
    const size_t pad = 16 - plainSize % 16;
    plain.insert(plain.end(), pad, static_cast<uint8_t>(pad));
    std::vector<uint8_t> data = iv;
    const auto cipher = aesCbcEncrypt(state.fileKey.bytes(), iv, plain);
    ASSERT_TRUE(cipher);
    data.insert(data.end(), cipher->begin(), cipher->end());
    for (size_t split = 0; split <= data.size(); ++split) {
      SCOPED_TRACE(std::to_string(plainSize) + " split at " + std::to_string(split));
      std::unique_ptr<StreamDecryptor> aes = factory.make(CryptMethod::AesV3, 9, 0);
      ASSERT_TRUE(aes);
      std::string out;
      for (const auto& [at, n] :
           {std::pair<size_t, size_t>{0, split}, {split, data.size() - split}}) {
        std::vector<uint8_t> buffer(n + StreamDecryptor::kMaxHeldBytes + 64, 0xEE);
        const size_t got = aes->decrypt(data.data() + at, n, buffer.data(), at + n == data.size());
        ASSERT_LE(got, n + StreamDecryptor::kMaxHeldBytes);
        mostBeyondInput = std::max(mostBeyondInput, got > n ? got - n : 0);
        out.append(reinterpret_cast<const char*>(buffer.data()), got);
      }
      EXPECT_EQ(out, std::string(plainSize, 'a'));
    }
  }
  EXPECT_GT(mostBeyondInput, 16u);
}

}  // namespace
}  // namespace qv
