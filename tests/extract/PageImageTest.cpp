/*
 * Checks how page records are painted onto a canvas and written as page image files.
 * everyKindRecord builds a 200 x 200 record with clips, even-odd and winding polygons, an image, a
 * line and two glyphs. The painting test and the file tests share it. PaintPageRecord is checked
 * pixel by pixel on a canvas filled white. MakePageImage is checked through the files it leaves
 * beside the given .htm path: their names, magic bytes, decoded pixels, JPEG header fields and BMP
 * bytes.
 */
#include "extract/PageImage.h"

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <climits>
#include <set>

#include "image/CImageBuffer.h"
#include "platform/Canvas.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

// Colours are 0x00BBGGRR words, red in the low byte, as the canvas returns pixels.
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kRed = 0x000000FF;
constexpr uint32_t kGreen = 0x0000FF00;
constexpr uint32_t kBlue = 0x00FF0000;
constexpr uint32_t kNearWhite = 0x00FAFFFF;  // blue 250, as the device makes white pixels

// The trailing 2 is the fill mode. nestedSquares shows that 1 fills even-odd and 2 fills by
// winding.
PDFPolygonItem square(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t color) {
  return {{{l, t}, {r, t}, {r, b}, {l, b}}, 2, color};
}

// Two nested squares as one polygon (the inner one drawn the same way round): even-odd
// leaves the inner square empty, winding fills it.
PDFPolygonItem nestedSquares(int32_t x, int32_t y, int32_t fillMode) {
  // The outer square closes back at (x, y) before the inner one starts, so both are loops of one
  // path. Inside the inner square the winding count is 2, which is nonzero and filled, while
  // even-odd sees two crossings and leaves it empty.
  return {{{x, y},
           {x + 40, y},
           {x + 40, y + 40},
           {x, y + 40},
           {x, y},
           {x + 10, y + 10},
           {x + 30, y + 10},
           {x + 30, y + 30},
           {x + 10, y + 30},
           {x + 10, y + 10}},
          fillMode,
          kBlue};
}

// A 2x2 image, bottom row first: white and near-white below, red and green above.
PDFImageItem quadImage(int32_t x, int32_t y, int32_t size) {
  // Pixels are 4 bytes each in blue, green, red order: 2 x 2 x 4 gives sizeImage 16. Drawn at y 60
  // with size 40, the top row covers y 60 to 80 and the bottom row y 80 to 100. The second stored
  // pixel (250, 255, 255) becomes kNearWhite.
  PDFImageItem image;
  image.header.width = 2;
  image.header.height = 2;
  image.header.sizeImage = 16;
  image.destX = x;
  image.destY = y;
  image.destWidth = size;
  image.destHeight = size;
  image.pixels = {255, 255, 255, 0, 250, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0};
  return image;
}

// Orientation 0 is horizontal and 900 is the rotated case the tests paint. With advance 0 the
// single glyph is placed only by its origin (150, 190).
PDFTextItem glyph(int32_t orientation) {
  PDFTextItem text;
  text.x = 150;
  text.y = 190;
  text.text.assign(1, u'H');
  text.count = 1;
  text.fontName = "Arial";
  text.size = 30;
  text.advance = 0;
  text.orientation = orientation;
  text.color = kRed;
  return text;
}

PDFPageRecord everyKindRecord() {
  PDFPageRecord record;
  record.width = 200;
  record.height = 200;
  // The first clip covers the whole page, so the two polygons after it are not limited.
  record.items.push_back(PDFPageItem::clip({{0, 0, 200, 200}, {{0, 0, 200, 200}}}));
  record.items.push_back(PDFPageItem::polygon(nestedSquares(0, 0, 1)));
  record.items.push_back(PDFPageItem::polygon(nestedSquares(50, 0, 2)));
  // Only the two clip rectangles of the next fill reach the page.
  record.items.push_back(
      PDFPageItem::clip({{100, 0, 200, 60}, {{100, 0, 120, 20}, {150, 40, 200, 60}}}));
  record.items.push_back(PDFPageItem::polygon(square(0, 0, 200, 200, kGreen)));
  // Ends the two-rectangle clip, so the image, line and glyphs after it are not cut to those
  // rectangles.
  record.items.push_back(PDFPageItem::removeClip());
  record.items.push_back(PDFPageItem::image(quadImage(0, 60, 40)));
  record.items.push_back(PDFPageItem::line({0, 120, 100, 120, 1, kRed, 0}));
  record.items.push_back(PDFPageItem::text(glyph(0)));    // horizontal: HTML text only
  record.items.push_back(PDFPageItem::text(glyph(900)));  // rotated: painted
  return record;
}

