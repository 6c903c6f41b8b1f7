/*
 * Tests building fonts from PDF font dictionaries and decoding byte strings into characters. The
 * fixture parses dictionary text with a map-based resolver, builds a font with CPDFFont::makeFont,
 * and then feeds bytes through nextChar to read each character's code, Unicode values, advance and
 * origin. Streams registered with setStream stay in the resolver for the whole test body, and
 * context_ is read each time a font is made, so a change to it, such as the code page, affects
 * only fonts made after it. Error reports are checked by message through an ErrorLog created
 * before the font is made.
 */
#include "pdf/fonts/CPDFFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FontTestUtil.h"
#include "pdf/config/CPDFConfig.h"
#include "pdf/core/CPDFDict.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/fonts/CPDFCIDFont.h"
#include "pdf/fonts/CPDFFontDict.h"
#include "pdf/fonts/CPDFSimpleFont.h"
#include "pdf/fonts/FontLimits.h"

namespace qv {
namespace {

class FontTest : public ::testing::Test {
 protected:
  // The members are initialized in declaration order, so xref_ and config_ exist before the body
  // stores their addresses in context_.
  FontTest() : config_("", CPDFConfigLocations{}) {
    context_.xref = &xref_;
    context_.config = &config_;
  }

  std::unique_ptr<CPDFFont> make(const std::string& dictText) {
    CPDFObject dict = xref_.parse(dictText);
    EXPECT_TRUE(dict.isDict()) << dictText;
    // Every font made this way is named F1 and has the reference 5 0.
    return CPDFFont::makeFont(context_, "F1", {5, 0}, *dict.getDict());
  }

  // The characters `bytes` decode into.
  static std::vector<CPDFChar> show(CPDFFont& font, const std::string& bytes) {
    std::vector<CPDFChar> chars;
    std::span<const uint8_t> rest(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    while (!rest.empty()) {
      CPDFChar c;
      // nextChar returns the number of bytes it used. The clamp keeps a count larger than the
      // remaining bytes from going past the span's end.
      int n = font.nextChar(rest, c);
      chars.push_back(c);
      rest = rest.subspan(std::min<size_t>(static_cast<size_t>(n), rest.size()));
    }
    return chars;
  }

  // The resolver that parses dictionary text and serves indirect objects and streams by object
  // number.
  test::MapResolver xref_;
  CPDFConfig config_;
  CPDFFontContext context_;
};

TEST_F(FontTest, SimpleFontEncodingsAndWidths) {
  struct Case {
    const char* dict;
    int code;
    char16_t unicode;
    double width;
  } cases[] = {
      // TrueType without Encoding or program: MacRoman; default flags (serif) give the
      // widths of Times-Roman.
      {"<< /Type /Font /Subtype /TrueType /BaseFont /Foo >>", 128, 0xC4, 0.722},
      // ArialMT takes Helvetica's widths; code 32 keeps the space width.
      {"<< /Subtype /TrueType /BaseFont /ArialMT /Encoding << /Differences [32 /A] >> >>", 32, 'A',
       0.278},
      {"<< /Subtype /Type1 /BaseFont /Helvetica >>", 'A', 'A', 0.667},
      {"<< /Subtype /Type1 /BaseFont /Courier-Bold /Encoding /WinAnsiEncoding >>", 0x93, 0x201C,
       0.6},
      // Differences: 39 quotesingle grave, and names past 255 are dropped.
      {"<< /Subtype /Type1 /BaseFont /Times-Roman /Encoding << /Differences [39 /quotesingle "
       "/grave 255 /a /b /c] >> >>",
       40, '`', 0.333},
      {"<< /Subtype /Type1 /BaseFont /Times-Roman /Encoding << /Differences [39 /quotesingle "
       "/grave] >> >>",
       41, ')', 0.333},
      // Widths array over FirstChar..LastChar; other codes get MissingWidth.
      {"<< /Subtype /Type1 /BaseFont /X /FirstChar 65 /LastChar 66 /Widths [500 600] "
       "/FontDescriptor << /MissingWidth 250 >> >>",
       66, 'B', 0.6},
      {"<< /Subtype /Type1 /BaseFont /X /FirstChar 65 /LastChar 66 /Widths [500 600] "
       "/FontDescriptor << /MissingWidth 250 >> >>",
       67, 'C', 0.25},
      // Non-standard font without Widths: flags choose the standard font (serif italic).
      {"<< /Subtype /Type1 /BaseFont /Other /FontDescriptor << /Flags 66 >> >>", 'A', 'A', 0.611},
      {"<< /Subtype /Type1 /BaseFont /Other /FontDescriptor << /Flags 262145 >> >>", 'A', 'A', 0.6},
      // Numeric glyph names: hexadecimal when some name is hex with a letter digit.
      {"<< /Subtype /Type1 /BaseFont /X /Encoding << /Differences [1 /G41 /g3A] >> >>", 1, 0x41, 0},
      {"<< /Subtype /Type1 /BaseFont /X /Encoding << /Differences [1 /G41 /g3A] >> >>", 2, 0x3A, 0},
      {"<< /Subtype /Type1 /BaseFont /X /Encoding << /Differences [1 /c65] >> >>", 1, 65, 0},
  };
  // Each case decodes one byte, and widths are in thousandths of text space. For example,
  // FirstChar 65 with Widths [500 600] gives code 66 a width of 600, or 0.6, while code 67 falls
  // outside and takes MissingWidth 250, or 0.25. Flags 66 is italic (64) plus serif (2), and
  // 262145 is force-bold (262144) plus fixed-pitch (1).
  for (const Case& c : cases) {
    auto font = make(c.dict);
    ASSERT_TRUE(font && font->isOk()) << c.dict;
    std::vector<CPDFChar> chars = show(*font, std::string(1, static_cast<char>(c.code)));
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].code, static_cast<uint32_t>(c.code)) << c.dict;
    EXPECT_EQ(chars[0].unicodeCount, 1) << c.dict;
    EXPECT_EQ(chars[0].unicode[0], c.unicode) << c.dict;
    EXPECT_NEAR(chars[0].dx, c.width, 1e-9) << c.dict;
  }
}

// A ToUnicode stream is read up to kMaxToUnicodeBytes: an entry within the bound is applied,
// one past it is never read.
TEST_F(FontTest, ToUnicodeStreamIsReadUpToItsBound) {
  const std::string entry = "1 beginbfchar <41> <0062> endbfchar\n";
  // With padding equal to the bound, the entry starts exactly at the bound, so it is not applied
  // and A keeps Helvetica's default mapping.
  for (size_t padding : {size_t{1000}, kMaxToUnicodeBytes}) {
    xref_.setStream(7, "", std::string(padding, ' ') + entry);
    auto font = make("<< /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 7 0 R >>");
    ASSERT_TRUE(font && font->isOk());
    std::vector<CPDFChar> chars = show(*font, "A");
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].unicode[0] == u'b', padding < kMaxToUnicodeBytes) << padding;
  }
}

