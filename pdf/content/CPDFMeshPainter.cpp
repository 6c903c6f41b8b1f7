// Function-based and mesh shadings, cut into pieces small enough to be painted each in one
// colour: grid cells over a function's domain, Gouraud triangles halved until their corners
// agree in colour or they are a few device pixels across, and patches evaluated on a grid.

#include <algorithm>
#include <cmath>
#include <vector>

#include "pdf/content/CPDFShading.h"
#include "pdf/content/CPDFShadingPainter.h"
#include "pdf/content/ContentLimits.h"

namespace qv {

namespace {

// Cells per side for a piece `pixels` device pixels across: about `cellPixels` each, at
// least `least` and at most `most`.
int cellsFor(double pixels, double cellPixels, int least, int most) {
  // For example, 10 pixels at 2 per cell gives 5 cells. A NaN or infinite size falls to `most`.
  const double n = std::ceil(pixels / cellPixels);
  return static_cast<int>(std::clamp(std::isfinite(n) ? n : most, static_cast<double>(least),
                                     static_cast<double>(most)));
}

bool outside(const CPDFShadingArea& area, const double* xy, int points) {
  double xMin = xy[0], xMax = xy[0], yMin = xy[1], yMax = xy[1];
  for (int i = 1; i < points; ++i) {
    xMin = std::min(xMin, xy[2 * i]);
    xMax = std::max(xMax, xy[2 * i]);
    yMin = std::min(yMin, xy[2 * i + 1]);
    yMax = std::max(yMax, xy[2 * i + 1]);
  }
  // Only the bounding box is tested: a piece is dropped when its box misses the area entirely, and
  // one that merely crosses the edge is kept.
  return xMax < area.xMin || xMin > area.xMax || yMax < area.yMin || yMin > area.yMax;
}

CPDFColor mix(const CPDFColor& a, const CPDFColor& b, double wa, double wb) {
  CPDFColor out{};
  for (int k = 0; k < kMaxColorComponents; ++k) {
    // The weights are not normalised; callers choose weights that sum to 1, or sum raw values and
    // weight them later.
    out[k] = a[k] * wa + b[k] * wb;
  }
  return out;
}

class TrianglePainter {
 public:
  TrianglePainter(const CPDFShading& shading, const CPDFShadingArea& area,
                  const CPDFShadingSink& sink)
      : shading_(shading),
        area_(area),
        sink_(sink),
        components_(shading.colorSpace().componentCount()) {}

  // Works on the shading's parametric values, converting them to colour only to test flatness and
  // to paint. Each level splits a triangle into four at its edge midpoints.
  void paint(const CPDFShadingVertex& a, const CPDFShadingVertex& b, const CPDFShadingVertex& c,
             int depth) {
    const double xy[6] = {a.x, a.y, b.x, b.y, c.x, c.y};
    if (outside(area_, xy, 3)) {
      return;
    }
    // The longest edge is measured in device pixels.
    const double side =
        std::max({std::hypot(b.x - a.x, b.y - a.y), std::hypot(c.x - b.x, c.y - b.y),
                  std::hypot(a.x - c.x, a.y - c.y)}) *
        area_.scale;
    CPDFColor ca, cb, cc;
    shading_.meshColor(a.value, ca);
    shading_.meshColor(b.value, cb);
    shading_.meshColor(c.value, cc);
    const bool flat = !colorsDiffer(ca, cb, components_) && !colorsDiffer(cb, cc, components_) &&
                      !colorsDiffer(ca, cc, components_);
    // The `!(side > 4)` form also stops on a NaN side. depth bounds the recursion whatever the
    // colours do.
    if (depth == 0 || flat || !(side > 4)) {
      CPDFColor color;
      // (a + b) weighted by 1/3, plus c weighted by 1/3, is the centroid value, converted once.
      shading_.meshColor(mix(mix(a.value, b.value, 1, 1), c.value, 1.0 / 3, 1.0 / 3), color);
      sink_(color, xy, 3);
      return;
    }
    auto mid = [](const CPDFShadingVertex& p, const CPDFShadingVertex& q) {
      // Midpoint values are interpolated linearly in parameter space, before the colour function
      // is applied.
      return CPDFShadingVertex{(p.x + q.x) / 2, (p.y + q.y) / 2, mix(p.value, q.value, 0.5, 0.5)};
    };
    const CPDFShadingVertex ab = mid(a, b);
    const CPDFShadingVertex bc = mid(b, c);
    const CPDFShadingVertex ca2 = mid(c, a);
    paint(a, ab, ca2, depth - 1);
    paint(ab, b, bc, depth - 1);
    paint(ca2, bc, c, depth - 1);
    paint(ab, bc, ca2, depth - 1);
  }

