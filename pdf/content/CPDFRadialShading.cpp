// Radial shadings: the circle at parameter s has its centre at (1 - s)·(x0, y0) + s·(x1, y1)
// and radius (1 - s)·r0 + s·r1; circles of larger s are painted over those of smaller s.
// A band between two parameters is painted as one polygon: the larger circle one way round,
// the smaller one back the other way, filled by the non-zero rule, which leaves the ring
// between nested circles (and the two crescents between circles that only overlap).

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "pdf/content/CPDFShading.h"
#include "pdf/content/CPDFShadingPainter.h"

namespace qv {

namespace {

// Points on the polygon standing for a circle of `pixels` device pixels radius: a side of
// about 4 pixels, at least 12 and at most 180.
int circlePoints(double pixels) {
  const double n = std::ceil(2 * std::numbers::pi * pixels / 4);
  return static_cast<int>(std::clamp(std::isfinite(n) ? n : 180.0, 12.0, 180.0));
}

// How far past an end the parameter must run for the circles to cover the area, when the
// radius there is `r` and changes by `growth` per unit of s while the centre moves by
// `move`: until the radius shrinks to zero, or until the circles reach `reach` beyond the
// area (never so far that their polygons lose their shape).
double extension(double r, double growth, double move, double reach) {
  const double fastest = std::max(std::fabs(growth), move);
  if (!(fastest > 0)) {
    return 0;
  }
  const double far = 4 * reach / fastest;
  if (growth < 0) {
    return std::min(r / -growth, far);
  }
  const double speed = growth - move;
  return speed > 0.25 * fastest ? std::min(1.5 * reach / speed, far) : far;
}

}  // namespace

void paintRadialShading(const CPDFShading& shading, const CPDFShadingArea& area,
                        const CPDFShadingSink& sink) {
  const double x0 = shading.x0();
  const double y0 = shading.y0();
  const double r0 = shading.r0();
  const double dx = shading.x1() - x0;
  const double dy = shading.y1() - y0;
  const double dr = shading.r1() - r0;
  const double move = std::hypot(dx, dy);
  // The farthest corner of the area from either centre, plus the larger radius.
  double reach = std::max(r0, shading.r1());
  const double cx[4] = {area.xMin, area.xMax, area.xMin, area.xMax};
  const double cy[4] = {area.yMin, area.yMin, area.yMax, area.yMax};
  for (int i = 0; i < 4; ++i) {
    reach = std::max({reach, std::hypot(cx[i] - x0, cy[i] - y0) + std::max(r0, shading.r1()),
                      std::hypot(cx[i] - x0 - dx, cy[i] - y0 - dy) + std::max(r0, shading.r1())});
  }
  if (!std::isfinite(reach) || !std::isfinite(move) || !std::isfinite(dr)) {
    return;
  }
  const double sMin = shading.extendStart() ? -extension(r0, -dr, move, reach) : 0;
  const double sMax = shading.extendEnd() ? 1 + extension(shading.r1(), dr, move, reach) : 1;
  const double t0 = shading.t0();
  const double t1 = shading.t1();
  std::vector<double> xy;
  shadingBands(
      sMin, sMax, shading.colorSpace().componentCount(),
      [&](double s, CPDFColor& c) {
        shading.color(s < 0 ? t0 : s > 1 ? t1 : t0 + s * (t1 - t0), c);
      },
      [&](double sA, double sB, const CPDFColor& color) {
        const double rA = std::max(0.0, r0 + sA * dr);
        const double rB = std::max(0.0, r0 + sB * dr);
        if (rA == 0 && rB == 0) {
          return;
        }
        const int n = circlePoints(std::max(rA, rB) * area.scale);
        xy.clear();
        // Circle B counter-clockwise, then circle A clockwise.
        for (int pass = 0; pass < 2; ++pass) {
          const double s = pass == 0 ? sB : sA;
          const double r = pass == 0 ? rB : rA;
          const double ox = x0 + s * dx;
          const double oy = y0 + s * dy;
          for (int k = 0; k <= n; ++k) {
            const double a = 2 * std::numbers::pi * (pass == 0 ? k : n - k) / n;
            xy.push_back(ox + r * std::cos(a));
            xy.push_back(oy + r * std::sin(a));
          }
        }
        sink(color, xy.data(), static_cast<int>(xy.size() / 2));
      });
}

}  // namespace qv
