// Hand-made one-page documents extracted through the bridge, each record compared item by
// item with the record it must give. The page is 200 x 100 points at 72 dpi, so a user-space
// point (x, y) lands on the pixel (x, 100 - y).

#include <gtest/gtest.h>

#include "PageRecordDump.h"
#include "extract/DocBridge.h"
#include "tests/support/PdfFixture.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

constexpr const char* kPageClip = "clip [0,0,200,100]";

struct PageCase {
  const char* name;
  std::string content;
  std::string resources;                  // the page's Resources dictionary
  std::vector<std::string> extraObjects;  // objects 5, 6, ... that the resources refer to
  std::string pageEntries;                // more entries of the page dictionary (Annots)
  std::vector<std::string> expected;
  std::vector<std::string> links;
  std::string boxes = "/MediaBox [0 0 200 100]";  // the page's boxes (and Rotate)
  int width = 200;                                // the page's size in pixels
  int height = 100;
};

std::string toUnicodeCMap(const char* pairs) {
  return std::string("/CIDInit /ProcSet findresource begin 12 dict begin begincmap ") +
         "/CMapName /T def 1 begincodespacerange <0000> <FFFF> endcodespacerange " + pairs +
         " endcmap CMapName currentdict /CMap defineresource pop end end";
}

// Object 5 is the font F1 of the cases that use one: Helvetica, a standard font.
const std::string kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

class PageRecordTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageRecordTest, RecordMatches) {
  const PageCase& c = GetParam();
  test::ScratchDir dir;
  test::PdfFixture pdf;
  pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
  pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.add("<< /Type /Page /Parent 2 0 R " + c.boxes + " /Contents 4 0 R /Resources " +
          (c.resources.empty() ? std::string("<< >>") : c.resources) + " " + c.pageEntries + " >>");
  pdf.add(test::PdfFixture::stream("", c.content));
  for (const std::string& body : c.extraObjects) {
    pdf.add(body);
  }
  const auto file = pdf.write(dir / "page.pdf");
  DocBridgeHandlePtr handle = DocBridgeOpen(file, std::nullopt, std::nullopt, 72, {}).handle;
  ASSERT_NE(handle, nullptr);
  std::unique_ptr<PDFPageRecord> record = DocBridgeGetPage(handle.get(), 1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->width, c.width);
  EXPECT_EQ(record->height, c.height);
  EXPECT_EQ(test::DescribeRecord(*record), c.expected);
  std::vector<std::string> described;
  for (const PDFLinkArea& area : record->links) {
    described.push_back(test::DescribeLink(area));
  }
  EXPECT_EQ(described, c.links);

  // Extracted for a conversion without page images, the record holds the same text items
  // and nothing else, and the link areas are unchanged.
  DocBridgeExtractTextOnly(handle.get());
  std::unique_ptr<PDFPageRecord> textOnly = DocBridgeGetPage(handle.get(), 1);
  ASSERT_NE(textOnly, nullptr);
  std::vector<std::string> expectedText;
  for (const std::string& item : c.expected) {
    if (item.rfind("text ", 0) == 0) {
      expectedText.push_back(item);
    }
  }
  EXPECT_EQ(test::DescribeRecord(*textOnly), expectedText);
  EXPECT_EQ(textOnly->width, c.width);
  EXPECT_EQ(textOnly->links, record->links);
}

