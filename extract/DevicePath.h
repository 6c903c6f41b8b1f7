#pragma once

// A path of the graphics state turned into integer device pixels for the page device:
// points through the CTM and rounded, curves flattened, points clamped near the page; and
// for fills and clips, subpaths closed and overlapping ones joined into one polygon each, so
// that nested and overlapping subpaths are filled together under the fill rule.

#include <cstdint>
#include <vector>

#include "page/PDFPageRecord.h"

namespace qv {

class CPDFGraphicsState;

// A curve is flattened into at most this many pieces, whatever the flatness.
inline constexpr int kMaxCurvePieces = 64;

// Paths with more subpaths than this are filled as one polygon instead of being grouped by
// overlap: grouping compares every pair, which a path of thousands of glyph outlines would
// make slow for nothing (the area under the fill rule is the same).
inline constexpr size_t kMaxGroupedSubpaths = 256;

using DeviceSubpath = std::vector<PDFPoint>;

// The state's path in device pixels, one entry per subpath (curves flattened with
// `flatness`, every point clamped to -W..2W and -H..2H).
std::vector<DeviceSubpath> ConvertPath(const CPDFGraphicsState& state, int flatness,
                                       int32_t pageWidth, int32_t pageHeight);

// Closes every subpath and joins each run of overlapping subpaths into one polygon: the
// later rings follow the first, each followed by a return to the group's first point.
std::vector<DeviceSubpath> GroupPolygons(std::vector<DeviceSubpath> subpaths);

}  // namespace qv