 private:
  const CPDFShading& shading_;
  const CPDFShadingArea& area_;
  const CPDFShadingSink& sink_;
  int components_;
};

// Cubic Bernstein basis for i = 0..3; the four values sum to 1 for any t.
double bernstein(int i, double t) {
  const double s = 1 - t;
  switch (i) {
    case 0:
      return s * s * s;
    case 1:
      return 3 * t * s * s;
    case 2:
      return 3 * t * t * s;
    default:
      return t * t * t;
  }
}

void paintPatch(const CPDFShading& shading, const CPDFShadingPatch& p, int n,
                const CPDFShadingArea& area, const CPDFShadingSink& sink) {
  const int side = n + 1;
  // The grid holds (n+1)² surface points, indexed iu * side + iv. n is at least 1, so the
  // divisions below are defined.
  std::vector<double> gx(static_cast<size_t>(side * side)), gy(gx.size());
  for (int iu = 0; iu <= n; ++iu) {
    const double u = static_cast<double>(iu) / n;
    double bu[4];
    for (int i = 0; i < 4; ++i) {
      bu[i] = bernstein(i, u);
    }
    for (int iv = 0; iv <= n; ++iv) {
      const double v = static_cast<double>(iv) / n;
      double x = 0, y = 0;
      for (int j = 0; j < 4; ++j) {
        const double bv = bernstein(j, v);
        for (int i = 0; i < 4; ++i) {
          x += p.x[i][j] * bu[i] * bv;
          y += p.y[i][j] * bu[i] * bv;
        }
      }
      gx[iu * side + iv] = x;
      gy[iu * side + iv] = y;
    }
  }
  for (int iv = 0; iv < n; ++iv) {
    for (int iu = 0; iu < n; ++iu) {
      const int k = iu * side + iv;
      // The corners run (iu,iv), (iu+1,iv), (iu+1,iv+1), (iu,iv+1), so the quad is a closed loop
      // rather than a bow tie.
      const double xy[8] = {
          gx[k],     gy[k],    gx[k + side], gy[k + side], gx[k + side + 1], gy[k + side + 1],
          gx[k + 1], gy[k + 1]};
      if (outside(area, xy, 4)) {
        continue;
      }
      const double u = (iu + 0.5) / n;
      const double v = (iv + 0.5) / n;
      CPDFColor value{};
      // Bilinear weights: value[0] sits at u = v = 0, value[1] at u = 0, v = 1, value[2] at u = v
      // = 1, and value[3] at u = 1, v = 0. They are evaluated at the cell centre.
      const double w[4] = {(1 - u) * (1 - v), (1 - u) * v, u * v, u * (1 - v)};
      for (int c = 0; c < 4; ++c) {
        for (int k2 = 0; k2 < kMaxColorComponents; ++k2) {
          value[k2] += w[c] * p.value[c][k2];
        }
      }
      CPDFColor color;
      shading.meshColor(value, color);
      sink(color, xy, 4);
    }
  }
}

}  // namespace

void paintFunctionShading(const CPDFShading& shading, const CPDFShadingArea& area,
                          const CPDFShadingSink& sink) {
  const auto& d = shading.domain();
  const CPDFMatrix& m = shading.matrix();
  double wx, wy, hx, hy;
  // The domain's width and height are mapped through the matrix's linear part only, because a
  // translation does not change size.
  m.applyLinear(d[1] - d[0], 0, wx, wy);
  m.applyLinear(0, d[3] - d[2], hx, hy);
  // nx and ny are each at most `most`, so the cell count stays within maxPolygons. For example,
  // maxPolygons of 10000 gives at most 100 per side, or fewer if kMaxFunctionGrid is lower.
  const int most = static_cast<int>(std::min<int64_t>(
      kMaxFunctionGrid, std::max<int64_t>(1, static_cast<int64_t>(std::sqrt(
                                                 static_cast<double>(area.maxPolygons))))));
  // The grid aims for about 2 device pixels per cell.
  const int nx = cellsFor(std::hypot(wx, wy) * area.scale, 2, 1, most);
  const int ny = cellsFor(std::hypot(hx, hy) * area.scale, 2, 1, most);
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const double xa = d[0] + (d[1] - d[0]) * i / nx;
      const double xb = d[0] + (d[1] - d[0]) * (i + 1) / nx;
      const double ya = d[2] + (d[3] - d[2]) * j / ny;
      const double yb = d[2] + (d[3] - d[2]) * (j + 1) / ny;
      double xy[8];
      m.apply(xa, ya, xy[0], xy[1]);
      m.apply(xb, ya, xy[2], xy[3]);
      m.apply(xb, yb, xy[4], xy[5]);
      m.apply(xa, yb, xy[6], xy[7]);
      if (outside(area, xy, 4)) {
        continue;
      }
      CPDFColor color;
      // The colour is sampled at the cell centre in domain coordinates, not in device space.
      shading.color((xa + xb) / 2, (ya + yb) / 2, color);
      sink(color, xy, 4);
    }
  }
}