const PageCase kCases[] = {
    {"EmptyPage", "", "", {}, "", {kPageClip}, {}},
    {"TextGlyphs",
     "BT /F1 12 Tf 10 20 Td (Ab) Tj ET",
     "<< /Font << /F1 5 0 R >> >>",
     {kHelvetica},
     "",
     {kPageClip,
      "text 'A' at 10,80 font Helvetica size 12 adv 8 bold 0 italic 0 orient 0 color 000000",
      "text 'b' at 18,80 font Helvetica size 12 adv 6 bold 0 italic 0 orient 0 color 000000"},
     {}},
    {"FractionalSizesRoundToTheNearestPixel",
     "BT /F1 9.9626 Tf 10 20 Td (A) Tj /F1 14.35 Tf 0 30 Td (B) Tj ET",
     "<< /Font << /F1 5 0 R >> >>",
     {kHelvetica},
     "",
     {kPageClip,
      "text 'A' at 10,80 font Helvetica size 10 adv 6 bold 0 italic 0 orient 0 color 000000",
      "text 'B' at 10,50 font Helvetica size 14 adv 9 bold 0 italic 0 orient 0 color 000000"},
     {}},
    {"InvisibleTextIsNotRecorded",
     "BT /F1 12 Tf 3 Tr 10 20 Td (A) Tj ET",
     "<< /Font << /F1 5 0 R >> >>",
     {kHelvetica},
     "",
     {kPageClip},
     {}},
    {"BoldItalicFromTheNameAndAQuarterTurn",
     "BT /F1 10 Tf 0 1 -1 0 50 20 Tm (A) Tj ET",
     "<< /Font << /F1 5 0 R >> >>",
     {"<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Arial,BoldItalic >>"},
     "",
     {kPageClip,
      "text 'A' at 50,80 font Arial size 10 adv 0 bold 1 italic 1 orient 900 color 000000"},
     {}},
    {"DashedLine",
     "[3 2] 0 d 2 w 1 0 0 RG 10 10 m 110 10 l S",
     "",
     {},
     "",
     {kPageClip, "line 10,90-110,90 width 2 color 0000FF style 1"},
     {}},
    {"FilledTriangleWithItsOutline",
     "0 0 1 rg 10 10 m 50 10 l 30 40 l f",
     "",
     {},
     "",
     {kPageClip, "polygon mode 2 color FF0000: 10,90 50,90 30,60 10,90",
      "line 10,90-50,90 width 1 color FF0000 style 0",
      "line 50,90-30,60 width 1 color FF0000 style 0",
      "line 30,60-10,90 width 1 color FF0000 style 0"},
     {}},
    {"TwoRectanglesFilledTogetherHaveNoOutline",
     "0 g 10 10 20 20 re 100 10 20 20 re f*",
     "",
     {},
     "",
     {kPageClip, "polygon mode 1 color 000000: 10,90 30,90 30,70 10,70 10,90",
      "polygon mode 1 color 000000: 100,90 120,90 120,70 100,70 100,90"},
     {}},
    {"ClipInsideSaveAndRestore",
     "q 10 10 50 30 re W n Q",
     "",
     {},
     "",
     {kPageClip, kPageClip, "clip [10,60,60,90]", kPageClip},
     {}},
    {"EvenOddClipWithAHole",
     "10 10 40 40 re 20 20 20 20 re W* n",
     "",
     {},
     "",
     {kPageClip, "clip [10,50,50,60] [10,60,20,80] [40,60,50,80] [10,80,50,90]"},
     {}},
    // No decoder for JPEG 2000: the image is left out rather than painted as a black box;
    // the drawing after it still comes.
    {"ImageWithoutADecoderIsLeftOut",
     "q 20 0 0 10 30 40 cm /Im1 Do Q 0 0 1 rg 10 10 5 5 re f",
     "<< /XObject << /Im1 5 0 R >> >>",
     {test::PdfFixture::stream("/Type /XObject /Subtype /Image /Width 3 /Height 1 /ColorSpace "
                               "/DeviceRGB /BitsPerComponent 8 /Filter /JPXDecode",
                               "\x00\x00\x00\x0CjP  ")},
     "",
     {kPageClip, kPageClip, kPageClip, "polygon mode 2 color FF0000: 10,90 15,90 15,85 10,85 10,90",
      "line 10,90-15,90 width 1 color FF0000 style 0",
      "line 15,90-15,85 width 1 color FF0000 style 0",
      "line 15,85-10,85 width 1 color FF0000 style 0",
      "line 10,85-10,90 width 1 color FF0000 style 0"},
     {}},
    {"ImageWithAColourKeyMask",
     "q 20 0 0 10 30 40 cm /Im1 Do Q",
     "<< /XObject << /Im1 5 0 R >> >>",
     {test::PdfFixture::stream("/Type /XObject /Subtype /Image /Width 3 /Height 1 /ColorSpace "
                               "/DeviceRGB /BitsPerComponent 8 /Mask [250 255 0 0 0 0]",
                               std::string("\xFF\x00\x00\x00\xFF\x00\xFF\xFF\xFF", 9))},
     "",
     {kPageClip, kPageClip, "image 3x1 at 30,50 size 21x11 colour 000000: FFFFFF 00FF00 FFFFFA",
      kPageClip},
     {}},
    {"StencilMaskPaintsItsZeroBitsInTheFillColour",
     "q 0 0 1 rg 8 0 0 2 100 50 cm /M Do Q",
     "<< /XObject << /M 5 0 R >> >>",
     {test::PdfFixture::stream("/Type /XObject /Subtype /Image /Width 4 /Height 2 /ImageMask true",
                               std::string("\x30\xC0", 2))},
     "",
     {kPageClip, kPageClip,
      "image 4x2 at 100,48 size 9x3 colour 0000FF: FFFFFF FFFFFF 0000FF 0000FF 0000FF 0000FF "
      "FFFFFF FFFFFF",
      kPageClip},
     {}},
    {"VerticalPunctuationInAPointTextSection",
     "/PointText << /Vertical true >> BDC BT /F1 20 Tf 100 50 Td <0001> Tj ET EMC",
     "<< /Font << /F1 5 0 R >> >>",
     {"<< /Type /Font /Subtype /Type0 /BaseFont /MSMincho /Encoding /Identity-H /DescendantFonts "
      "[6 0 R] /ToUnicode 7 0 R >>",
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /MSMincho /CIDSystemInfo << /Registry "
      "(Adobe) /Ordering (Identity) /Supplement 0 >> /DW 1000 >>",
      test::PdfFixture::stream("", toUnicodeCMap("1 beginbfchar <0001> <3001> endbfchar"))},
     "",
     {kPageClip,
      "text '\xE3\x80\x81' at 102,32 font @MSMincho size 20 adv 20 bold 0 italic 0 orient 2700 "
      "color 000000"},
     {}},
    // A link that asks for a visible border gets it in its own colour (red here), drawn with
    // the annotations inside the link's rectangle.
    {"LinkWithABorderAndAnother",
     "",
     "",
     {"<< /Type /Annot /Subtype /Link /Rect [60 30 10 10] /Border [0 0 1] /C [1 0 0] /A << /S "
      "/URI /URI (http://example.org/) >> >>",
      "<< /Type /Annot /Subtype /Link /Rect [100 50 150 70] /Border [0 0 0] /Dest [3 0 R /Fit] >>",
      "<< /Type /Annot /Subtype /Link /Rect [0 0 5 5] /Border [0 0 0] /A << /S /Named /N "
      "/NextPage >> >>"},
     "/Annots [5 0 R 6 0 R 7 0 R]",
     {kPageClip, kPageClip, "clip [9,69,61,91]", "line 11,90-60,90 width 1 color 0000FF style 0",
      "line 60,90-60,71 width 1 color 0000FF style 0",
      "line 60,71-11,71 width 1 color 0000FF style 0",
      "line 11,71-11,90 width 1 color 0000FF style 0", kPageClip},
     // The viewer command travels with the page; the page writer makes no link of it.
     {"link 10..60 x 70..90 -> uri http://example.org/", "link 100..150 x 30..50 -> page 1",
      "link 0..5 x 95..100 -> named NextPage"}},
    // A crop box that trims only a little off the media box is still the page: its top-left
    // corner (10, 110) is the pixel origin. Text at (30, 40) and the link [20 30 60 50] land
    // where they would on a 200 x 100 media box at (-10, -10).
    {"CropBoxIsThePage",
     "BT /F1 12 Tf 30 40 Td (A) Tj ET",
     "<< /Font << /F1 5 0 R >> >>",
     {kHelvetica,
      "<< /Type /Annot /Subtype /Link /Rect [20 30 60 50] /Border [0 0 0] /A << /S "
      "/URI /URI (http://example.org/) >> >>"},
     "/Annots [6 0 R]",
     {kPageClip, kPageClip,
      "text 'A' at 20,70 font Helvetica size 12 adv 8 bold 0 italic 0 orient 0 color 000000"},
     {"link 10..50 x 60..80 -> uri http://example.org/"},
     "/MediaBox [0 0 220 120] /CropBox [10 10 210 110]"},
    // Turned a quarter clockwise the same page is 100 x 200: the crop box's left edge is its
    // top, so a point (u, v) from the crop box's top-left corner lands on (100 - v, u).
    {"CropBoxIsThePageTurned",
     "BT /F1 12 Tf 30 40 Td (A) Tj ET",
     "<< /Font << /F1 5 0 R >> >>",
     {kHelvetica,
      "<< /Type /Annot /Subtype /Link /Rect [20 30 60 50] /Border [0 0 0] /A << /S "
      "/URI /URI (http://example.org/) >> >>"},
     "/Annots [6 0 R]",
     {"clip [0,0,100,200]", "clip [0,0,100,200]",
      "text 'A' at 30,20 font Helvetica size 12 adv 0 bold 0 italic 0 orient 2711 color 000000"},
     {"link 20..40 x 10..50 -> uri http://example.org/"},
     "/MediaBox [0 0 220 120] /CropBox [10 10 210 110] /Rotate 90",
     100,
     200},
};