TEST(PageImageTest, PaintsEveryItemKindInOrder) {
  const PDFPageRecord record = everyKindRecord();
  auto canvas = Canvas::create(record.width, record.height);
  canvas->fill(kWhite);
  PaintPageRecord(*canvas, record);

  const struct {
    int32_t x, y;
    uint32_t color;
    const char* what;
  } expected[] = {
      {5, 5, kBlue, "even-odd outer ring"},
      {20, 20, kWhite, "even-odd inner square"},
      {55, 5, kBlue, "winding outer ring"},
      {70, 20, kBlue, "winding inner square"},
      {110, 10, kGreen, "first clip rectangle"},
      {160, 50, kGreen, "second clip rectangle"},
      {130, 10, kWhite, "outside the clip"},
      {10, 190, kWhite, "untouched background"},
      {5, 65, kRed, "image top-left"},
      {35, 65, kGreen, "image top-right"},
      {5, 95, kWhite, "pure white image pixel left out"},
      {35, 95, kNearWhite, "near-white image pixel painted"},
      {50, 120, kRed, "line"},
      {50, 119, kWhite, "above the line"},
  };
  // For example, (130, 10) lies inside the second clip's bounds, 100..200 by 0..60, but outside
  // both of its rectangles, so the green square does not reach it.
  for (const auto& e : expected) {
    EXPECT_EQ(canvas->pixel(e.x, e.y), e.color) << e.what;
  }

  // The rotated glyph runs up from (150, 190) with its ascent to the left; the horizontal
  // one, which would lie right of the origin, is not painted.
  int rotatedInk = 0;
  int horizontalInk = 0;
  // The scan covers x 120 to 199 and y 150 to 199. Column 152, just right of the shared origin x
  // 150, splits ink to the left (the rotated glyph) from ink to the right (where the horizontal
  // glyph would be).
  for (int y = 150; y < 200; ++y) {
    for (int x = 120; x < 200; ++x) {
      if (canvas->pixel(x, y) != kWhite) {
        (x < 152 ? rotatedInk : horizontalInk)++;
      }
    }
  }
  EXPECT_GT(rotatedInk, 50);
  EXPECT_EQ(horizontalInk, 0);
}

// Damaged records: every item is either drawn within the page or left out, never read out
// of bounds.
TEST(PageImageTest, DamagedItemsPaintSafely) {
  // Every item below carries one fault. An image header claims width 100000 over 16 bytes of
  // pixels. A destination spans past the int32 range. One header says bitCount 24 while the pixels
  // hold 4 bytes each, and one has a negative height. The texts have count 1000 on a one-character
  // string, and negative orientation, size and advance. The polygons are a single point and an
  // empty one with fill mode 7. There is a line across the whole int32 range, a clip with one
  // inverted and one huge rectangle, and a kind without its payload.
  PDFPageRecord record;
  record.width = 50;
  record.height = 50;
  PDFImageItem tooFewBytes = quadImage(0, 0, 50);
  tooFewBytes.header.width = 100000;
  PDFImageItem hugeDest = quadImage(-2000000000, -2000000000, 2000000000);
  hugeDest.destWidth = INT32_MAX;
  PDFImageItem topDown = quadImage(0, 0, 50);
  topDown.header.height = -2;
  PDFImageItem wrongDepth = quadImage(0, 0, 50);
  wrongDepth.header.bitCount = 24;
  PDFTextItem overCount = glyph(900);
  overCount.count = 1000;
  overCount.size = INT32_MAX;
  PDFTextItem negative = glyph(-3600);
  negative.size = -20;
  negative.advance = -7;
  record.items = {
      PDFPageItem::image(tooFewBytes),
      PDFPageItem::image(hugeDest),
      PDFPageItem::image(wrongDepth),
      PDFPageItem::image(topDown),
      PDFPageItem::text(overCount),
      PDFPageItem::text(negative),
      PDFPageItem::polygon({{{1, 1}}, 2, kRed}),
      PDFPageItem::polygon({{}, 7, kRed}),
      PDFPageItem::line({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, kBlue, 1}),
      PDFPageItem::clip({{}, {{40, 40, 10, 10}, {INT32_MIN, INT32_MIN, INT32_MAX, 5}}}),
      PDFPageItem::polygon(square(-10, -10, 60, 60, kGreen)),
      {PDFPageItemKind::Polygon, std::monostate{}},  // kind without its payload
  };
  auto canvas = Canvas::create(record.width, record.height);
  canvas->fill(kWhite);
  PaintPageRecord(*canvas, record);
  // The clip still applies to the green square, so green shows only above y 5. At (25, 30) the
  // square does not cover the line drawn before it.
  EXPECT_EQ(canvas->pixel(25, 2), kGreen);  // inside the valid clip rectangle
  EXPECT_EQ(canvas->pixel(25, 30), kBlue);  // the wide pen line, outside it
}

