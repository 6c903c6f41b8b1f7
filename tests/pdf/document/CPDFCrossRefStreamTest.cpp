// Cross-reference streams, object streams, hybrid files and mixed chains of sections, and
// what hostile values in them lead to.

#include <gtest/gtest.h>

#include "DocumentTestUtil.h"
#include "ModernPdf.h"
#include "pdf/core/CPDFDict.h"
#include "pdf/core/CPDFStream.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/document/CPDFCrossRef.h"
#include "pdf/document/DocumentLimits.h"

namespace qv {
namespace {

using test::ModernPdf;
using test::openBytes;
using test::PdfFixture;

int intOf(CPDFDocument& doc, int num) {
  const CPDFObject obj = doc.getXRef()->fetchObject(num, 0);
  return obj.isInt() ? obj.getInt() : -1;
}

// Catalog, pages and page written directly; object 4 (42) and 5 (a dictionary) packed.
ModernPdf pageWithPackedObjects() {
  ModernPdf pdf;
  pdf.direct(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.direct(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.direct(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Extra 5 0 R >>");
  pdf.packed(4, "42");
  pdf.packed(5, "<< /Name /Value /Text (packed) >>");
  return pdf;
}

TEST(CPDFCrossRefStream, FieldWidthsReadTheSameTable) {
  for (const std::array<int, 3> widths :
       {std::array<int, 3>{1, 4, 2}, {1, 2, 1}, {2, 8, 1}, {1, 3, 0}}) {
    SCOPED_TRACE(widths[1]);
    ModernPdf pdf = pageWithPackedObjects();
    pdf.widths = widths;
    ErrorLog log;
    auto doc = openBytes(pdf.build());
    ASSERT_TRUE(doc->ok());
    EXPECT_FALSE(doc->getXRef()->wasRebuilt());
    EXPECT_EQ(doc->getNumPages(), 1);
    EXPECT_EQ(intOf(*doc, 4), 42);
    const CPDFObject five = doc->getXRef()->fetchObject(5, 0);
    EXPECT_EQ(five.dictLookup("Text").getString().view(), "packed");
    EXPECT_EQ(doc->getXRef()->entry(4)->type, XRefType::Compressed);
    EXPECT_EQ(doc->getXRef()->entry(21)->type, XRefType::Uncompressed);
    EXPECT_TRUE(doc->getXRef()->fetchObject(4, 1).isNull());  // packed objects are generation 0
    EXPECT_EQ(log.size(), 0u);
  }
}

TEST(CPDFCrossRefStream, StreamUpdateOverAClassicTable) {
  PdfFixture base = test::onePage();
  base.add("1");  // 4
  base.add("2");  // 5
  const std::string classic = base.build();
  ModernPdf update;
  update.packed(4, "100");
  update.onlyWrittenRows = true;
  update.xrefEntries = "/Prev " + std::to_string(base.xrefOffset());
  auto doc = openBytes(update.build(classic));
  ASSERT_TRUE(doc->ok());
  EXPECT_FALSE(doc->getXRef()->wasRebuilt());
  EXPECT_EQ(intOf(*doc, 4), 100);
  EXPECT_EQ(intOf(*doc, 5), 2);
  EXPECT_EQ(doc->getNumPages(), 1);
}

TEST(CPDFCrossRefStream, ClassicUpdateOverAStream) {
  ModernPdf base = pageWithPackedObjects();
  const std::string modern = base.build();
  const std::string updated = test::appendUpdate(modern, {{4, "7"}}, base.xrefOffset(), 22);
  auto doc = openBytes(updated);
  ASSERT_TRUE(doc->ok());
  EXPECT_FALSE(doc->getXRef()->wasRebuilt());
  EXPECT_EQ(intOf(*doc, 4), 7);
  EXPECT_EQ(doc->getXRef()->fetchObject(5, 0).dictLookup("Name").getName(), "Value");
}

// A classic table that lists only the directly written objects, and a trailer whose XRefStm
// names the stream that also lists the packed ones.
TEST(CPDFCrossRefStream, HybridFileReadsBothTables) {
  ModernPdf modern = pageWithPackedObjects();
  std::string bytes = modern.build();
  bytes.resize(bytes.rfind("startxref"));
  const long xref = static_cast<long>(bytes.size());
  bytes += "xref\n0 4\n0000000000 65535 f\r\n";
  for (int num = 1; num <= 3; ++num) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n",
                  bytes.find("\n" + std::to_string(num) + " 0 obj") + 1);
    bytes += entry;
  }
  bytes += "trailer\n<< /Size 22 /Root 1 0 R /XRefStm " + std::to_string(modern.xrefOffset()) +
           " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  auto doc = openBytes(bytes);
  ASSERT_TRUE(doc->ok());
  EXPECT_FALSE(doc->getXRef()->wasRebuilt());
  EXPECT_EQ(intOf(*doc, 4), 42);
  EXPECT_EQ(doc->getNumPages(), 1);
}

// Hostile or broken cross-reference streams: each is refused with a report and the file is
// rebuilt by the scan, which still finds the packed objects; the table stays small.
struct HostileCase {
  const char* name;
  void (*edit)(ModernPdf&);
  const char* report;
};

const HostileCase kHostileCases[] = {
    {"HugeWidth",
     [](ModernPdf& p) {
       p.widths = {1, 9, 1};
     },
     "Bad W in cross-reference stream"},
    {"ZeroWidths",
     [](ModernPdf& p) {
       p.widths = {0, 0, 0};
     },
     "Bad W in cross-reference stream"},
    {"IndexOverflow", [](ModernPdf& p) { p.xrefEntries = "/Index [8388600 100]"; },
     "Bad Index in cross-reference stream"},
    {"IndexNegative", [](ModernPdf& p) { p.xrefEntries = "/Index [-5 10]"; },
     "Bad Index in cross-reference stream"},
    {"IndexBeyondData", [](ModernPdf& p) { p.xrefEntries = "/Index [0 2000000000]"; },
     "Bad Index in cross-reference stream"},
    {"ClaimsEveryObject", [](ModernPdf& p) { p.xrefEntries = "/Index [0 8388607]"; },
     "Cross-reference stream data ends early"},
    {"PrevIntoNothing", [](ModernPdf& p) { p.xrefEntries = "/Prev 3"; }, ""},
};

void PrintTo(const HostileCase& c, std::ostream* os) {
  *os << c.name;
}

class HostileXRefStream : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileXRefStream, IsRebuiltWithItsObjects) {
  ModernPdf pdf = pageWithPackedObjects();
  GetParam().edit(pdf);
  ErrorLog log;
  auto doc = openBytes(pdf.build());
  ASSERT_TRUE(doc->ok());
  EXPECT_TRUE(doc->getXRef()->wasRebuilt());
  if (*GetParam().report) {
    EXPECT_EQ(log.count(GetParam().report), 1u);
  }
  EXPECT_EQ(doc->getNumPages(), 1);
  EXPECT_EQ(intOf(*doc, 4), 42);
  EXPECT_LT(doc->getXRef()->entryCount(), 100u);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileXRefStream, ::testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CPDFCrossRefStream, PrevLoopAcrossStreamAndTableIsRebuilt) {
  PdfFixture base = test::onePage();
  base.add("1");
  std::string classic = base.build();
  // The classic trailer's Prev is a placeholder of fixed width, filled in with the offset of
  // the update's stream, whose own Prev names the classic table: a loop.
  const std::string placeholder = "/Prev 0000000000";
  classic.replace(classic.rfind("/Root 1 0 R"), 11, "/Root 1 0 R " + placeholder);
  ModernPdf update;
  update.packed(4, "100");
  update.onlyWrittenRows = true;
  update.xrefEntries = "/Prev " + std::to_string(base.xrefOffset());
  std::string file = update.build(classic);
  char prev[32];
  std::snprintf(prev, sizeof prev, "/Prev %010ld", update.xrefOffset());
  file.replace(file.find(placeholder), placeholder.size(), prev);
  ErrorLog log;
  auto doc = openBytes(file);
  ASSERT_TRUE(doc->ok());
  EXPECT_EQ(log.count("Loop in cross-reference Prev chain"), 1u);
  EXPECT_TRUE(doc->getXRef()->wasRebuilt());
  EXPECT_EQ(doc->getNumPages(), 1);
  EXPECT_EQ(intOf(*doc, 4), 100);
}

// Object streams that lie: each gives null objects or a rebuilt table, never a loop or a
// large allocation.
TEST(CPDFCrossRefStream, HostileObjectStreams) {
  {
    SCOPED_TRACE("claims a billion objects");
    ModernPdf pdf = pageWithPackedObjects();
    pdf.objStmN = "1000000000";
    ErrorLog log;
    auto doc = openBytes(pdf.build());
    ASSERT_TRUE(doc->ok());
    EXPECT_EQ(intOf(*doc, 4), 42);
    EXPECT_EQ(log.countContaining("holds 2 of its 1000000000 objects"), 1u);
  }
  {
    SCOPED_TRACE("contains itself");
    ModernPdf pdf = pageWithPackedObjects();
    pdf.rowOverrides[20] = {2, 20, 0};  // the object stream is said to be inside itself
    auto doc = openBytes(pdf.build());
    ASSERT_TRUE(doc->ok());
    EXPECT_TRUE(doc->getXRef()->fetchObject(20, 0).isNull());
    EXPECT_EQ(intOf(*doc, 4), -1);
  }
  {
    SCOPED_TRACE("its Length is inside itself");
    ModernPdf pdf = pageWithPackedObjects();
    pdf.objStmLength = "4 0 R";
    ErrorLog log;
    auto doc = openBytes(pdf.build());
    ASSERT_TRUE(doc->ok());
    // The Length cannot be fetched while its own stream is being read: the stream's data
    // runs to its "endstream" line instead, which gives the packed objects back.
    EXPECT_EQ(intOf(*doc, 4), 42);
    EXPECT_EQ(log.count("Bad 'Length' attribute in stream"), 1u);
  }
  {
    SCOPED_TRACE("an entry names an object that is no object stream");
    ModernPdf pdf = pageWithPackedObjects();
    pdf.rowOverrides[4] = {2, 3, 0};
    pdf.rowOverrides[6] = {2, 999999999, 0};
    auto doc = openBytes(pdf.build());
    ASSERT_TRUE(doc->ok());
    EXPECT_EQ(intOf(*doc, 4), -1);
    EXPECT_TRUE(doc->getXRef()->fetchObject(6, 0).isNull());
  }
  {
    SCOPED_TRACE("index disagrees with the header");
    ModernPdf pdf = pageWithPackedObjects();
    pdf.rowOverrides[4] = {2, 20, 1};  // object 4 is the first, not the second
    auto doc = openBytes(pdf.build());
    ASSERT_TRUE(doc->ok());
    EXPECT_EQ(intOf(*doc, 4), 42);
  }
}

// The table holds what the file defines, not what it claims: a section claiming millions of
// entries and objects numbered near the bound cost a few entries each.
TEST(CPDFCrossRefStream, TableFollowsTheFileNotItsClaims) {
  {
    std::string bytes = test::onePage().build();
    bytes.replace(bytes.find("xref\n0 4"), 8, "xref\n0 8388607");
    ErrorLog log;
    auto doc = openBytes(bytes);
    ASSERT_TRUE(doc->ok());
    EXPECT_EQ(log.count("Cross-reference subsection too large"), 1u);
    EXPECT_LT(doc->getXRef()->entryCount(), 10u);
  }
  {
    PdfFixture pdf = test::onePage();
    pdf.addObject(8388607, 0, "5");
    pdf.addObject(8388000, 0, "6");
    pdf.omitXref();
    auto doc = openBytes(pdf.build());
    ASSERT_TRUE(doc->ok());
    EXPECT_EQ(intOf(*doc, 8388607), 5);
    EXPECT_LT(doc->getXRef()->entryCount(), 10u);
  }
}

TEST(CPDFCrossRefStream, FetchedObjectsAreParsedOnce) {
  PdfFixture pdf = test::onePage();
  pdf.add("<< /A [1 2 3] >>");
  pdf.add(PdfFixture::stream("", "stream data"));
  auto doc = openBytes(pdf.build());
  ASSERT_TRUE(doc->ok());
  CPDFCrossRef& xref = *doc->getXRef();
  const CPDFObject first = xref.fetchObject(4, 0);
  const CPDFObject second = xref.fetchObject(4, 0);
  EXPECT_EQ(first.getDict(), second.getDict());  // the kept value, shared
  // Streams share their dictionary but each fetch reads from its own start.
  const CPDFObject s1 = xref.fetchObject(5, 0);
  const CPDFObject s2 = xref.fetchObject(5, 0);
  ASSERT_TRUE(s1.isStream() && s2.isStream());
  EXPECT_NE(s1.getStream(), s2.getStream());
  s1.getStream()->reset();
  s2.getStream()->reset();
  EXPECT_EQ(s1.getStream()->nextChar(), 's');
  EXPECT_EQ(s2.getStream()->readAll(100), "stream data");
  EXPECT_EQ(s1.getStream()->readAll(100), "tream data");
  EXPECT_GT(xref.cache().bytes(), 0u);
  EXPECT_LE(xref.cache().bytes(), kMaxObjectCacheBytes);
}

TEST(ObjectCache, StaysWithinItsBound) {
  ObjectCache cache(1000);
  for (int num = 0; num < 100; ++num) {
    ObjectCache::Entry e;
    e.value = CPDFObject::makeInt(num);
    e.cost = 64;
    cache.put(num, std::move(e));
    EXPECT_LE(cache.bytes(), 1000u);
  }
  ASSERT_NE(cache.find(99, 0), nullptr);
  EXPECT_EQ(cache.find(99, 0)->value.getInt(), 99);
  EXPECT_EQ(cache.find(99, 1), nullptr);
  auto stream = std::make_shared<ObjectStreamData>();
  cache.putStream(7, stream, 900);
  EXPECT_EQ(cache.findStream(7), stream);
  EXPECT_NE(cache.find(99, 0), nullptr);  // objects and streams are bounded apart
  EXPECT_LE(cache.bytes(), 2000u);
  cache.putStream(8, stream, 200);  // no room beside 7: 7 goes
  EXPECT_EQ(cache.findStream(7), nullptr);
  EXPECT_EQ(cache.findStream(8), stream);
  // An object stream larger than the whole bound is kept alone, as each object inside it
  // would decode it again.
  cache.putStream(9, stream, 5000);
  EXPECT_EQ(cache.findStream(9), stream);
  EXPECT_EQ(cache.findStream(8), nullptr);
  EXPECT_EQ(cache.streamCount(), 1u);
  ObjectCache::Entry big;
  big.value = CPDFObject::makeInt(1);
  big.cost = 5000;
  cache.put(1, std::move(big));  // an object larger than the bound is not kept
  EXPECT_EQ(cache.find(1, 0), nullptr);
}

}  // namespace
}  // namespace qv