TEST_F(FontTest, FontProgramIsReadUpToItsBound) {
  // A Type 1 program whose FontName line ends on the last byte the bound lets through, then
  // one byte later: the name loses its last letter at the cut.
  const std::string nameLine = "\n/FontName /AB";
  for (const size_t size : {kMaxFontProgramBytes, kMaxFontProgramBytes + 1}) {
    SCOPED_TRACE(size);
    // The stream is 1 + (size - 1 - nameLine.size()) + nameLine.size() = size bytes long, so its
    // last byte is the B of /AB.
    xref_.setStream(9, "", "%" + std::string(size - 1 - nameLine.size(), 'x') + nameLine);
    auto font = make(
        "<< /Subtype /Type1 /BaseFont /Base /FontDescriptor << /FontName /Base /FontFile 9 0 R "
        ">> >>");
    ASSERT_TRUE(font && font->isOk());
    EXPECT_EQ(font->embeddedFontName(), size == kMaxFontProgramBytes ? "AB" : "A");
  }
  xref_.setStream(9, "", "");
}

TEST_F(FontTest, CIDToGIDMapIsReadUpToItsBound) {
  // Two bytes per CID up to CID 65535; bytes past the bound name no CID and are not read.
  for (const size_t size : {kMaxCIDToGIDBytes - 2, kMaxCIDToGIDBytes, kMaxCIDToGIDBytes + 2}) {
    SCOPED_TRACE(size);
    // The map is all zeros except the final CID, which holds the big-endian GID 0x1234. At
    // kMaxCIDToGIDBytes + 2 that pair lies past the bound, so the last entry read stays 0.
    std::string map(size, '\0');
    map[size - 2] = '\x12';
    map[size - 1] = '\x34';
    xref_.setStream(7, "", map);
    auto font = make(
        "<< /Subtype /Type0 /BaseFont /C /Encoding /Identity-H /DescendantFonts [ << /Subtype "
        "/CIDFontType2 /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
        "/CIDToGIDMap 7 0 R >> ] >>");
    ASSERT_TRUE(font && font->isOk());
    const auto* cid = dynamic_cast<const CPDFCIDFont*>(font.get());
    ASSERT_NE(cid, nullptr);
    const std::vector<uint16_t>& gids = cid->cidToGid();
    EXPECT_EQ(gids.size(), std::min(size, kMaxCIDToGIDBytes) / 2);
    EXPECT_EQ(gids.back(), size <= kMaxCIDToGIDBytes ? 0x1234 : 0);
  }
}

