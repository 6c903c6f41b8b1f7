/*
 * Tests how the cross-reference reader opens classic files. Each test builds a small document with
 * PdfFixture, usually onePage plus an integer marker as object 4, then alters the fixture or its
 * built bytes and opens them through openBytes or a file path. The result is checked through the
 * document's CPDFCrossRef: whether the table was rebuilt, what fetchObject returns, and how large
 * the table grew. Reports are counted by an ErrorLog created before the open. Parameterised suites
 * cover header versions and kinds of damage; the other tests each probe one repair path or bound,
 * such as Prev chains, duplicate definitions, unusable Length values and oversized numbers.
 */
#include "pdf/document/CPDFCrossRef.h"

#include <gtest/gtest.h>

#include "DocumentTestUtil.h"
#include "pdf/core/CPDFDict.h"
#include "pdf/core/CPDFStream.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/core/Limits.h"
#include "pdf/document/DocumentLimits.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

using test::appendUpdate;
using test::onePage;
using test::openBytes;
using test::PdfFixture;

// The value of object 4 (an integer marker) as the document reads it, or -1.
int marker(CPDFDocument& doc, int num = 4, int gen = 0) {
  // An object that is missing, has another generation or is not an integer comes back as a
  // non-integer (often null), and every such case maps to -1.
  const CPDFObject obj = doc.getXRef()->fetchObject(num, gen);
  return obj.isInt() ? obj.getInt() : -1;
}

// The 100 junk bytes shift every object, but the table's offsets count from the header, so the
// table is still used as written and no report is logged.
TEST(CPDFCrossRef, JunkBeforeHeaderCountsOffsetsFromTheHeader) {
  PdfFixture pdf = onePage();
  pdf.add("42");
  pdf.version("1.3").junkBeforeHeader(std::string(100, 'J'));
  ErrorLog log;
  auto doc = openBytes(pdf.build());
  ASSERT_TRUE(doc->ok());
  EXPECT_FALSE(doc->getXRef()->wasRebuilt());
  EXPECT_DOUBLE_EQ(doc->getPDFVersion(), 1.3);
  EXPECT_EQ(marker(*doc), 42);
  EXPECT_EQ(log.size(), 0u);
}

// version is the text given to the fixture's header, expected is the number getPDFVersion should
// parse from it, and warnings is how many "supports version 1.5" reports follow.
struct HeaderCase {
  const char* version;
  double expected;
  size_t warnings;
};

class HeaderVersion : public ::testing::TestWithParam<HeaderCase> {};

// Versions above 1.5 still open and warn once; text that is not a number ("x1") reads as 0 and
// also warns once.
TEST_P(HeaderVersion, WarnsAboveOnePointFive) {
  PdfFixture pdf = onePage();
  pdf.version(GetParam().version);
  ErrorLog log;
  auto doc = openBytes(pdf.build());
  ASSERT_TRUE(doc->ok());
  EXPECT_DOUBLE_EQ(doc->getPDFVersion(), GetParam().expected);
  EXPECT_EQ(log.countContaining("current supports version 1.5"), GetParam().warnings);
}

INSTANTIATE_TEST_SUITE_P(Versions, HeaderVersion,
                         ::testing::Values(HeaderCase{"1.4", 1.4, 0}, HeaderCase{"1.5", 1.5, 0},
                                           HeaderCase{"1.6", 1.6, 1}, HeaderCase{"2.0", 2.0, 1},
                                           HeaderCase{"x1", 0, 1}));

// Under a locale whose decimal separator is a comma, "1.4" must still parse as 1.4. The test
// fails, rather than skips, when no such locale is installed.
TEST(CPDFCrossRef, HeaderVersionUnderACommaLocale) {
  test::CommaLocale comma;
  ASSERT_TRUE(comma.active()) << test::CommaLocale::missingMessage();
  PdfFixture pdf = onePage();
  pdf.version("1.4");
  auto doc = openBytes(pdf.build());
  ASSERT_TRUE(doc->ok());
  EXPECT_DOUBLE_EQ(doc->getPDFVersion(), 1.4);
}

