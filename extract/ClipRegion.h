#pragma once

// A clip region of the page device: bands of pixel rows [y0, y1), each with a sorted list of
// disjoint spans [x0, x1) that holds for every row of the band. Made from a rectangle or from
// polygons under a fill rule (a pixel is inside when its centre is), intersected with other
// regions, and handed to the page record as non-overlapping rectangles, one per span of a band.
// A plain value.
//
// Rows with the same spans share one band, so a rectangle is one band however tall the page
// is. A polygon with slanted edges needs a band per row; past kMaxClipBands rows it is sampled
// every few rows instead, so its memory and time stay bounded on a page of any height.

#include <cstdint>
#include <vector>

#include "page/PDFPageRecord.h"

namespace qv {

// The most rows a polygon is scanned at one by one. A page image never has more rows than
// this, so on a taller page the coarser bands do not show.
inline constexpr int32_t kMaxClipBands = 32768;

struct PixelSpan {
  int32_t x0 = 0;
  int32_t x1 = 0;  // exclusive
  bool operator==(const PixelSpan&) const = default;
};

struct ClipBand {
  int32_t y0 = 0;
  int32_t y1 = 0;  // exclusive
  std::vector<PixelSpan> spans;
};

class ClipRegion {
 public:
  ClipRegion() = default;
  static ClipRegion rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // The pixels whose centres the polygon (closed implicitly) covers, within rows
  // [rowMin, rowMax); `evenOdd` chooses the rule.
  static ClipRegion polygon(const std::vector<PDFPoint>& points, bool evenOdd, int32_t rowMin,
                            int32_t rowMax);

  ClipRegion intersect(const ClipRegion& other) const;
  bool empty() const;
  // The first row and the row after the last one; equal when the region has no band.
  int32_t top() const { return bands_.empty() ? top_ : bands_.front().y0; }
  int32_t bottom() const { return bands_.empty() ? top_ : bands_.back().y1; }
  const std::vector<ClipBand>& bands() const { return bands_; }

  PDFClipItem toClipItem() const;

 private:
  // Appends rows [y0, y1) with these spans, joined to the last band when it ends at y0 with
  // the same spans.
  void append(int32_t y0, int32_t y1, std::vector<PixelSpan> spans);

  int32_t top_ = 0;
  std::vector<ClipBand> bands_;  // sorted, not overlapping, none empty in height
};

}  // namespace qv