TEST_F(FontTest, AliasesAndStandardMetrics) {
  // The alias Arial,Bold resolves to Helvetica-Bold, and the metrics come from that standard
  // font's data scaled by 1/1000.
  auto font = make("<< /Subtype /TrueType /BaseFont /Arial,Bold >>");
  EXPECT_EQ(font->name(), "Helvetica-Bold");
  EXPECT_EQ(font->kind(), CPDFFontKind::kTrueType);
  EXPECT_NEAR(font->ascent(), 0.718, 1e-9);
  EXPECT_NEAR(font->descent(), -0.207, 1e-9);
  EXPECT_NEAR(font->fontBBox()[3], 0.962, 1e-9);

  // A Descent of 0 is replaced by -0.35, the ItalicAngle -12.5 is kept as the integer -12, and the
  // string entry in FontBBox reads as 0 while -100 becomes -0.1.
  font = make(
      "<< /Subtype /Type1 /BaseFont /Other /FontDescriptor << /Ascent 800 /Descent 0 "
      "/ItalicAngle -12.5 /Flags 4 /FontBBox [0 -100 (x) 900] >> >>");
  EXPECT_NEAR(font->ascent(), 0.8, 1e-9);
  EXPECT_NEAR(font->descent(), -0.35, 1e-9);
  EXPECT_EQ(font->italicAngle(), -12);
  EXPECT_EQ(font->flags(), 4);
  EXPECT_NEAR(font->fontBBox()[1], -0.1, 1e-9);
  EXPECT_EQ(font->fontBBox()[2], 0);
}

TEST_F(FontTest, DoubleByteRuleFollowsTheCodePage) {
  const std::string bytes = "\xC4\xE3";
  auto simsun = make("<< /Subtype /TrueType /BaseFont /SimSun >>");
  EXPECT_EQ(show(*simsun, bytes).size(), 2u);  // Windows-1252: one byte per character

  // The code page is read when a font is made, so SimSun must be made again after the change.
  // Under GBK the pair C4 E3 becomes one two-byte code, and Helvetica still reads one byte per
  // character.
  context_.codePage = LegacyCodePage::kGBK;
  simsun = make("<< /Subtype /TrueType /BaseFont /SimSun >>");
  std::vector<CPDFChar> chars = show(*simsun, bytes);
  ASSERT_EQ(chars.size(), 1u);
  EXPECT_EQ(chars[0].code, 0xC4E3u);
  EXPECT_EQ(chars[0].unicodeCount, 1);
  EXPECT_EQ(chars[0].unicode[0], u'\u4F60');

  auto helvetica = make("<< /Subtype /Type1 /BaseFont /Helvetica >>");
  EXPECT_EQ(show(*helvetica, bytes).size(), 2u);
}

TEST_F(FontTest, EmbeddedProgramGivesNameAndEncoding) {
  // The program's own Encoding maps code 65 to glyph B, and that mapping wins over the font's
  // standard encoding.
  xref_.setStream(9, "", "/FontName /ABCDEF+Real def\n/Encoding 256 array\ndup 65 /B put\ndef\n");
  auto font = make(
      "<< /Subtype /Type1 /BaseFont /ABCDEF+Real /FontDescriptor << /FontName "
      "/Desc /FontFile 9 0 R >> >>");
  ASSERT_TRUE(font->isOk());
  EXPECT_TRUE(font->hasEmbeddedFont());
  EXPECT_EQ(font->embeddedFontName(), "ABCDEF+Real");
  std::vector<CPDFChar> chars = show(*font, "A");
  EXPECT_EQ(chars[0].unicode[0], 'B');

  ErrorLog log;
  // Stream 9 is a Type 1 program but sits under a TrueType font's FontFile key, so it is rejected
  // with a single report.
  font = make("<< /Subtype /TrueType /BaseFont /X /FontDescriptor << /FontFile 9 0 R >> >>");
  EXPECT_FALSE(font->hasEmbeddedFont());
  EXPECT_EQ(log.count("Mismatch between font type and embedded font file"), 1u);
}