// The file has no valid header, yet it still opens after a single warning, and its version reads
// as 0.
TEST(CPDFCrossRef, MissingHeaderWarnsAndReads) {
  std::string bytes = onePage().build();
  bytes[1] = 'X';  // "%XDF-"
  ErrorLog log;
  auto doc = openBytes(bytes);
  EXPECT_TRUE(doc->ok());
  EXPECT_EQ(log.count("May not be a PDF file (continuing anyway)"), 1u);
  EXPECT_EQ(doc->getPDFVersion(), 0);
}

// Damaged files that open through the rebuild scan, and what is lost in each.
struct DamageCase {
  // damage changes the fixture before it is built and edit rewrites the built bytes; either may be
  // null, and the test applies whichever is set.
  const char* name;
  void (*damage)(PdfFixture&);
  std::string (*edit)(std::string);
};

// WrongStartxref shifts the startxref offset by 7 bytes, BadEntryType turns the first " n" entry
// into " x", Truncated cuts the file 20 bytes into the table, and SubsectionHeaderGarbage replaces
// the first subsection's start number "0" with "Q".
const DamageCase kDamageCases[] = {
    {"WrongStartxref", [](PdfFixture& p) { p.startxrefDelta(7); }, nullptr},
    {"NoStartxref", [](PdfFixture& p) { p.omitStartxref(); }, nullptr},
    {"NoTable", [](PdfFixture& p) { p.omitXref(); }, nullptr},
    {"BadEntryType", nullptr, [](std::string s) { return s.replace(s.find(" n\r\n"), 2, " x"); }},
    {"Truncated", nullptr, [](std::string s) { return s.substr(0, s.find("xref") + 20); }},
    {"SubsectionHeaderGarbage", nullptr,
     [](std::string s) { return s.replace(s.find("xref\n0 ") + 5, 1, "Q"); }},
};

// Test logs name a case by its name rather than by its bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.name;
}

class DamagedFile : public ::testing::TestWithParam<DamageCase> {};

