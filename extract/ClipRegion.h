#pragma once

// A clip region of the page device: a set of pixel rows, each a sorted list of disjoint
// spans [x0, x1), starting at row `top`. Made from a rectangle or from polygons under a fill
// rule (a pixel is inside when its centre is), intersected with other regions, and handed to
// the page record as non-overlapping rectangles (rows with equal spans joined into bands).
// A plain value.

#include <cstdint>
#include <vector>

#include "page/PDFPageRecord.h"

namespace qv {

struct PixelSpan {
  int32_t x0 = 0;
  int32_t x1 = 0;  // exclusive
  bool operator==(const PixelSpan&) const = default;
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
  int32_t top() const { return top_; }
  int32_t bottom() const { return top_ + static_cast<int32_t>(rows_.size()); }

  PDFClipItem toClipItem() const;

 private:
  int32_t top_ = 0;
  std::vector<std::vector<PixelSpan>> rows_;
};

}  // namespace qv
