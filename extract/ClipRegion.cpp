#include "extract/ClipRegion.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

struct Crossing {
  double x;
  int winding;
};

std::vector<PixelSpan> intersectRow(const std::vector<PixelSpan>& a,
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
  const double v = std::ceil(x - 0.5);
  return static_cast<int32_t>(std::clamp(v, -1e9, 1e9));
}

}  // namespace

ClipRegion ClipRegion::rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  ClipRegion region;
  region.top_ = top;
  if (right > left && bottom > top) {
    region.rows_.assign(static_cast<size_t>(bottom - top), {{left, right}});
  }
  return region;
}

ClipRegion ClipRegion::polygon(const std::vector<PDFPoint>& points, bool evenOdd, int32_t rowMin,
                               int32_t rowMax) {
  ClipRegion region;
  region.top_ = rowMin;
  if (points.size() < 3 || rowMax <= rowMin) {
    return region;
  }
  int32_t yMin = points[0].y;
  int32_t yMax = points[0].y;
  for (const PDFPoint& p : points) {
    yMin = std::min(yMin, p.y);
    yMax = std::max(yMax, p.y);
  }
  const int32_t first = std::max(rowMin, yMin);
  const int32_t last = std::min(rowMax, yMax + 1);
  if (first >= last) {
    return region;
  }
  region.top_ = first;
  region.rows_.resize(static_cast<size_t>(last - first));
  std::vector<Crossing> crossings;
  for (int32_t row = first; row < last; ++row) {
    const double y = row + 0.5;
    crossings.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      const PDFPoint& a = points[i];
      const PDFPoint& b = points[(i + 1) % points.size()];
      if (a.y == b.y) {
        continue;
      }
      const bool down = a.y < b.y;
      const double lo = down ? a.y : b.y;
      const double hi = down ? b.y : a.y;
      if (y < lo || y >= hi) {
        continue;
      }
      const double x = a.x + (y - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
      crossings.push_back({x, down ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
    std::vector<PixelSpan>& spans = region.rows_[static_cast<size_t>(row - first)];
    int winding = 0;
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
      if (!spans.empty() && spans.back().x1 >= x0) {
        spans.back().x1 = std::max(spans.back().x1, x1);
      } else {
        spans.push_back({x0, x1});
      }
    }
  }
  return region;
}

ClipRegion ClipRegion::intersect(const ClipRegion& other) const {
  ClipRegion out;
  const int32_t first = std::max(top(), other.top());
  const int32_t last = std::min(bottom(), other.bottom());
  out.top_ = first;
  if (first >= last) {
    return out;
  }
  out.rows_.reserve(static_cast<size_t>(last - first));
  for (int32_t row = first; row < last; ++row) {
    out.rows_.push_back(intersectRow(rows_[static_cast<size_t>(row - top_)],
                                     other.rows_[static_cast<size_t>(row - other.top_)]));
  }
  return out;
}

bool ClipRegion::empty() const {
  return std::all_of(rows_.begin(), rows_.end(), [](const auto& row) { return row.empty(); });
}

PDFClipItem ClipRegion::toClipItem() const {
  PDFClipItem item;
  bool any = false;
  size_t row = 0;
  while (row < rows_.size()) {
    size_t end = row + 1;
    while (end < rows_.size() && rows_[end] == rows_[row]) {
      ++end;
    }
    const int32_t y0 = top_ + static_cast<int32_t>(row);
    const int32_t y1 = top_ + static_cast<int32_t>(end);
    for (const PixelSpan& span : rows_[row]) {
      item.rects.push_back({span.x0, y0, span.x1, y1});
      if (!any) {
        item.bounds = {span.x0, y0, span.x1, y1};
        any = true;
      } else {
        item.bounds.left = std::min(item.bounds.left, span.x0);
        item.bounds.top = std::min(item.bounds.top, y0);
        item.bounds.right = std::max(item.bounds.right, span.x1);
        item.bounds.bottom = std::max(item.bounds.bottom, y1);
      }
    }
    row = end;
  }
  return item;
}

}  // namespace qv