// Every kind of damage must lead to exactly one reconstruct report and still recover marker 42 and
// the single page through the scan.
TEST_P(DamagedFile, OpensThroughTheRebuild) {
  PdfFixture pdf = onePage();
  pdf.add("42");
  if (GetParam().damage) {
    GetParam().damage(pdf);
  }
  std::string bytes = pdf.build();
  if (GetParam().edit) {
    bytes = GetParam().edit(bytes);
  }
  ErrorLog log;
  auto doc = openBytes(bytes);
  ASSERT_TRUE(doc->ok());
  EXPECT_EQ(marker(*doc), 42);
  EXPECT_TRUE(doc->getXRef()->wasRebuilt());
  EXPECT_EQ(log.count("PDF file is damaged - attempting to reconstruct xref table..."), 1u);
  EXPECT_EQ(doc->getNumPages(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The scan finds only a Pages object, with no catalog and no trailer, so the open fails and logs
// both reports once.
TEST(CPDFCrossRef, RebuildWithoutAnyRootFails) {
  PdfFixture pdf;
  pdf.add("<< /Type /Pages /Kids [] /Count 0 >>");
  pdf.omitXref().omitTrailer();
  ErrorLog log;
  auto doc = openBytes(pdf.build());
  EXPECT_FALSE(doc->ok());
  EXPECT_EQ(log.count("Couldn't find trailer dictionary"), 1u);
  EXPECT_EQ(log.count("Couldn't read xref table"), 1u);
}

// The appended section redefines only object 4 and names the base table as its Prev, so object 5
// is still found in the base table.
TEST(CPDFCrossRef, IncrementalUpdateResolvesToNewestDefinition) {
  PdfFixture pdf = onePage();
  pdf.add("1");  // 4
  pdf.add("2");  // 5
  const std::string base = pdf.build();
  const std::string updated = appendUpdate(base, {{4, "100"}}, pdf.xrefOffset(), 6);
  auto doc = openBytes(updated);
  ASSERT_TRUE(doc->ok());
  EXPECT_FALSE(doc->getXRef()->wasRebuilt());
  EXPECT_EQ(marker(*doc, 4), 100);
  EXPECT_EQ(marker(*doc, 5), 2);
}

// A Prev chain of distinct sections longer than the bound is read as damaged and rebuilt;
// one within it is read as it stands.
TEST(CPDFCrossRef, PrevChainLengthBound) {
  // A chain of 100 sections is read as written. One section past kMaxXrefSections is reported with
  // the loop message and rebuilt.
  for (int sections : {100, kMaxXrefSections + 1}) {
    PdfFixture pdf = onePage();
    std::string bytes = pdf.build();
    bytes.resize(bytes.rfind("startxref"));
    long prev = pdf.xrefOffset();
    char entry[32];
    // Every added section lists only object 3, at its real offset, so each section is valid and
    // differs from the others only in where it sits.
    std::snprintf(entry, sizeof entry, "%010ld 00000 n\r\n", pdf.offsetOf(3));
    // Counting from 1 adds sections - 1 sections to the base table. Each one's Prev is the offset
    // of the section before it, and startxref names the last one.
    for (int i = 1; i < sections; ++i) {
      const long offset = static_cast<long>(bytes.size());
      bytes += "xref\n3 1\n" + std::string(entry) + "trailer\n<< /Size 4 /Root 1 0 R /Prev " +
               std::to_string(prev) + " >>\n";
      prev = offset;
    }
    bytes += "startxref\n" + std::to_string(prev) + "\n%%EOF\n";
    ErrorLog log;
    auto doc = openBytes(bytes);
    ASSERT_TRUE(doc->ok()) << sections;
    const bool tooMany = sections > kMaxXrefSections;
    EXPECT_EQ(doc->getXRef()->wasRebuilt(), tooMany) << sections;
    EXPECT_EQ(log.count("Loop in cross-reference Prev chain"), tooMany ? 1u : 0u) << sections;
    EXPECT_EQ(doc->getNumPages(), 1);
  }
}

TEST(CPDFCrossRef, PrevLoopIsRepairedByTheRebuild) {
  PdfFixture pdf = onePage();
  pdf.add("1");
  pdf.add("2");
  const std::string base = pdf.build();
  // The update's Prev names the update's own table, so the base table is never reached.
  std::string updated = appendUpdate(base, {{4, "7"}}, 0, 6);
  // The first call only finds where the update's table lands. That table comes before its trailer,
  // so writing a different Prev in the second call leaves its offset unchanged, and the table
  // names itself.
  const long ownXref = static_cast<long>(updated.rfind("\nxref\n")) + 1;
  updated = appendUpdate(base, {{4, "7"}}, ownXref, 6);
  ErrorLog log;
  auto doc = openBytes(updated);
  ASSERT_TRUE(doc->ok());
  EXPECT_EQ(log.count("Loop in cross-reference Prev chain"), 1u);
  EXPECT_TRUE(doc->getXRef()->wasRebuilt());
  // The scan still takes the update's later definition of object 4, and object 5 from the base.
  EXPECT_EQ(marker(*doc, 4), 7);
  EXPECT_EQ(marker(*doc, 5), 2);
  EXPECT_EQ(doc->getNumPages(), 1);
}

TEST(CPDFCrossRef, RebuildPrefersLaterDefinitionAndHigherGeneration) {
  PdfFixture pdf = onePage();
  pdf.addObject(4, 0, "1");
  pdf.addObject(4, 0, "2");  // later, same generation: wins
  pdf.addObject(5, 1, "10");
  pdf.addObject(5, 0, "20");  // later but lower generation: loses
  pdf.omitXref();
  auto doc = openBytes(pdf.build());
  ASSERT_TRUE(doc->ok());
  EXPECT_EQ(marker(*doc, 4), 2);
  // Generation 1 of object 5 is kept, so a lookup for generation 0 finds nothing and gives -1.
  EXPECT_EQ(marker(*doc, 5, 1), 10);
  EXPECT_EQ(marker(*doc, 5, 0), -1);
}

TEST(CPDFCrossRef, RebuiltStreamIsReadUpToEndstream) {
  PdfFixture pdf = onePage();
  pdf.add(PdfFixture::stream("", "0123456789ABCDEF", 5));
  pdf.omitXref();
  auto doc = openBytes(pdf.build());
  ASSERT_TRUE(doc->ok());
  const CPDFObject obj = doc->getXRef()->fetchObject(4, 0);
  ASSERT_TRUE(obj.isStream());
  CPDFStream* stream = obj.getStream();
  stream->reset();
  const std::string data = stream->readAll(1000);
  stream->close();
  // Everything up to the "endstream" line, whatever Length said.
  EXPECT_EQ(data.substr(0, 16), "0123456789ABCDEF");
  // One byte past the 16 data bytes is allowed, for the line end before "endstream".
  EXPECT_LE(data.size(), 17u);
}

TEST(CPDFCrossRef, GenerationMismatchAndUnknownObjectsAreNull) {
  PdfFixture pdf = onePage();
  pdf.add("42");
  auto doc = openBytes(pdf.build());
  ASSERT_TRUE(doc->ok());
  EXPECT_EQ(marker(*doc, 4, 0), 42);
  EXPECT_TRUE(doc->getXRef()->fetchObject(4, 1).isNull());
  EXPECT_TRUE(doc->getXRef()->fetchObject(99, 0).isNull());
  // A negative object number yields null, as an unknown number or a wrong generation does.
  EXPECT_TRUE(doc->getXRef()->fetchObject(-1, 0).isNull());
}

TEST(CPDFCrossRef, OffByOneSubsectionIsReadFromZero) {
  std::string bytes = onePage().build();
  auto pos = bytes.find("xref\n0 ");
  // "0 4" becomes "1 4": a first entry of 0 65535 f marks the writer's numbering slip.
  bytes[pos + 5] = '1';
  auto doc = openBytes(bytes);
  ASSERT_TRUE(doc->ok());
  // The slip is handled inside the table, so no rebuild is needed.
  EXPECT_FALSE(doc->getXRef()->wasRebuilt());
  EXPECT_EQ(doc->getNumPages(), 1);
}

// Numbers past kMaxObjectNumber, including ones that overflow an int, must not grow the table.
// 8388607 lies within the bound and is kept.
TEST(CPDFCrossRef, HugeObjectNumbersInTheScanAreIgnored) {
  PdfFixture pdf = onePage();
  pdf.addObject(999999999, 0, "1");
  pdf.addObject(8388607, 0, "5");
  pdf.omitXref();
  std::string bytes = pdf.build();
  bytes += "2147483647 0 obj\n1\nendobj\n99999999999999999999999 0 obj\n1\nendobj\n";
  auto doc = openBytes(bytes);
  ASSERT_TRUE(doc->ok());
  EXPECT_LE(doc->getXRef()->getSize(), kMaxObjectNumber + 1);
  EXPECT_EQ(marker(*doc, 8388607), 5);
}

// A subsection claiming 99999999 entries makes the table unusable. The scan replaces it, and the
// size stays under 1000.
TEST(CPDFCrossRef, HugeSubsectionFallsBackToTheScan) {
  std::string bytes = onePage().build();
  const auto pos = bytes.find("xref\n0 4");
  bytes.replace(pos, 8, "xref\n0 99999999");
  auto doc = openBytes(bytes);
  ASSERT_TRUE(doc->ok());
  EXPECT_TRUE(doc->getXRef()->wasRebuilt());
  EXPECT_LT(doc->getXRef()->getSize(), 1000);
}

// A Length that is missing, unusable or refers to the stream itself, in an intact table:
// the data runs to the next "endstream" line; with no such line the stream is refused.
TEST(CPDFCrossRef, StreamWithoutUsableLengthIsReadUpToEndstream) {
  // data is the expected stream content with trailing line ends removed; null means no stream is
  // expected.
  struct Case {
    const char* name;
    std::string body;
    const char* data;  // null: no stream
  };
  // "no Length" misspells the key as Qength. "itself" points Length at object 4, the stream being
  // read.
  const std::vector<Case> cases = {
      {"no Length", "<< /Qength 44 >>\nstream\nBT /F1 24 Tf ET\nendstream", "BT /F1 24 Tf ET"},
      {"negative", "<< /Length -3 >>\nstream\nabc\r\nendstream", "abc"},
      {"a name", "<< /Length /X >>\nstream\nabc\nendstream", "abc"},
      {"itself", "<< /Length 4 0 R >>\nstream\nabc\nendstream", "abc"},
      {"no endstream after it", "<< >>\nstream\nabc", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfFixture pdf = onePage();
    pdf.add(c.body);
    if (c.data != nullptr) {
      // A well-formed object 5 follows the stream, so the test can check that reading up to
      // endstream does not disturb the next object.
      pdf.add(PdfFixture::stream("", "second"));  // read with its own Length afterwards
    }
    ErrorLog log;
    auto doc = openBytes(pdf.build());
    ASSERT_TRUE(doc->ok());
    EXPECT_FALSE(doc->getXRef()->wasRebuilt());
    const CPDFObject obj = doc->getXRef()->fetchObject(4, 0);
    // Each case, including the refused one, reports the bad Length exactly once.
    EXPECT_EQ(log.count("Bad 'Length' attribute in stream"), 1u);
    if (c.data == nullptr) {
      EXPECT_FALSE(obj.isStream());
      continue;
    }
    ASSERT_TRUE(obj.isStream());
    obj.getStream()->reset();
    std::string data = obj.getStream()->readAll(1000);
    // The data runs up to the endstream line, so any "\n" or "\r\n" before it is trimmed before
    // comparing.
    while (!data.empty() && (data.back() == '\n' || data.back() == '\r')) {
      data.pop_back();
    }
    EXPECT_EQ(data, c.data);
    const CPDFObject next = doc->getXRef()->fetchObject(5, 0);
    ASSERT_TRUE(next.isStream());
    next.getStream()->reset();
    EXPECT_EQ(next.getStream()->readAll(100), "second");
  }
}

// A trailer claiming 2147483647 objects must not size the table from that claim.
TEST(CPDFCrossRef, HugeTrailerSizeIsBounded) {
  PdfFixture pdf = onePage();
  std::string bytes = pdf.build();
  const auto pos = bytes.find("/Size 4");
  bytes.replace(pos, 7, "/Size 2147483647");
  auto doc = openBytes(bytes);
  ASSERT_TRUE(doc->ok());
  EXPECT_LT(doc->getXRef()->getSize(), 1000);
}

// A file with only a cross-reference stream that startxref does not find: the scan takes the
// stream's dictionary as the trailer and the object stream's objects into the table.
TEST(CPDFCrossRef, CrossReferenceStreamFileOpensThroughTheRebuild) {
  PdfFixture pdf = onePage();
  // The header "7 0 " pairs object 7 with offset 0 and is 4 bytes long, so First 4 points at the
  // text "42".
  pdf.add("<< /Type /ObjStm /N 1 /First 4 /Length 6 >>\nstream\n7 0 42\nendstream");
  pdf.add(PdfFixture::stream("/Type /XRef /Size 8 /Root 1 0 R /W [1 2 1]", "\x01\x00\x00\x00"));
  pdf.omitXref().omitTrailer().version("1.5");
  ErrorLog log;
  auto doc = openBytes(pdf.build());
  ASSERT_TRUE(doc->ok());
  EXPECT_EQ(doc->getNumPages(), 1);
  EXPECT_TRUE(doc->getXRef()->fetchObject(4, 0).isStream());
  const CPDFObject packed = doc->getXRef()->fetchObject(7, 0);
  ASSERT_TRUE(packed.isInt());
  EXPECT_EQ(packed.getInt(), 42);
}

// The file is written as mixed.pdf and opened under another letter case. The log is created after
// that open, so it counts only the missing file's report.
TEST(CPDFCrossRef, MixedCaseNameOpensLowerCaseFile) {
  test::ScratchDir dir("qv-xref-case");
  onePage().write(dir / "mixed.pdf");
  CPDFDocument doc((dir / "MiXeD.PdF").string(), std::nullopt, std::nullopt);
  EXPECT_TRUE(doc.ok());
  ErrorLog log;
  CPDFDocument missing((dir / "absent.pdf").string(), std::nullopt, std::nullopt);
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(log.countContaining("Couldn't open file"), 1u);
}

}  // namespace
}  // namespace qv
