// The clip region as bands of rows: the same pixels as a pixel-by-pixel test of each centre
// against the polygon under its rule, and a size that does not grow with the page's height.

#include "extract/ClipRegion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace qv {
namespace {

// Whether the centre of pixel (x, y) lies inside the polygon: crossings of the row's centre
// line to the left of the centre, counted under the rule.
bool insideByCentre(const std::vector<PDFPoint>& points, bool evenOdd, int32_t x, int32_t y) {
  const double cx = x + 0.5;
  const double cy = y + 0.5;
  int winding = 0;
  int crossings = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const PDFPoint& a = points[i];
    const PDFPoint& b = points[(i + 1) % points.size()];
    if (a.y == b.y) {
      continue;
    }
    const bool down = a.y < b.y;
    const double lo = down ? a.y : b.y;
    const double hi = down ? b.y : a.y;
    if (cy < lo || cy >= hi) {
      continue;
    }
    const double ex =
        a.x + (cy - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
    // The region takes a pixel from the first centre at or right of a crossing.
    if (ex <= cx) {
      ++crossings;
      winding += down ? 1 : -1;
    }
  }
  return evenOdd ? (crossings & 1) != 0 : winding != 0;
}

bool inRegion(const ClipRegion& region, int32_t x, int32_t y) {
  for (const ClipBand& band : region.bands()) {
    if (y < band.y0 || y >= band.y1) {
      continue;
    }
    for (const PixelSpan& span : band.spans) {
      if (x >= span.x0 && x < span.x1) {
        return true;
      }
    }
  }
  return false;
}

TEST(ClipRegion, PolygonsMatchACentreTestPixelByPixel) {
  std::mt19937 random(20261213);
  std::uniform_int_distribution<int32_t> coordinate(-8, 72);
  for (int round = 0; round < 300; ++round) {
    std::vector<PDFPoint> points(3 + round % 6);
    for (PDFPoint& p : points) {
      p = {coordinate(random), coordinate(random)};
    }
    // Every few rounds an axis-aligned ring, the case that makes bands taller than a row.
    if (round % 4 == 0) {
      const int32_t l = coordinate(random), t = coordinate(random);
      points = {{l, t}, {l + 30, t}, {l + 30, t + 25}, {l, t + 25}};
    }
    const bool evenOdd = round % 2 == 0;
    const ClipRegion region = ClipRegion::polygon(points, evenOdd, 0, 64);
    for (int32_t y = -10; y < 80; ++y) {
      for (int32_t x = -10; x < 80; ++x) {
        const bool expected = y >= 0 && y < 64 && insideByCentre(points, evenOdd, x, y);
        ASSERT_EQ(inRegion(region, x, y), expected)
            << "round " << round << " pixel " << x << "," << y;
      }
    }
  }
}

TEST(ClipRegion, IntersectionMatchesBothRegionsPixelByPixel) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> coordinate(0, 48);
  for (int round = 0; round < 100; ++round) {
    std::vector<PDFPoint> a(4), b(5);
    for (PDFPoint& p : a) {
      p = {coordinate(random), coordinate(random)};
    }
    for (PDFPoint& p : b) {
      p = {coordinate(random), coordinate(random)};
    }
    const ClipRegion ra = ClipRegion::polygon(a, true, 0, 48);
    const ClipRegion rb = ClipRegion::polygon(b, false, 0, 48);
    const ClipRegion both = ClipRegion::rectangle(0, 0, 48, 48).intersect(ra).intersect(rb);
    for (int32_t y = 0; y < 48; ++y) {
      for (int32_t x = 0; x < 48; ++x) {
        ASSERT_EQ(inRegion(both, x, y), inRegion(ra, x, y) && inRegion(rb, x, y))
            << "round " << round << " pixel " << x << "," << y;
      }
    }
  }
}

// Page boxes of hundreds of millions of units once took a span list per device row (48 GB
// for one page). The size of a region now follows its shape, not the page's height.
TEST(ClipRegion, SizeDoesNotGrowWithThePageHeight) {
  constexpr int32_t kTall = 1'000'000'000;
  struct Case {
    const char* what;
    std::vector<PDFPoint> points;  // empty: the page rectangle itself
    size_t maxBands;
  };
  const Case cases[] = {
      {"page rectangle", {}, 1},
      {"rectangle path", {{10, 0}, {500, 0}, {500, kTall}, {10, kTall}}, 1},
      {"two stacked rectangles",
       {{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, kTall}, {0, kTall}},
       2},
      {"slanted triangle", {{0, 0}, {600, kTall}, {0, kTall}}, size_t(kMaxClipBands) + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ClipRegion page = ClipRegion::rectangle(0, 0, 612, kTall);
    const ClipRegion region =
        c.points.empty() ? page : page.intersect(ClipRegion::polygon(c.points, false, 0, kTall));
    EXPECT_LE(region.bands().size(), c.maxBands);
    EXPECT_FALSE(region.empty());
    EXPECT_EQ(region.top(), 0);
    EXPECT_EQ(region.bottom(), kTall);
    EXPECT_LE(region.toClipItem().rects.size(), c.maxBands);
  }
}

TEST(ClipRegion, ClipItemHoldsOneRectanglePerSpanOfABand) {
  const ClipRegion region = ClipRegion::polygon(
      {{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}}, false, 0, 200);
  const PDFClipItem item = region.toClipItem();
  ASSERT_EQ(item.rects.size(), 2u);
  EXPECT_EQ(item.rects[0], (PDFRect{0, 0, 100, 50}));
  EXPECT_EQ(item.rects[1], (PDFRect{0, 50, 50, 100}));
  EXPECT_EQ(item.bounds, (PDFRect{0, 0, 100, 100}));
}

}  // namespace
}  // namespace qv
