/*
 * Turns the graphics state's path into integer device points. Each point goes through the state's
 * transform, is rounded by adding 0.5 and truncating, and is clamped to -W..2W and -H..2H, also
 * bounded by kMaxDeviceCoordinate. Curves are halved until flat enough. GroupPolygons then closes
 * the subpaths and merges those whose bounding boxes overlap, directly or through others, into one
 * point list each. After each ring added to a group it returns to the group's first point, so the
 * list stays one closed polygon.
 */
#include "extract/DevicePath.h"

#include <algorithm>
#include <cmath>

#include "pdf/content/CPDFGraphicsState.h"

namespace qv {

namespace {

struct DPoint {
  double x;
  double y;
};

struct Box {
  int32_t x0, y0, x1, y1;
  // Inclusive comparisons, so boxes that only touch count as overlapping.
  bool overlaps(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
  void add(const Box& o) {
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
  }
};

// Truncation rounds toward zero. So 2.4 gives 2 and 2.5 gives 3, but -0.6 becomes -0.1 and gives
// 0.
int32_t toPixel(double v) {
  // Add 0.5 and truncate; values far outside any page are held before the conversion.
  return static_cast<int32_t>(
      std::clamp(v + 0.5, double{-kMaxDeviceCoordinate}, double{kMaxDeviceCoordinate}));
}

class Converter {
 public:
  // The limits are computed in 64 bits: a page box of two billion units makes 2 * width
  // overflow an int32_t.
  Converter(int flatness, int32_t w, int32_t h)
      : xMin_(limit(-int64_t{w})),
        xMax_(limit(2 * int64_t{w})),
        yMin_(limit(-int64_t{h})),
        yMax_(limit(2 * int64_t{h})) {
    // Flatness is compared squared against squared distances. Anything below 1, including 0, acts
    // as 1.
    const double f = static_cast<double>(flatness) * flatness;
    flat2_ = f < 1 ? 1 : f;
  }

  void add(DeviceSubpath& out, double x, double y) const {
    // std::clamp needs lo <= hi. With a negative width, say -10, xMin_ is 10 and xMax_ is -20, so
    // the bounds are ordered first.
    out.push_back({std::clamp(toPixel(x), std::min(xMin_, xMax_), std::max(xMin_, xMax_)),
                   std::clamp(toPixel(y), std::min(yMin_, yMax_), std::max(yMin_, yMax_))});
  }

  // De Casteljau halving: a piece is split while a control point lies farther than the
  // flatness from its chord's midpoint, down to kMaxCurvePieces pieces.
  void curve(DeviceSubpath& out, DPoint p0, DPoint p1, DPoint p2, DPoint p3, int pieces) const {
    const double mx = (p0.x + p3.x) / 2;
    const double my = (p0.y + p3.y) / 2;
    const double d1 = (p1.x - mx) * (p1.x - mx) + (p1.y - my) * (p1.y - my);
    const double d2 = (p2.x - mx) * (p2.x - mx) + (p2.y - my) * (p2.y - my);
    // pieces doubles at each level, so the depth is bounded. Each leaf appends only its end point,
    // because its start is already in the list. The negated test also stops on NaN distances.
    if (pieces >= kMaxCurvePieces || !(d1 > flat2_ || d2 > flat2_)) {
      add(out, p3.x, p3.y);
      return;
    }
    // Midpoint subdivision. mid is the curve point at t = 0.5 and both halves share it.
    const DPoint a{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2};
    const DPoint b{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    const DPoint c{(p2.x + p3.x) / 2, (p2.y + p3.y) / 2};
    const DPoint ab{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const DPoint bc{(b.x + c.x) / 2, (b.y + c.y) / 2};
    const DPoint mid{(ab.x + bc.x) / 2, (ab.y + bc.y) / 2};
    curve(out, p0, a, ab, mid, pieces * 2);
    curve(out, mid, bc, c, p3, pieces * 2);
  }

 private:
  static int32_t limit(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, -kMaxDeviceCoordinate, kMaxDeviceCoordinate));
  }

  int32_t xMin_;
  int32_t xMax_;
  int32_t yMin_;
  int32_t yMax_;
  double flat2_;
};

// Reads points[0], so the subpath must be non-empty; ConvertPath emits no empty ones.
Box boxOf(const DeviceSubpath& points) {
  Box box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const PDFPoint& p : points) {
    box.add({p.x, p.y, p.x, p.y});
  }
  return box;
}

}  // namespace

std::vector<DeviceSubpath> ConvertPath(const CPDFGraphicsState& state, int flatness,
                                       int32_t pageWidth, int32_t pageHeight) {
  const Converter converter(flatness, pageWidth, pageHeight);
  std::vector<DeviceSubpath> out;
  for (const CPDFSubpath& subpath : state.path().subpaths()) {
    DeviceSubpath points;
    const auto& src = subpath.points;
    DPoint last{0, 0};
    for (size_t i = 0; i < src.size(); ++i) {
      DPoint p;
      state.transform(src[i].x, src[i].y, p.x, p.y);
      // A curve point begins two control points and an end, and needs an earlier point as the
      // curve's start. When i > 0 or two more points are missing, it is taken as a plain point.
      // last holds that previous device point.
      if (src[i].curve && i + 2 < src.size() && i > 0) {
        DPoint c2;
        DPoint end;
        state.transform(src[i + 1].x, src[i + 1].y, c2.x, c2.y);
        state.transform(src[i + 2].x, src[i + 2].y, end.x, end.y);
        converter.curve(points, last, p, c2, end, 1);
        last = end;
        i += 2;
        continue;
      }
      converter.add(points, p.x, p.y);
      last = p;
    }
    if (!points.empty()) {
      out.push_back(std::move(points));
    }
  }
  return out;
}

std::vector<DeviceSubpath> GroupPolygons(std::vector<DeviceSubpath> subpaths) {
  // Subpaths must be non-empty. Closing repeats the first point.
  for (DeviceSubpath& s : subpaths) {
    if (s.front() != s.back()) {
      s.push_back(s.front());
    }
  }
  std::vector<DeviceSubpath> groups;
  // Each ring is followed by the first subpath's first point, joining all the rings into one list.
  if (subpaths.size() > kMaxGroupedSubpaths) {
    // Filled as one polygon: the rings and the returns between them give the same area under
    // either rule, without the quadratic search for overlaps.
    DeviceSubpath all;
    for (DeviceSubpath& s : subpaths) {
      all.insert(all.end(), s.begin(), s.end());
      all.push_back(subpaths.front().front());
    }
    groups.push_back(std::move(all));
    return groups;
  }
  std::vector<bool> used(subpaths.size(), false);
  for (size_t i = 0; i < subpaths.size(); ++i) {
    if (used[i]) {
      continue;
    }
    used[i] = true;
    DeviceSubpath group = std::move(subpaths[i]);
    const PDFPoint start = group.front();
    Box box = boxOf(group);
    // A subpath joined may make the box reach one skipped before: scan until nothing joins.
    for (bool joined = true; joined;) {
      joined = false;
      for (size_t j = i + 1; j < subpaths.size(); ++j) {
        if (used[j]) {
          continue;
        }
        const Box other = boxOf(subpaths[j]);
        if (!box.overlaps(other)) {
          continue;
        }
        used[j] = true;
        joined = true;
        box.add(other);
        group.insert(group.end(), subpaths[j].begin(), subpaths[j].end());
        // A return to the group's start after every added ring.
        group.push_back(start);
      }
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

}  // namespace qv
