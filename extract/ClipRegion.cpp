/*
 * Builds pixel clip regions as a list of bands, each a row range [y0, y1) with sorted disjoint
 * spans, from a rectangle or by sampling polygon edges at pixel-row centres. Two regions are
 * intersected by walking both band lists in step. Every band goes through append, which folds a
 * band into the previous one when it starts where that one ends and has equal spans, so runs of
 * identical rows stay one band. toClipItem turns each span of each band into a rectangle and
 * accumulates their bounds.
 */
#include "extract/ClipRegion.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Where an active edge crosses a row's centre, with its winding direction: +1 when it runs down,
// -1 when it runs up.
struct Crossing {
  double x;
  int winding;
};

// A non-horizontal edge with its two ends kept in path order.
struct Edge {
  PDFPoint a;
  PDFPoint b;
  int32_t lo;  // first row whose centre the edge crosses
  int32_t hi;  // row after the last one
  int winding;
};

// Merge walk over two sorted disjoint span lists. Each step emits the overlap if it is non-empty,
// then advances the list whose span ends first, since that span can meet nothing further in the
// other list. Example: a = {[0,10)} and b = {[2,4),[6,12)} give [2,4) and [6,10).
std::vector<PixelSpan> intersectSpans(const std::vector<PixelSpan>& a,
                                      const std::vector<PixelSpan>& b) {
  std::vector<PixelSpan> out;
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const int32_t x0 = std::max(a[i].x0, b[j].x0);
    const int32_t x1 = std::min(a[i].x1, b[j].x1);
    if (x0 < x1) {
      out.push_back({x0, x1});
    }
    if (a[i].x1 < b[j].x1) {
      ++i;
    } else {
      ++j;
    }
  }
  return out;
}

// The first pixel whose centre lies at or right of x.
int32_t pixelFrom(double x) {
  // The centre of pixel p is p + 0.5, so the first p with p + 0.5 >= x is ceil(x - 0.5). Example:
  // x = 2.5 gives 2 (its centre counts), x = 2.6 gives 3. The clamp keeps the cast within int32_t.
  const double v = std::ceil(x - 0.5);
  return static_cast<int32_t>(std::clamp(v, -1e9, 1e9));
}

// The spans of the row whose centre is at y, from the edges that cross it.
std::vector<PixelSpan> scanRow(const std::vector<const Edge*>& active, double y, bool evenOdd,
                               std::vector<Crossing>& crossings) {
  crossings.clear();
  for (const Edge* e : active) {
    // Linear interpolation along the edge. Horizontal edges never reach here, so the divisor is
    // never zero.
    const double x = e->a.x + (y - e->a.y) * (static_cast<double>(e->b.x) - e->a.x) /
                                  (static_cast<double>(e->b.y) - e->a.y);
    crossings.push_back({x, e->winding});
  }
  std::sort(crossings.begin(), crossings.end(),
            [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
  std::vector<PixelSpan> spans;
  int winding = 0;
  // Each pair of consecutive crossings bounds one interval, and winding counts the crossings up to
  // and including i. Even-odd counts every crossing as 1 so that parity decides; nonzero sums the
  // directions.
  for (size_t i = 0; i + 1 < crossings.size(); ++i) {
    winding += evenOdd ? 1 : crossings[i].winding;
    const bool inside = evenOdd ? (winding & 1) != 0 : winding != 0;
    if (!inside) {
      continue;
    }
    const int32_t x0 = pixelFrom(crossings[i].x);
    const int32_t x1 = pixelFrom(crossings[i + 1].x);
    if (x0 >= x1) {
      continue;
    }
    // Crossings are sorted, so x0 never decreases. A span touching or overlapping the last one
    // extends it: [2,5) then [5,8) become [2,8).
    if (!spans.empty() && spans.back().x1 >= x0) {
      spans.back().x1 = std::max(spans.back().x1, x1);
    } else {
      spans.push_back({x0, x1});
    }
  }
  return spans;
}

}  // namespace

// Empty row ranges are dropped.
void ClipRegion::append(int32_t y0, int32_t y1, std::vector<PixelSpan> spans) {
  if (y0 >= y1) {
    return;
  }
  if (!bands_.empty() && bands_.back().y1 == y0 && bands_.back().spans == spans) {
    bands_.back().y1 = y1;
    return;
  }
  bands_.push_back({y0, y1, std::move(spans)});
}

// top_ is set even for an empty rectangle, which has no bands.
ClipRegion ClipRegion::rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  ClipRegion region;
  region.top_ = top;
  if (right > left && bottom > top) {
    region.bands_.push_back({top, bottom, {{left, right}}});
  }
  return region;
}

