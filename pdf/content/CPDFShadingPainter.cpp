/*
 * Sends a shading to the painter for its type through a wrapper sink that counts polygons and
 * drops any past the area's bound. It also provides the band splitting shared by the axial and
 * radial painters. shadingBands evaluates colours on a table of parameter slots and halves a band
 * until its ends look alike. The axial painter turns each band into a quadrilateral across the
 * area.
 */
#include "pdf/content/CPDFShadingPainter.h"

#include <algorithm>
#include <cmath>

#include "pdf/content/CPDFShading.h"
#include "pdf/content/ContentLimits.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

bool colorsDiffer(const CPDFColor& a, const CPDFColor& b, int components) {
  for (int k = 0; k < components; ++k) {
    if (std::fabs(a[k] - b[k]) > 1.0 / 256) {
      return true;
    }
  }
  return false;
}

int64_t paintShading(const CPDFShading& shading, const CPDFShadingArea& area,
                     const CPDFShadingSink& sink) {
  int64_t count = 0;
  bool over = false;
  CPDFShadingSink counted = [&](const CPDFColor& color, const double* xy, int points) {
    // Once the bound is reached, every later polygon is dropped and over is set, so the drop is
    // reported once after painting.
    if (count >= area.maxPolygons) {
      over = true;
      return;
    }
    ++count;
    sink(color, xy, points);
  };
  // An empty or inverted area, NaN bounds or a non-finite scale paints nothing and returns 0.
  if (!(area.xMin <= area.xMax && area.yMin <= area.yMax) || !std::isfinite(area.scale)) {
    return 0;
  }
  switch (shading.shadingType()) {
    case 1:
      paintFunctionShading(shading, area, counted);
      break;
    case 2:
      paintAxialShading(shading, area, counted);
      break;
    case 3:
      paintRadialShading(shading, area, counted);
      break;
    default:
      paintMeshShading(shading, area, counted);
      break;
  }
  if (over) {
    reportError(-1, "Shading needs more than %lld polygons; the rest is not painted",
                static_cast<long long>(area.maxPolygons));
  }
  return count;
}

void shadingBands(double sMin, double sMax, int components,
                  const std::function<void(double s, CPDFColor& color)>& colorAt,
                  const std::function<void(double sA, double sB, const CPDFColor& color)>& band) {
  if (!(sMin <= sMax)) {
    return;
  }
  // slotS and next form a linked list over slot indices, in which next[i] is the slot after i. At
  // first only slots 0 and kShadingSlots are linked; each split puts the midpoint slot k between i
  // and j.
  double slotS[kShadingSlots + 1];
  int next[kShadingSlots + 1];
  slotS[0] = sMin;
  slotS[kShadingSlots] = sMax;
  next[0] = kShadingSlots;
  int i = 0;
  CPDFColor c0, c1;
  colorAt(slotS[0], c0);
  while (i < kShadingSlots) {
    int j = next[i];
    colorAt(slotS[j], c1);
    // Bisect until the ends agree or the slots are adjacent. From 0 and 256 the split goes to 128,
    // then 64, and so on, at most 8 times, so the narrowest band is 1/256 of the range.
    while (colorsDiffer(c0, c1, components) && j > i + 1) {
      int k = (i + j) / 2;
      slotS[k] = (slotS[i] + slotS[j]) / 2;
      next[k] = j;
      next[i] = k;
      j = k;
      colorAt(slotS[j], c1);
    }
    CPDFColor mid{};
    for (int k = 0; k < kMaxColorComponents; ++k) {
      mid[k] = (c0[k] + c1[k]) / 2;
    }
    band(slotS[i], slotS[j], mid);
    i = j;
    // c1 is the colour at j, where the next band starts, so it is not evaluated again.
    c0 = c1;
  }
}

// Bands of solid colour perpendicular to the axis, each long enough to cross the whole area.
void paintAxialShading(const CPDFShading& shading, const CPDFShadingArea& area,
                       const CPDFShadingSink& sink) {
  const double x0 = shading.x0();
  const double y0 = shading.y0();
  const double dx = shading.x1() - x0;
  const double dy = shading.y1() - y0;
  const double len2 = dx * dx + dy * dy;
  if (!(len2 > 0) || !std::isfinite(len2)) {
    return;
  }
  double sMin = 0, sMax = 0;
  const double cx[4] = {area.xMin, area.xMax, area.xMin, area.xMax};
  const double cy[4] = {area.yMin, area.yMin, area.yMax, area.yMax};
  for (int i = 0; i < 4; ++i) {
    // Each corner is projected onto the axis in units of its length: s is 0 at (x0, y0) and 1 at
    // (x1, y1).
    double s = ((cx[i] - x0) * dx + (cy[i] - y0) * dy) / len2;
    sMin = i == 0 ? s : std::min(sMin, s);
    sMax = i == 0 ? s : std::max(sMax, s);
  }
  // Without extension the bands stop at the axis ends. If the area lies wholly beyond one end,
  // sMin exceeds sMax and shadingBands paints nothing.
  if (!shading.extendStart() && sMin < 0) {
    sMin = 0;
  }
  if (!shading.extendEnd() && sMax > 1) {
    sMax = 1;
  }
  const double t0 = shading.t0();
  const double t1 = shading.t1();
  // Each band runs across the whole area: from the smallest to the largest offset of its
  // corners from the axis, a unit beyond on both sides.
  const double len = std::sqrt(len2);
  const double ux = -dy / len;
  const double uy = dx / len;
  double pMin = 0, pMax = 0;
  for (int i = 0; i < 4; ++i) {
    const double p = (cx[i] - x0) * ux + (cy[i] - y0) * uy;
    pMin = i == 0 ? p : std::min(pMin, p);
    pMax = i == 0 ? p : std::max(pMax, p);
  }
  pMin -= 1;
  pMax += 1;
  shadingBands(
      sMin, sMax, shading.colorSpace().componentCount(),
      [&](double s, CPDFColor& c) {
        // Outside 0..1 the parameter is clamped to t0 or t1, so extended parts are painted flat in
        // the end colours.
        shading.color(s < 0 ? t0 : s > 1 ? t1 : t0 + s * (t1 - t0), c);
      },
      [&](double sA, double sB, const CPDFColor& color) {
        const double ax = x0 + sA * dx;
        const double ay = y0 + sA * dy;
        const double bx = x0 + sB * dx;
        const double by = y0 + sB * dy;
        const double xy[8] = {ax + pMin * ux, ay + pMin * uy, ax + pMax * ux, ay + pMax * uy,
                              bx + pMax * ux, by + pMax * uy, bx + pMin * ux, by + pMin * uy};
        // The quadrilateral runs along sA's line and back along sB's, so neighbouring bands share
        // an edge.
        sink(color, xy, 4);
      });
}

}  // namespace qv