// Lists names only, without recursing, so the tests can tell whether any other file stayed in the
// folder.
std::set<std::string> filesIn(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(PageImageTest, EachFormatLeavesOnlyItsImage) {
  const struct {
    ImageFormat format;
    const char* file;
    std::string magic;
  } cases[] = {
      {ImageFormat::Png, "pg_0001.png", "\x89PNG"},
      {ImageFormat::Jpeg, "pg_0001.jpg", "\xFF\xD8\xFF"},
      {ImageFormat::Bmp, "pg_0001.bmp", "BM"},
      {ImageFormat::Gif, "pg_0001.gif", "GIF89a"},
  };
  const PDFPageRecord record = everyKindRecord();
  for (const auto& c : cases) {
    test::ScratchDir dir("qv-page-image");
    PageImageOptions options;
    options.format = c.format;
    const auto image = MakePageImage(record, dir / "pg_0001.htm", options);
    // The image takes the .htm path with the format's extension, in the same folder.
    EXPECT_EQ(image, dir / c.file);
    EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{c.file}) << c.file;
    EXPECT_EQ(test::readFile(dir / c.file).substr(0, c.magic.size()), c.magic) << c.file;
  }
}

// The PNG is encoded from the painted surface in memory, the BMP written from it directly:
// decoded by libpng, the PNG holds the same pixels, and the same 72 dpi in its pHYs chunk.
TEST(PageImageTest, PngHoldsTheBitmapPixels) {
  // A non-white background, so the comparison also covers pixels no item paints.
  test::ScratchDir dir("qv-page-png");
  PageImageOptions options;
  options.background = 0x00204080;
  options.format = ImageFormat::Bmp;
  const PDFPageRecord record = everyKindRecord();
  const auto bmpPath = MakePageImage(record, dir / "pg_0001.htm", options);
  options.format = ImageFormat::Png;
  const auto pngPath = MakePageImage(record, dir / "pg_0002.htm", options);
  ASSERT_FALSE(bmpPath.empty());
  ASSERT_FALSE(pngPath.empty());

  CImageBuffer bmp;
  ASSERT_TRUE(bmp.loadFile(bmpPath, ImageFormat::Bmp)) << bmp.lastError();
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&png, pngPath.c_str()), 0) << png.message;
  // BGR order matches the bytes of the BMP's rows, so the rows can be compared byte for byte.
  png.format = PNG_FORMAT_BGR;
  std::vector<uint8_t> decoded(PNG_IMAGE_SIZE(png));
  ASSERT_NE(png_image_finish_read(&png, nullptr, decoded.data(), 0, nullptr), 0) << png.message;
  ASSERT_EQ(static_cast<int32_t>(png.width), bmp.width());
  ASSERT_EQ(static_cast<int32_t>(png.height), bmp.height());
  const size_t rowBytes = size_t{png.width} * 3;
  for (int32_t y = 0; y < bmp.height(); ++y) {
    // The BMP rows are read in reverse: row height - 1 - y matches the PNG's row y, counted from
    // the top. Only width x 3 bytes are compared, so any row padding is ignored.
    const uint8_t* bmpRow = bmp.row(bmp.height() - 1 - y);
    ASSERT_TRUE(std::equal(bmpRow, bmpRow + rowBytes, decoded.data() + y * rowBytes))
        << "row " << y;
  }

  // pHYs: 2835 pixels per metre both ways, unit metre.
  const std::string bytes = test::readFile(pngPath);
  const size_t phys = bytes.find("pHYs");
  ASSERT_NE(phys, std::string::npos);
  // 2835 is 0x0B13 and equals 72 / 0.0254 rounded, that is, 72 dpi. The bytes are x then y as
  // 4-byte big-endian values, then unit byte 1 for metre.
  EXPECT_EQ(bytes.substr(phys + 4, 9), std::string("\0\0\x0b\x13\0\0\x0b\x13\x01", 9));
}

