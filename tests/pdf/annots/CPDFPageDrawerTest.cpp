/*
 * Checks how drawPage renders page 1 of a small PDF to a recording device and compares the lines
 * the device records. Each test builds a page with a 200 by 100 media box and draws it at 72 with
 * an extra rotation and an optional link list. The output starts with a fixed prologue of state
 * settings, then content, links, annotations and endPage. Tests either match the whole sequence or
 * skip the prologue and index into what follows.
 */
#include "pdf/annots/CPDFPageDrawer.h"

#include <gtest/gtest.h>

#include "pdf/config/CPDFConfig.h"
#include "pdf/core/CPDFFile.h"
#include "pdf/document/CPDFCatalog.h"
#include "pdf/document/CPDFDocument.h"
#include "tests/pdf/trace/TraceDevice.h"
#include "tests/support/PdfFixture.h"

namespace qv {
namespace {

using Lines = std::vector<std::string>;

// The catalog, page tree and page take objects 1 to 3, so the first body in extra is object 4, as
// the tests' references such as 4 0 R expect.
Lines drawFirstPage(const std::string& pageEntries, const std::vector<std::string>& extra,
                    int rotation, bool withLinks) {
  test::PdfFixture pdf;
  pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
  pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] " + pageEntries + " >>");
  for (const std::string& body : extra) {
    pdf.add(body);
  }
  CPDFDocument doc(CPDFFile::fromBytes(pdf.build()), std::nullopt, std::nullopt);
  EXPECT_TRUE(doc.ok());
  CPDFConfig config("", CPDFConfigLocations{});
  CPDFContentContext context;
  context.xref = doc.getXRef();
  context.fonts.xref = doc.getXRef();
  context.fonts.config = &config;
  test::TraceDevice device;
  // With upsideDown set, the expected default matrices flip y about the top of the visible box, as
  // 1 0 0 -1 0 100 does for the whole media box.
  device.upsideDown = true;
  CPDFPage& page = *doc.getCatalog()->getPage(1);
  CPDFLinks links(page.annots(), doc.getCatalog()->getBaseURI());
  drawPage(context, page, *doc.getCatalog(), device, 72, rotation, withLinks ? &links : nullptr);
  return device.lines;
}

// Every page drawn here starts with these twelve lines; AnnotationAppearances skips exactly this
// many to reach the annotation's own output.
const Lines kPrologue = {"beginPage 1",     "defaultMatrix 1 0 0 -1 0 100",
                         "refreshAll",      "dash [] 0",
                         "flat 0",          "join 0",
                         "cap 0",           "miter 10",
                         "width 1",         "fillColor 0 0",
                         "strokeColor 0 0", "font none 0"};

// a is taken by value, so join returns a new list and kPrologue stays unchanged.
Lines join(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(PageDrawer, ContentsLinksAndAnnotationsInOrder) {
  Lines lines = drawFirstPage(
      "/Contents 4 0 R /Annots [5 0 R 6 0 R]",
      {test::PdfFixture::stream("", "0 0 10 10 re f"),
       "<< /Type /Annot /Subtype /Link /Rect [10 10 20 20] /A << /S /URI /URI (http://x) >> >>",
       "<< /Type /Annot /Subtype /Square /Rect [50 50 70 60] /AP << /N 7 0 R >> >>",
       test::PdfFixture::stream("/BBox [0 0 10 5]", "0 0 10 5 re f")},
      0, true);
  // The square's box [0 0 10 5] is scaled by 2 onto the 20 by 10 rectangle at 50 50. The clip
  // bounds 50 40 70 50 are that rectangle in flipped device space, where y 60 and 50 become 40 and
  // 50. Content, links and annotations each end with a flush.
  EXPECT_EQ(lines, join(kPrologue,
                        {"fill m 0 0 l 10 0 l 10 10 l 0 10 l 0 0 h", "flush",
                         "link 10 10 20 20 kind 3", "flush", "save", "cm 2 0 0 2 50 50",
                         "clip m 0 0 l 10 0 l 10 5 l 0 5 l 0 0 h bounds 50 40 70 50",
                         "fill m 0 0 l 10 0 l 10 5 l 0 5 l 0 0 h", "restore", "flush", "endPage"}));
}

// One annotation with the appearance stream /BBox [0 0 10 5] (unless the case says otherwise):
// whether it is drawn, and the matrix that fits its box onto the rectangle [50 50 70 60].
TEST(PageDrawer, AnnotationAppearances) {
  struct Case {
    const char* what;
    std::string annot;  // entries besides Type, Rect and AP
    std::string form;   // entries of the appearance stream
    const char* cm;     // nullptr: not drawn
  };
  // For the box below the origin, 10 by 10 onto 20 by 10 scales by 2 and 1. The translation 50 - 1
  // * (-5) = 55 puts the corner (0, -5) on (50, 50).
  const Case cases[] = {
      {"box at the origin", "/Subtype /Square", "/BBox [0 0 10 5]", "cm 2 0 0 2 50 50"},
      {"box below the origin: its corner lands on the rectangle's", "/Subtype /FileAttachment",
       "/BBox [0 -5 10 5]", "cm 2 0 0 1 50 55"},
      {"rotated form: the rotated box is fitted", "/Subtype /Stamp",
       "/BBox [0 0 10 5] /Matrix [0 1 -1 0 0 0]", "cm 0 1 -4 0 70 50"},
      {"polygon", "/Subtype /Polygon", "/BBox [0 0 10 5]", "cm 2 0 0 2 50 50"},
      {"polyline, printable", "/Subtype /PolyLine /F 4", "/BBox [0 0 10 5]", "cm 2 0 0 2 50 50"},
      {"hidden", "/Subtype /Square /F 2", "/BBox [0 0 10 5]", nullptr},
      {"not for viewing", "/Subtype /Square /F 36", "/BBox [0 0 10 5]", nullptr},
      {"popup", "/Subtype /Popup", "/BBox [0 0 10 5]", nullptr},
      {"a state name beside a single appearance stream", "/Subtype /Widget /AS /Off",
       "/BBox [0 0 10 5]", "cm 2 0 0 2 50 50"},
  };
  for (const Case& c : cases) {
    Lines lines =
        drawFirstPage("/Annots [4 0 R]",
                      {"<< /Type /Annot " + c.annot + " /Rect [50 50 70 60] /AP << /N 5 0 R >> >>",
                       test::PdfFixture::stream(c.form, "0 0 10 5 re f")},
                      0, false);
    Lines drawn(lines.begin() + static_cast<long>(kPrologue.size()), lines.end());
    // drawn[0] is the annotation's save, so drawn[1] is its cm; an annotation that is not drawn
    // leaves only endPage after the prologue.
    if (c.cm) {
      ASSERT_GE(drawn.size(), 2u) << c.what;
      EXPECT_EQ(drawn[1], c.cm) << c.what;
    } else {
      EXPECT_EQ(drawn, Lines{"endPage"}) << c.what;
    }
  }
}

TEST(PageDrawer, NoLinkListNoContentsAndRotation) {
  // Without a link list no links are handed over and no flush follows them; the page's
  // Rotate adds to the caller's.
  Lines lines = drawFirstPage("/Rotate 90", {}, 180, false);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "defaultMatrix 0 -1 -1 0 100 200");  // 270 degrees
  EXPECT_EQ(lines.back(), "endPage");
  // Only the prologue and endPage remain: there is no content, and no link flush because no link
  // list was passed.
  EXPECT_EQ(lines.size(), kPrologue.size() + 1);
}

TEST(PageDrawer, InheritedCropBoxClips) {
  Lines lines = drawFirstPage("/CropBox [10 10 50 50]", {}, 0, true);
  // The crop box's left edge 10 and top 50 become the origin. lines[12] is the first line after
  // the twelve-line prologue, and bounds 0 0 40 40 are the crop box in device space.
  EXPECT_EQ(lines[1], "defaultMatrix 1 0 0 -1 -10 50");
  EXPECT_EQ(lines[12], "clip m 10 10 l 50 10 l 50 50 l 10 50 l 10 10 h bounds 0 0 40 40");
  EXPECT_EQ(lines[13], "flush");  // the (empty) link list
}

TEST(PageDrawer, TheVisibleBoxIsTheCropBoxWithinTheMediaBox) {
  // The media box is [0 0 200 100]; the page's origin and size follow the visible box
  // whatever share of the media box the crop box cuts away.
  struct Case {
    const char* entries;
    const char* defaultMatrix;
  } const cases[] = {
      {"/CropBox [2 3 198 99]", "defaultMatrix 1 0 0 -1 -2 99"},       // a small trim
      {"/CropBox [198 99 2 3]", "defaultMatrix 1 0 0 -1 -2 99"},       // corners swapped
      {"/CropBox [-50 20 150 300]", "defaultMatrix 1 0 0 -1 0 100"},   // beyond the media box
      {"/CropBox [300 300 400 400]", "defaultMatrix 1 0 0 -1 0 100"},  // misses it: media box
      {"/CropBox [2 3 198 99] /Rotate 90", "defaultMatrix 0 1 1 0 -3 -2"},
  };
  // Swapped corners are put in order. A crop box reaching past the media box is cut to their
  // overlap, giving origin x 0 and top 100. One that misses it falls back to the whole media box.
  for (const Case& c : cases) {
    Lines lines = drawFirstPage(c.entries, {}, 0, false);
    ASSERT_GE(lines.size(), 2u) << c.entries;
    EXPECT_EQ(lines[1], c.defaultMatrix) << c.entries;
  }
}

TEST(PageDrawer, RotationArithmetic) {
  EXPECT_EQ(pageDrawRotation(0, 0), 0);
  // The two angles are added and the sum brought into 0 to 359: 270 + 180 = 450 gives 90, -90
  // gives 270, and 90 + 359 = 449 gives 89.
  EXPECT_EQ(pageDrawRotation(270, 180), 90);
  EXPECT_EQ(pageDrawRotation(-90, 0), 270);
  EXPECT_EQ(pageDrawRotation(90, 359), 89);
}

}  // namespace
}  // namespace qv