TEST_F(FontTest, CIDFontWidthsAndUnicode) {
  // Under W, CIDs 1 and 2 get 500 and 600, CIDs 10 through 20 get 300, and any other CID takes DW
  // 900. The bytes decode to CIDs 1, 2, 15 and 5. An Identity ordering without ToUnicode gives no
  // Unicode values.
  auto font = make(
      "<< /Subtype /Type0 /BaseFont /C /Encoding /Identity-H /DescendantFonts [ << /Subtype "
      "/CIDFontType2 /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
      "/W [1 [500 600] 10 20 300] /DW 900 /CIDToGIDMap /Identity >> ] >>");
  ASSERT_TRUE(font && font->isOk());
  EXPECT_TRUE(font->isCIDFont());
  EXPECT_EQ(font->kind(), CPDFFontKind::kCIDType2);
  std::vector<CPDFChar> chars = show(*font, std::string("\x00\x01\x00\x02\x00\x0f\x00\x05", 8));
  ASSERT_EQ(chars.size(), 4u);
  EXPECT_EQ(chars[0].code, 1u);
  EXPECT_EQ(chars[0].unicodeCount, 0);
  EXPECT_NEAR(chars[0].dx, 0.5, 1e-9);
  EXPECT_NEAR(chars[1].dx, 0.6, 1e-9);
  EXPECT_NEAR(chars[2].dx, 0.3, 1e-9);
  EXPECT_NEAR(chars[3].dx, 0.9, 1e-9);

  // Vertical: W2 exception and the defaults.
  font = make(
      "<< /Subtype /Type0 /Encoding /Identity-V /DescendantFonts [ << /Subtype /CIDFontType0 "
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) >> /W2 [3 [-500 100 800]] >> ] "
      ">>");
  ASSERT_TRUE(font && font->isOk());
  chars = show(*font, std::string("\x00\x03\x00\x04", 4));
  EXPECT_EQ(font->writingMode(), 1);
  EXPECT_NEAR(chars[0].dy, -0.5, 1e-9);
  EXPECT_NEAR(chars[0].originY, 0.8, 1e-9);
  EXPECT_NEAR(chars[1].dy, -1.0, 1e-9);
  EXPECT_NEAR(chars[1].originX, 0.5, 1e-9);
  EXPECT_NEAR(chars[1].originY, 0.88, 1e-9);
}

// An Encoding may be an embedded CMap stream. A code that starts a codespace range but breaks off
// takes that range's length.
TEST_F(FontTest, CIDFontWithEmbeddedCMap) {
  // The codespace has one-byte codes 00 to 7f and three-byte codes e08080 to efbfbf. The bytes
  // split as e0e0e0, a broken three-byte code that gives CID 0, then 63, which is 62 + (0x63 -
  // 0x5d) = 68, then e18081, which gives 7, then 6d, which gives 62 + 16 = 78.
  xref_.setStream(7, "/Type /CMap /CMapName /Mine",
                  "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                  "2 begincodespacerange <00> <7f> <e08080> <efbfbf> endcodespacerange\n"
                  "1 begincidrange <5d> <7b> 62 endcidrange\n"
                  "1 begincidchar <e18081> 7 endcidchar endcmap\n");
  xref_.set(8,
            "<< /Subtype /Type0 /Encoding 7 0 R /DescendantFonts [ << /Subtype /CIDFontType2 "
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) >> /DW 500 >> ] >>");
  // The Type 0 dictionary is fetched as object 8, so its Encoding 7 0 R resolves to the stored
  // CMap stream through the resolver.
  CPDFObject dict = xref_.fetchObject(8, 0);
  auto font = CPDFFont::makeFont(context_, "F1", {8, 0}, *dict.getDict());
  ASSERT_TRUE(font && font->isOk());
  std::vector<CPDFChar> chars = show(*font, "\xe0\xe0\xe0\x63\xe1\x80\x81\x6d");
  std::vector<uint32_t> cids;
  for (const CPDFChar& c : chars) {
    cids.push_back(c.code);
  }
  EXPECT_EQ(cids, (std::vector<uint32_t>{0, 68, 7, 78}));
}

// An embedded CMap is read up to kMaxEmbeddedCMapBytes: an entry past the bound is never read.
TEST_F(FontTest, EmbeddedCMapIsReadUpToItsBound) {
  // The entry maps code 41 to CID 9. When it lies at or past the bound, A decodes to CID 0.
  const std::string entry = "1 begincidchar <41> 9 endcidchar\n";
  for (size_t padding : {size_t{1000}, kMaxEmbeddedCMapBytes}) {
    xref_.setStream(7, "/Type /CMap", std::string(padding, ' ') + entry);
    auto font = make(
        "<< /Subtype /Type0 /Encoding 7 0 R /DescendantFonts [ << /Subtype /CIDFontType2 "
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) >> >> ] >>");
    ASSERT_TRUE(font && font->isOk());
    std::vector<CPDFChar> chars = show(*font, "A");
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].code, padding < kMaxEmbeddedCMapBytes ? 9u : 0u) << padding;
  }
}