// The number of components in the frame header and the first luminance quantiser.
struct JpegFacts {
  int components = -1;
  int firstQuant = -1;
};

// Walks the marker segments from just after the start-of-image marker. Each big-endian length
// counts its own two bytes, so the next marker is at i + 2 + length. The walk stops at a byte that
// is not 0xFF or at the frame header.
JpegFacts readJpegFacts(const std::string& jpeg) {
  JpegFacts facts;
  for (size_t i = 2; i + 4 < jpeg.size();) {
    if (static_cast<uint8_t>(jpeg[i]) != 0xFF) {
      break;
    }
    const auto marker = static_cast<uint8_t>(jpeg[i + 1]);
    const size_t length =
        (static_cast<uint8_t>(jpeg[i + 2]) << 8) | static_cast<uint8_t>(jpeg[i + 3]);
    if (marker == 0xDB && facts.firstQuant < 0 && i + 6 < jpeg.size()) {
      // Byte i + 4 holds the table's precision and number, so i + 5 is the table's first value.
      facts.firstQuant = static_cast<uint8_t>(jpeg[i + 5]);
    }
    if ((marker == 0xC0 || marker == 0xC1) && i + 9 < jpeg.size()) {
      // The frame header gives precision at i + 4, height and width over i + 5 to i + 8, then the
      // component count at i + 9.
      facts.components = static_cast<uint8_t>(jpeg[i + 9]);
      break;
    }
    i += 2 + length;
  }
  return facts;
}

TEST(PageImageTest, JpegTakesQualityLowByteAndGreyOption) {
  // libjpeg scales the base luminance quantiser 16 by 5000/q % below 50, 200 - 2q % above.
  const struct {
    int32_t quality;
    bool greyScale;
    int components;
    int firstQuant;
  } cases[] = {
      {50, false, 3, 16},
      {0x100 + 90, false, 3, 3},  // only the low byte counts
      {50, true, 1, 16},
  };
  const PDFPageRecord record = everyKindRecord();
  for (const auto& c : cases) {
    test::ScratchDir dir("qv-page-jpeg");
    PageImageOptions options;
    options.format = ImageFormat::Jpeg;
    options.jpegQuality = c.quality;
    options.greyScaleJpeg = c.greyScale;
    const auto image = MakePageImage(record, dir / "pg_0002.htm", options);
    ASSERT_EQ(image, dir / "pg_0002.jpg");
    const JpegFacts facts = readJpegFacts(test::readFile(image));
    EXPECT_EQ(facts.components, c.components) << c.quality << " " << c.greyScale;
    EXPECT_EQ(facts.firstQuant, c.firstQuant) << c.quality << " " << c.greyScale;
  }
}

TEST(PageImageTest, NoImageForEmptyPageOrUnwritableFolder) {
  test::ScratchDir dir("qv-page-none");
  PDFPageRecord empty = everyKindRecord();
  empty.width = 0;
  // For each format two calls are made: a page of width 0, and a path whose folder does not exist.
  // Both return an empty path, and the folder must stay empty afterwards, so neither leaves a
  // partial file behind.
  for (ImageFormat format :
       {ImageFormat::Png, ImageFormat::Jpeg, ImageFormat::Bmp, ImageFormat::Gif}) {
    PageImageOptions options;
    options.format = format;
    EXPECT_TRUE(MakePageImage(empty, dir / "pg_0001.htm", options).empty())
        << static_cast<int>(format);
    EXPECT_TRUE(MakePageImage(everyKindRecord(), dir / "missing" / "pg_0001.htm", options).empty())
        << static_cast<int>(format);
  }
  EXPECT_TRUE(filesIn(dir.path()).empty());
}

TEST(PageImageTest, BackgroundFillsThePage) {
  test::ScratchDir dir("qv-page-bg");
  PDFPageRecord record;
  record.width = 3;
  record.height = 2;
  PageImageOptions options;
  options.format = ImageFormat::Bmp;
  options.background = 0x00336699;  // red 0x99, green 0x66, blue 0x33
  const auto image = MakePageImage(record, dir / "pg_0001.htm", options);
  ASSERT_FALSE(image.empty());
  const std::string bmp = test::readFile(image);
  // 54 header bytes plus two rows of 12 bytes each for the 3 x 2 page. The first pixel follows the
  // header, with blue, green and red in that order.
  ASSERT_EQ(bmp.size(), 54u + 2 * 12);
  EXPECT_EQ(bmp.substr(54, 3), "\x33\x66\x99");
}

}  // namespace
}  // namespace qv