ClipRegion ClipRegion::polygon(const std::vector<PDFPoint>& points, bool evenOdd, int32_t rowMin,
                               int32_t rowMax) {
  ClipRegion region;
  region.top_ = rowMin;
  // Fewer than three points enclose no area.
  if (points.size() < 3 || rowMax <= rowMin) {
    return region;
  }
  // An edge crosses the centre y + 0.5 of the rows lo <= y < hi (its ends are whole pixels).
  std::vector<Edge> edges;
  std::vector<int32_t> breaks;
  for (size_t i = 0; i < points.size(); ++i) {
    const PDFPoint& a = points[i];
    const PDFPoint& b = points[(i + 1) % points.size()];
    // Horizontal edges are skipped because they cross no row centre and would divide by zero in
    // scanRow.
    if (a.y == b.y) {
      continue;
    }
    const bool down = a.y < b.y;
    // lo is the smaller y. Ends are whole numbers, so row y is crossed exactly when lo <= y < hi.
    // This half-open rule counts a vertex shared by two edges once.
    edges.push_back({a, b, down ? a.y : b.y, down ? b.y : a.y, down ? 1 : -1});
    breaks.push_back(edges.back().lo);
    breaks.push_back(edges.back().hi);
  }
  if (edges.empty()) {
    return region;
  }
  // Sorted, unique edge ends. Between two consecutive ends the set of crossing edges stays the
  // same.
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  const int32_t first = std::max(rowMin, breaks.front());
  const int32_t last = std::min(rowMax, breaks.back());
  if (first >= last) {
    return region;
  }
  region.top_ = first;
  // Past kMaxClipBands rows a slanted stretch is scanned every `step` rows, each scan
  // standing for the rows up to the next one.
  const int64_t height = int64_t{last} - first;
  // Ceiling of height / kMaxClipBands. step is 1, so every row is scanned, while the height is at
  // most kMaxClipBands; at three times that it is 3.
  const int32_t step = static_cast<int32_t>((height + kMaxClipBands - 1) / kMaxClipBands);
  std::vector<const Edge*> active;
  std::vector<Crossing> crossings;
  // Between two consecutive ends of edges the same edges cross every row; when all of them
  // are vertical the rows share their spans and are scanned once.
  for (size_t k = 0; k + 1 < breaks.size(); ++k) {
    const int32_t y0 = std::max(first, breaks[k]);
    const int32_t y1 = std::min(last, breaks[k + 1]);
    if (y0 >= y1) {
      continue;
    }
    active.clear();
    bool vertical = true;
    for (const Edge& e : edges) {
      // The active test at the stretch's first row holds for the whole stretch, since no edge ends
      // inside it.
      if (e.lo <= y0 && y0 < e.hi) {
        active.push_back(&e);
        vertical = vertical && e.a.x == e.b.x;
      }
    }
    if (vertical) {
      region.append(y0, y1, scanRow(active, y0 + 0.5, evenOdd, crossings));
      continue;
    }
    // y is 64-bit so that y + step cannot overflow near the int32_t limit.
    for (int64_t y = y0; y < y1; y += step) {
      const int32_t end = static_cast<int32_t>(std::min<int64_t>(y + step, y1));
      region.append(static_cast<int32_t>(y), end,
                    scanRow(active, static_cast<double>(y) + 0.5, evenOdd, crossings));
    }
  }
  return region;
}

// Both band lists are sorted by row and non-overlapping, so one step-wise walk, as in
// intersectSpans, finds every common row range. A range whose spans do not meet is still appended,
// with no spans.
ClipRegion ClipRegion::intersect(const ClipRegion& other) const {
  ClipRegion out;
  out.top_ = std::max(top(), other.top());
  size_t i = 0;
  size_t j = 0;
  while (i < bands_.size() && j < other.bands_.size()) {
    const ClipBand& a = bands_[i];
    const ClipBand& b = other.bands_[j];
    const int32_t y0 = std::max(a.y0, b.y0);
    const int32_t y1 = std::min(a.y1, b.y1);
    if (y0 < y1) {
      out.append(y0, y1, intersectSpans(a.spans, b.spans));
    }
    if (a.y1 < b.y1) {
      ++i;
    } else {
      ++j;
    }
  }
  return out;
}

// Checks spans as well as bands, because intersect can leave bands whose span list is empty.
bool ClipRegion::empty() const {
  return std::all_of(bands_.begin(), bands_.end(),
                     [](const ClipBand& band) { return band.spans.empty(); });
}

// One rectangle per span per band. Bounds start from the first rectangle and then grow; with no
// spans they stay at their default.
PDFClipItem ClipRegion::toClipItem() const {
  PDFClipItem item;
  bool any = false;
  for (const ClipBand& band : bands_) {
    for (const PixelSpan& span : band.spans) {
      item.rects.push_back({span.x0, band.y0, span.x1, band.y1});
      if (!any) {
        item.bounds = {span.x0, band.y0, span.x1, band.y1};
        any = true;
      } else {
        item.bounds.left = std::min(item.bounds.left, span.x0);
        item.bounds.top = std::min(item.bounds.top, band.y0);
        item.bounds.right = std::max(item.bounds.right, span.x1);
        item.bounds.bottom = std::max(item.bounds.bottom, band.y1);
      }
    }
  }
  return item;
}

}  // namespace qv