void paintMeshShading(const CPDFShading& shading, const CPDFShadingArea& area,
                      const CPDFShadingSink& sink) {
  const CPDFShadingMesh& mesh = shading.mesh();
  const int64_t triangles = static_cast<int64_t>(mesh.triangles.size() / 3);
  if (triangles > 0) {
    // Each triangle may become 4^depth pieces: lower the depth until they all fit.
    int depth = kMaxTriangleDepth;
    // For example, 1000 triangles with maxPolygons at 100000 need 4^depth ≤ 100, so depth falls to
    // 3 (64000 pieces at most) unless it started lower. Depth 0 is kept even when the triangles
    // alone exceed the budget.
    while (depth > 0 && triangles * (int64_t{1} << (2 * depth)) > area.maxPolygons) {
      --depth;
    }
    TrianglePainter painter(shading, area, sink);
    // A trailing group of fewer than three vertices is skipped.
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
      painter.paint(mesh.triangles[i], mesh.triangles[i + 1], mesh.triangles[i + 2], depth);
    }
  }
  const int64_t patches = static_cast<int64_t>(mesh.patches.size());
  if (patches > 0) {
    // This gives each patch an n×n share of the budget. For example, 100 patches with maxPolygons
    // at 40000 allow 20 per side, unless kMaxPatchGrid is lower.
    const int most = static_cast<int>(std::clamp<double>(
        std::floor(std::sqrt(static_cast<double>(area.maxPolygons) / patches)), 1, kMaxPatchGrid));
    for (const CPDFShadingPatch& p : mesh.patches) {
      // A Bézier patch lies inside the convex hull of its 16 control points, so this box bounds
      // the surface.
      double xMin = p.x[0][0], xMax = xMin, yMin = p.y[0][0], yMax = yMin;
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
          xMin = std::min(xMin, p.x[i][j]);
          xMax = std::max(xMax, p.x[i][j]);
          yMin = std::min(yMin, p.y[i][j]);
          yMax = std::max(yMax, p.y[i][j]);
        }
      }
      // The patch grid aims for about 3 device pixels per cell.
      const int n = cellsFor(std::max(xMax - xMin, yMax - yMin) * area.scale, 3, 1, most);
      paintPatch(shading, p, n, area, sink);
    }
  }
}

}  // namespace qv