INSTANTIATE_TEST_SUITE_P(Pages, PageRecordTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The height of a glyph's box above its baseline, from the font: the em square for a font
// that is not embedded (the standard fonts among them), the ascender for an embedded TrueType
// font, the bounding box top for an embedded Type 1 font; damaged values fall back.
TEST(PageRecordAscentTest, GlyphBoxHeightComesFromTheFont) {
  struct Case {
    const char* name;
    std::string font;        // object 5
    std::string descriptor;  // object 6, when the font has one
    int32_t ascent;          // at 20 pixels
  };
  const std::string program = "7 0 R";
  const Case cases[] = {
      {"standard font", kHelvetica, "", 20},
      {"embedded TrueType",
       "<< /Type /Font /Subtype /TrueType /BaseFont /Tt /FirstChar 65 /LastChar 65 /Widths [600] "
       "/Encoding /WinAnsiEncoding "
       "/FontDescriptor 6 0 R >>",
       "<< /Type /FontDescriptor /FontName /Tt /Flags 32 /FontBBox [0 -200 1000 950] /Ascent 750 "
       "/Descent -250 /FontFile2 " +
           program + " >>",
       15},
      {"embedded Type 1",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Tone /FirstChar 65 /LastChar 65 /Widths [600] "
       "/Encoding /WinAnsiEncoding "
       "/FontDescriptor 6 0 R >>",
       "<< /Type /FontDescriptor /FontName /Tone /Flags 32 /FontBBox [0 -200 1000 950] /Ascent "
       "700 /Descent -250 /FontFile " +
           program + " >>",
       19},
      {"damaged values",
       "<< /Type /Font /Subtype /TrueType /BaseFont /Tt /FirstChar 65 /LastChar 65 /Widths [600] "
       "/Encoding /WinAnsiEncoding "
       "/FontDescriptor 6 0 R >>",
       "<< /Type /FontDescriptor /FontName /Tt /Flags 32 /FontBBox [0 0 0 90000] /Ascent 9000 "
       "/Descent -250 /FontFile2 " +
           program + " >>",
       18},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir;
    test::PdfFixture pdf;
    pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.add(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources "
        "<< /Font << /F1 5 0 R >> >> >>");
    pdf.add(test::PdfFixture::stream("", "BT /F1 20 Tf 10 20 Td (A) Tj ET"));
    pdf.add(c.font);
    pdf.add(c.descriptor.empty() ? std::string("null") : c.descriptor);
    pdf.add(test::PdfFixture::stream("", "not a font program"));
    const auto file = pdf.write(dir / "page.pdf");
    DocBridgeHandlePtr handle = DocBridgeOpen(file, std::nullopt, std::nullopt, 72, {}).handle;
    ASSERT_NE(handle, nullptr) << c.name;
    std::unique_ptr<PDFPageRecord> record = DocBridgeGetPage(handle.get(), 1);
    ASSERT_NE(record, nullptr) << c.name;
    const PDFTextItem* text = nullptr;
    for (const PDFPageItem& item : record->items) {
      if (item.as<PDFTextItem>() != nullptr) {
        text = item.as<PDFTextItem>();
      }
    }
    if (text == nullptr) {
      ADD_FAILURE() << c.name << ": no text item";
      continue;
    }
    EXPECT_EQ(text->size, 20) << c.name;
    EXPECT_EQ(text->ascent, c.ascent) << c.name;
  }
}

}  // namespace
}  // namespace qv
