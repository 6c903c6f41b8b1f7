#pragma once

// The geometry of a mesh shading (types 4 to 7) as read from its stream: Gouraud triangles
// with a colour value at each corner, and bicubic patches (Coons patches are given their
// four inner control points, so both kinds are tensor patches here). A colour value holds
// the colour components, or the parameter t in component 0 when the shading has functions.

#include <array>
#include <cstdint>
#include <vector>

#include "pdf/content/CPDFColorSpace.h"

namespace qv {

class CPDFDict;
class CPDFStream;

struct CPDFShadingVertex {
  double x = 0;
  double y = 0;
  CPDFColor value{};
};

// Control point p[i][j] sits at u = i/3, v = j/3; corner values in the order (0,0), (0,1),
// (1,1), (1,0) of (u, v).
struct CPDFShadingPatch {
  double x[4][4] = {};
  double y[4][4] = {};
  std::array<CPDFColor, 4> value{};
};

struct CPDFShadingMesh {
  // Three vertices per triangle.
  std::vector<CPDFShadingVertex> triangles;
  std::vector<CPDFShadingPatch> patches;
  // Bytes of the stream read: what reading the mesh cost.
  int64_t bytesRead = 0;
};

// Bounds of what a mesh stream can make the reader hold; see ContentLimits.h.
struct CPDFMeshBounds {
  int64_t maxBytes;
  int64_t maxVertices;
  int64_t maxPatches;
};

// Reads the mesh of a shading of `type` (4 to 7) from `stream` with the entries of `dict`
// (BitsPerCoordinate, BitsPerComponent, BitsPerFlag, Decode, VerticesPerRow). `values` is
// the number of values per vertex (the colour components, or 1 with functions). False
// (reported) when the entries are missing or wrong; a stream that ends early or passes a
// bound keeps what was read before (reported).
bool readShadingMesh(const CPDFDict& dict, CPDFStream& stream, int type, int values,
                     const CPDFMeshBounds& bounds, CPDFShadingMesh& mesh);

}  // namespace qv
