// Small documents that once made the engine do exponential, quadratic or unbounded work,
// opened the way the front ends open them. The work itself is counted by the core tests
// (fetches, bytes parsed, memory charged); here each must open or fail with a defined
// result, a bounded number of reports, and within the document's memory budget.

#include <gtest/gtest.h>

#include <string>

#include "DocumentTestUtil.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/core/Limits.h"

namespace qv::test {
namespace {

// A catalog with the given body, its page tree and one page.
PdfFixture withCatalog(const std::string& catalog) {
  PdfFixture pdf;
  pdf.add(catalog);
  pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  return pdf;
}

// Object 4 onwards: `count` empty streams whose Filter and DecodeParms both name the next.
std::string fetchChain(int count) {
  PdfFixture pdf;
  pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
  pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /X 4 0 R >> >>");
  for (int i = 0; i < count; ++i) {
    const std::string next = std::to_string(5 + i) + " 0 R";
    pdf.add("<< /Length 0 /Filter " + next + " /DecodeParms " + next + " >>\nstream\n\nendstream");
  }
  return pdf.build();
}

TEST(HostileDocument, FetchChainOfAThousandStreams) {
  auto doc = openBytes(fetchChain(1000));
  ASSERT_TRUE(doc->ok());
  ErrorLog log;
  for (int num = 4; num < 1004; num += 97) {
    EXPECT_TRUE(doc->getXRef()->fetchObject(num, 0).isStream()) << num;
  }
  // Every outermost fetch of a long chain runs out of its own budget, once.
  EXPECT_EQ(log.countContaining("Too many objects fetched inside object"), 11u);
}

TEST(HostileDocument, ThousandsOfUnclosedPages) {
  PdfFixture pdf;
  pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  constexpr int kPages = 5000;
  for (int i = 0; i < kPages; ++i) {
    kids += std::to_string(3 + i) + " 0 R ";
  }
  pdf.add("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>");
  for (int i = 0; i < kPages; ++i) {
    pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792]");
  }
  ErrorLog log;
  auto doc = openBytes(pdf.build());
  ASSERT_TRUE(doc->ok());
  EXPECT_EQ(doc->getNumPages(), kPages);
  EXPECT_EQ(log.count("Missing end of dictionary before 'endobj'"), size_t{kPages});
}

TEST(HostileDocument, DeepCatalogFailsWithOneNestingReport) {
  for (const std::string open : {"[", "<< /A "}) {
    std::string deep;
    for (int i = 0; i < 1000000; ++i) {
      deep += open;
    }
    PdfFixture pdf = withCatalog(deep);
    ErrorLog log;
    auto doc = openBytes(pdf.build());
    EXPECT_EQ(log.count("Too many nested arrays or dictionaries"), 1u) << open;
    EXPECT_LE(log.size(), 4u) << open;
    EXPECT_FALSE(doc->memoryBudgetExceeded());
  }
}

TEST(HostileDocument, OverTheMemoryBudgetFailsWithTheReason) {
  std::string big = "<< /Type /Catalog /Pages 2 0 R /Big [";
  for (int i = 0; i < 100000; ++i) {
    big += "(some text) ";
  }
  const std::string bytes = withCatalog(big + "] >>").build();
  {
    ErrorLog log;
    CPDFDocument doc(CPDFFile::fromBytes(bytes), {}, {}, false, size_t{1} << 20);
    EXPECT_FALSE(doc.ok());
    EXPECT_TRUE(doc.memoryBudgetExceeded());
    EXPECT_EQ(doc.failureReason(), "Document needs more than 1 MB of memory");
    EXPECT_EQ(log.count("Document needs more than 1 MB of memory"), 1u);
  }
  // The same document under the default budget opens.
  CPDFDocument doc(CPDFFile::fromBytes(bytes), {}, {});
  EXPECT_TRUE(doc.ok());
  EXPECT_TRUE(doc.failureReason().empty());
}

}  // namespace
}  // namespace qv::test
