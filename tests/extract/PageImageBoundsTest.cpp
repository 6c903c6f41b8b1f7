// A page past the page image's bounds is drawn smaller, whole, instead of getting no image
// (or a bitmap of gigabytes): every item lands where it lands on the page, scaled.

#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <vector>

#include "extract/PageImage.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

constexpr uint32_t kRed = 0x000000FF;
constexpr uint32_t kBlue = 0x00FF0000;

struct Decoded {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;
  uint32_t at(uint32_t x, uint32_t y) const {
    const uint8_t* p = &rgb[(size_t{y} * width + x) * 3];
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;  // 0x00BBGGRR
  }
};

Decoded readPng(const std::filesystem::path& file) {
  Decoded out;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, file.c_str()) == 0) {
    return out;
  }
  png.format = PNG_FORMAT_RGB;
  out.rgb.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, out.rgb.data(), 0, nullptr) == 0) {
    return {};
  }
  out.width = png.width;
  out.height = png.height;
  return out;
}

TEST(PageImageBounds, ScaleKeepsEverySizeWithinTheBounds) {
  struct Case {
    int32_t width;
    int32_t height;
    bool scaled;
  };
  const Case cases[] = {
      {612, 792, false},        {5792, 5792, false},        {14400, 14400, true},
      {612, 100'000'000, true}, {2'000'000'000, 792, true}, {1, 2'000'000'000, true},
      {32767, 1024, false},     {40000, 10, true},
  };
  for (const Case& c : cases) {
    const double factor = PageImageScale(c.width, c.height);
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_EQ(factor < 1, c.scaled);
    const double w = std::max(1.0, std::floor(c.width * factor));
    const double h = std::max(1.0, std::floor(c.height * factor));
    EXPECT_LE(w, kMaxPageImageSide);
    EXPECT_LE(h, kMaxPageImageSide);
    EXPECT_LE(w * h, static_cast<double>(kMaxPageImagePixels));
  }
  EXPECT_EQ(PageImageScale(0, 792), 0);
}

// A page 14,400 points square (the largest page PDF allows) once got no image at all.
TEST(PageImageBounds, LargePageIsDrawnSmallerWithItsItemsInPlace) {
  test::ScratchDir dir("qv-page-bounds");
  PDFPageRecord record;
  record.width = 14400;
  record.height = 14400;
  // The lower right quarter red, a blue clip-limited square in the upper left.
  record.items.push_back(PDFPageItem::polygon(
      {{{7200, 7200}, {14400, 7200}, {14400, 14400}, {7200, 14400}}, 2, kRed}));
  record.items.push_back(PDFPageItem::clip({{0, 0, 3600, 3600}, {{0, 0, 3600, 3600}}}));
  record.items.push_back(
      PDFPageItem::polygon({{{0, 0}, {7200, 0}, {7200, 7200}, {0, 7200}}, 2, kBlue}));
  PageImageOptions options;  // PNG on white
  const auto path = MakePageImage(record, dir / "pg_0001.htm", options);
  ASSERT_FALSE(path.empty());
  const Decoded image = readPng(path);
  ASSERT_GT(image.width, 0u);
  const double factor = PageImageScale(record.width, record.height);
  EXPECT_EQ(image.width, static_cast<uint32_t>(std::floor(14400 * factor)));
  EXPECT_EQ(image.height, image.width);
  const uint32_t quarter = image.width / 4;
  EXPECT_EQ(image.at(3 * quarter, 3 * quarter), kRed);
  EXPECT_EQ(image.at(quarter / 2, quarter / 2), kBlue);
  EXPECT_EQ(image.at(quarter + quarter / 2, quarter / 2), 0x00FFFFFFu);  // outside the clip
  EXPECT_EQ(image.at(quarter, 3 * quarter), 0x00FFFFFFu);
}

// The page record can say the document's memory budget holds no image for it.
TEST(PageImageBounds, ImageLeftOutWritesNothing) {
  test::ScratchDir dir("qv-page-left-out");
  PDFPageRecord record;
  record.width = 612;
  record.height = 792;
  record.imageLeftOut = true;
  EXPECT_TRUE(MakePageImage(record, dir / "pg_0001.htm", PageImageOptions{}).empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "pg_0001.png"));
}

}  // namespace
}  // namespace qv
