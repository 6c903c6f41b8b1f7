/*
 * Checks how CPDFGraphicsState sets up its device transform and clip for each page rotation, how
 * save and restore stack states, and how CPDFPath records subpaths. A save hands the current state
 * to a new one that copies its drawing parameters but takes over the path and current point. A
 * restore brings those two back to the saved state and drops every other change made since. Other
 * tests trace CTM concatenation into line width and font size, and clip narrowing by a path's
 * bounds.
 */
#include "pdf/content/CPDFGraphicsState.h"

#include <gtest/gtest.h>

#include "pdf/content/CPDFDeviceColorSpaces.h"
#include "pdf/content/CPDFPath.h"

namespace qv {
namespace {

// Each row gives a rotation, whether device y grows downward, the expected CTM and the page size
// after rotation. At 90 upside down, {0, 1, 1, 0, 0, 0} sends (x, y) to (y, x), so width and
// height swap to 792 by 612.
TEST(GraphicsState, InitialCTMForEachRotation) {
  struct Row {
    int rotation;
    bool upsideDown;
    CPDFMatrix ctm;
    double width;
    double height;
  };
  const CPDFBox box{0, 0, 612, 792};
  const Row rows[] = {
      {0, true, {1, 0, 0, -1, 0, 792}, 612, 792},   {90, true, {0, 1, 1, 0, 0, 0}, 792, 612},
      {180, true, {-1, 0, 0, 1, 612, 0}, 612, 792}, {270, true, {0, -1, -1, 0, 792, 612}, 792, 612},
      {0, false, {1, 0, 0, 1, 0, 0}, 612, 792},     {90, false, {0, -1, 1, 0, 0, 612}, 792, 612},
      {45, true, {1, 0, 0, -1, 0, 792}, 612, 792},  // any other angle counts as 0
  };
  for (const Row& r : rows) {
    CPDFGraphicsState s(72, box, r.rotation, r.upsideDown);
    EXPECT_EQ(s.ctm(), r.ctm) << r.rotation << " " << r.upsideDown;
    EXPECT_EQ(s.pageWidth(), r.width);
    EXPECT_EQ(s.pageHeight(), r.height);
    // The clip starts as the whole rotated page.
    EXPECT_EQ(s.clipXMax(), r.width);
    EXPECT_EQ(s.clipYMax(), r.height);
  }
  // The top-left corner of an offset box lands on the device origin; 144 dpi doubles it.
  CPDFGraphicsState s(144, {100, 200, 300, 500}, 0, true);
  double x, y;
  s.transform(100, 500, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // Width is 2 × (300 − 100) = 400 device units.
  EXPECT_EQ(s.pageWidth(), 400);
}

TEST(GraphicsState, SaveCopiesAndRestoreHandsBackPathAndPoint) {
  auto s = std::make_unique<CPDFGraphicsState>(72, CPDFBox{0, 0, 100, 100}, 0, false);
  s->setLineWidth(3);
  s->setLineDash({1, 2}, 0.5);
  s->setFillColorSpace(std::make_unique<CPDFDeviceRGBColorSpace>());
  s->path().moveTo(1, 1);
  s->path().lineTo(2, 2);
  // save takes ownership of the old state and returns the new top, which keeps the old one beneath
  // it.
  s = CPDFGraphicsState::save(std::move(s));
  EXPECT_EQ(s->saveDepth(), 1);
  EXPECT_EQ(s->lineWidth(), 3);
  EXPECT_EQ(s->lineDash(), (std::vector<double>{1, 2}));
  EXPECT_EQ(s->fillColorSpace().mode(), CPDFColorSpaceMode::DeviceRGB);
  EXPECT_EQ(s->path().subpathCount(), 1);  // handed over, not copied
  s->setLineWidth(7);
  s->setFillColorSpace(std::make_unique<CPDFDeviceCMYKColorSpace>());
  s->path().lineTo(3, 3);
  s->moveTo(3, 3);
  // Line width and colour space set above the save are dropped, but the extra line point and the
  // current point set there survive the restore.
  s = CPDFGraphicsState::restore(std::move(s));
  EXPECT_EQ(s->saveDepth(), 0);
  EXPECT_EQ(s->lineWidth(), 3);
  EXPECT_EQ(s->fillColorSpace().mode(), CPDFColorSpaceMode::DeviceRGB);
  // The points are (1, 1), (2, 2) and (3, 3): the point added after the save is kept.
  EXPECT_EQ(s->path().subpath(0).points.size(), 3u);
  EXPECT_EQ(s->curX(), 3);
  // Nothing saved: restore gives the same state back.
  CPDFGraphicsState* same = s.get();
  s = CPDFGraphicsState::restore(std::move(s));
  EXPECT_EQ(s.get(), same);
}

TEST(GraphicsState, DeepSaveStackIsFreedWithoutRecursion) {
  auto s = std::make_unique<CPDFGraphicsState>(72, CPDFBox{0, 0, 10, 10}, 0, false);
  for (int i = 0; i < 200000; ++i) {
    s = CPDFGraphicsState::save(std::move(s));
  }
  EXPECT_EQ(s->saveDepth(), 200000);
  // Dropping the top must free all 200000 saved states, and the test only passes if that teardown
  // does not run out of stack.
  s.reset();
}

TEST(GraphicsState, ConcatAndQueries) {
  CPDFGraphicsState s(72, {0, 0, 100, 100}, 0, false);
  // Each new matrix applies before the current CTM: {1, 0, 0, 1, 5, 0} after {2, 0, 0, 2, 10, 10}
  // gives an x offset of 2 × 5 + 10 = 20.
  s.concatCTM({2, 0, 0, 2, 10, 10});
  s.concatCTM({1, 0, 0, 1, 5, 0});
  EXPECT_EQ(s.ctm(), (CPDFMatrix{2, 0, 0, 2, 20, 10}));
  s.setLineWidth(3);
  // Line width 3 is scaled by the CTM's factor 2.
  EXPECT_DOUBLE_EQ(s.transformedLineWidth(), 6);
  s.setFont(nullptr, 12);
  s.setTextMatrix({1, 0, 0, 1, 0, 0});
  // Size 12 through the identity text matrix and the CTM's factor 2 gives 24.
  EXPECT_DOUBLE_EQ(s.transformedFontSize(), 24);
  double m11, m12, m21, m22;
  s.fontTransform(m11, m12, m21, m22);
  EXPECT_EQ(m11, 24);
  EXPECT_EQ(m12, 0);
  EXPECT_EQ(m22, 24);
}

TEST(GraphicsState, IntersectClip) {
  CPDFGraphicsState s(72, {0, 0, 100, 100}, 0, false);
  s.intersectClip();  // empty path: unchanged
  EXPECT_EQ(s.clipXMax(), 100);
  s.path().moveTo(10, 20);
  s.path().lineTo(200, 50);
  // The path bounds x 10..200, y 20..50 meet the clip 0..100, leaving 10, 20, 100, 50.
  s.intersectClip();
  EXPECT_EQ(s.clipXMin(), 10);
  EXPECT_EQ(s.clipYMin(), 20);
  EXPECT_EQ(s.clipXMax(), 100);
  EXPECT_EQ(s.clipYMax(), 50);
}

TEST(Path, BuildingAndClosing) {
  CPDFPath p;
  EXPECT_FALSE(p.hasCurrentPoint());
  p.moveTo(1, 1);
  p.moveTo(2, 2);  // replaces the first move
  EXPECT_TRUE(p.hasCurrentPoint());
  EXPECT_TRUE(p.empty());
  p.lineTo(3, 2);
  // A curve adds two control points flagged as curve and an end point that is not, so move, line
  // and curve make five points.
  p.curveTo(4, 4, 5, 5, 6, 6);
  ASSERT_EQ(p.subpathCount(), 1);
  const auto& pts = p.subpath(0).points;
  ASSERT_EQ(pts.size(), 5u);
  EXPECT_EQ(pts[0].x, 2);
  EXPECT_TRUE(pts[2].curve);
  EXPECT_TRUE(pts[3].curve);
  EXPECT_FALSE(pts[4].curve);
  // Closing appends the start point again and marks the subpath closed.
  p.closePath();
  EXPECT_EQ(p.subpath(0).points.size(), 6u);
  EXPECT_TRUE(p.subpath(0).closed);
  // A subpath that already ends at its start gets no extra point; a lone move closes into a
  // one-point subpath.
  CPDFPath q;
  q.moveTo(0, 0);
  q.lineTo(1, 0);
  q.lineTo(0, 0);
  q.closePath();
  EXPECT_EQ(q.subpath(0).points.size(), 3u);
  q.moveTo(7, 7);
  q.closePath();
  EXPECT_EQ(q.subpathCount(), 2);
  EXPECT_EQ(q.subpath(1).points.size(), 1u);
}

}  // namespace
}  // namespace qv