TEST_F(FontTest, CIDFontFailures) {
  struct Case {
    const char* dict;
    const char* message;
  } cases[] = {
      {"<< /Subtype /Type0 /Encoding /Identity-H >>",
       "Missing DescendantFonts entry in Type 0 font"},
      {"<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [1] >>",
       "Bad descendant font in Type 0 font"},
      {"<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [<< >>] >>",
       "Missing Subtype entry in Type 0 descendant font"},
      {"<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [<< /Subtype /X >>] >>",
       "Unknown Type 0 descendant font type 'X'"},
      {"<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [<< /Subtype /CIDFontType0 "
       ">>] >>",
       "Missing CIDSystemInfo dictionary in Type 0 descendant font"},
      {"<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [<< /Subtype /CIDFontType0 "
       "/CIDSystemInfo << /Registry /Adobe /Ordering (Identity) >> >>] >>",
       "Invalid CIDSystemInfo dictionary in Type 0 descendant font"},
      {"<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [<< /Subtype /CIDFontType0 "
       "/CIDSystemInfo << /Registry (Nobody) /Ordering (Nothing) >> >>] >>",
       "Unknown character collection 'Nobody-Nothing'"},
      {"<< /Subtype /Type0 /DescendantFonts [<< /Subtype /CIDFontType0 /CIDSystemInfo << "
       "/Registry (Adobe) /Ordering (Identity) >> >>] >>",
       "Missing or invalid Encoding entry in Type 0 font"},
      {"<< /Subtype /Type0 /Encoding /NoSuchCMap /DescendantFonts [<< /Subtype /CIDFontType0 "
       "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) >> >>] >>",
       "Unknown CPDFMap 'NoSuchCMap' for character collection 'Adobe-Identity'"},
  };
  for (const Case& c : cases) {
    // A fresh log for each case makes the count cover only that dictionary. A font object is still
    // returned on failure, but it reports not ok.
    ErrorLog log;
    auto font = make(c.dict);
    EXPECT_FALSE(font->isOk()) << c.dict;
    EXPECT_EQ(log.count(c.message), 1u) << c.dict;
  }
}

TEST_F(FontTest, BadWidthArraysReportAndGoOn) {
  ErrorLog log;
  // The name /x is skipped, and 5 [100 /y 200] gives CID 5 100 and CID 6 200, because /y is
  // skipped without taking a CID. The trailing 7 8 is not a complete entry, so CID 7 keeps the
  // default 1000. Each of the three bad parts is reported once.
  auto font = make(
      "<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [ << /Subtype /CIDFontType0 "
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) >> /W [/x 5 [100 /y 200] 7 8] "
      ">> ] >>");
  ASSERT_TRUE(font->isOk());
  // The cast relies on the Type0 subtype having produced a CIDFont.
  auto& cid = static_cast<CPDFCIDFont&>(*font);
  EXPECT_NEAR(cid.widthOf(5), 0.1, 1e-9);
  EXPECT_NEAR(cid.widthOf(6), 0.2, 1e-9);
  EXPECT_NEAR(cid.widthOf(7), 1.0, 1e-9);
  EXPECT_EQ(log.count("Bad widths array in Type 0 font"), 3u);
}

TEST_F(FontTest, FontDictKeepsGoodFontsByTag) {
  xref_.set(7, "<< /Subtype /Type1 /BaseFont /Courier >>");
  CPDFObject resources = xref_.parse(
      "<< /F1 7 0 R /F2 (not a font) /F3 << /Subtype /Type1 /BaseFont /Symbol >> "
      "/F4 << /Subtype /Type0 >> >>");
  ErrorLog log;
  CPDFFontDict fonts(context_, *resources.getDict());
  EXPECT_EQ(log.count("font resource is not a dictionary"), 1u);
  ASSERT_TRUE(fonts.lookup("F1"));
  EXPECT_EQ(fonts.lookup("F1")->ref(), (CPDFRef{7, 0}));
  ASSERT_TRUE(fonts.lookup("F3"));
  EXPECT_EQ(fonts.lookup("F3")->ref(), (CPDFRef{2, 999999}));
  EXPECT_FALSE(fonts.lookup("F2"));
  EXPECT_FALSE(fonts.lookup("F4"));
  EXPECT_FALSE(fonts.lookup("f1"));
}

}  // namespace
}  // namespace qv
