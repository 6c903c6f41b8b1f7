#pragma once

// Paints a shading as flat-colour polygons: bands for axial shadings, rings for radial ones,
// grid cells for function-based ones, small triangles and quadrilaterals for meshes. The
// polygons go to a sink in shading space with colours in the shading's colour space; the
// interpreter turns each into a fill.

#include <cstdint>
#include <functional>

#include "pdf/content/CPDFColorSpace.h"

namespace qv {

class CPDFShading;

// A polygon of `points` points, x and y interleaved in `xy`.
using CPDFShadingSink = std::function<void(const CPDFColor& color, const double* xy, int points)>;

// What to cover, in shading space, and how fine to cut it.
struct CPDFShadingArea {
  double xMin = 0;
  double yMin = 0;
  double xMax = 0;
  double yMax = 0;
  // Device pixels per shading-space unit (the square root of the matrix's determinant).
  double scale = 1;
  // Polygons allowed (kMaxShadingPolygons in the product).
  int64_t maxPolygons = 0;
};

// Paints `shading` over `area`; returns the number of polygons sent. Past the area's
// polygon bound the rest is dropped (reported).
int64_t paintShading(const CPDFShading& shading, const CPDFShadingArea& area,
                     const CPDFShadingSink& sink);

// Per shading type (the files named after them).
void paintAxialShading(const CPDFShading& shading, const CPDFShadingArea& area,
                       const CPDFShadingSink& sink);
void paintRadialShading(const CPDFShading& shading, const CPDFShadingArea& area,
                        const CPDFShadingSink& sink);
void paintFunctionShading(const CPDFShading& shading, const CPDFShadingArea& area,
                          const CPDFShadingSink& sink);
void paintMeshShading(const CPDFShading& shading, const CPDFShadingArea& area,
                      const CPDFShadingSink& sink);

// Bands along a parameter s from sMin to sMax: the table of kShadingSlots slots is split
// where neighbouring colours differ by more than 1/256, and `band` gets each band's two
// ends and its colour (the mean of the two), in order of s.
void shadingBands(double sMin, double sMax, int components,
                  const std::function<void(double s, CPDFColor& color)>& colorAt,
                  const std::function<void(double sA, double sB, const CPDFColor& color)>& band);

// True when two colours differ by more than 1/256 in some component.
bool colorsDiffer(const CPDFColor& a, const CPDFColor& b, int components);

}  // namespace qv
