#pragma once

// Bounds of the content interpreter against hostile pages. Each value is far above anything a
// real page needs, so no well-formed file draws differently because of them; each has a test.

#include <cstddef>
#include <cstdint>

namespace qv {

// Points of the path under construction (one per "l", three per "c"). A real path, even a
// detailed map, holds some tens of thousands; this keeps a stream of "l" operators from
// growing memory without end (a point costs 24 bytes).
inline constexpr int64_t kMaxPathPoints = 4'000'000;

// Graphics states saved by "q" without a matching "Q". Real pages nest a few dozen; each
// saved state is a few hundred bytes with its colour spaces.
inline constexpr int kMaxSaveDepth = 1000;

// Forms, pattern cells and annotation appearances drawn inside one another. Also catches a
// form that draws itself or two forms that draw each other: each level costs a parser, a
// saved state and a few stack frames. Real documents nest a handful.
inline constexpr int kMaxFormDepth = 32;

// Type 3 glyph procedures that show text in a Type 3 font again (their own or another). Each
// level is a form-like nesting; real fonts never show text from a glyph procedure at all.
inline constexpr int kMaxType3Depth = 4;

// Bytes of one inline image's data as its dictionary declares them (width × height ×
// components × bits). Inline images are meant for small pictures (the PDF standard advises
// under 4 KB); this still allows a full page scan written inline.
inline constexpr int64_t kMaxInlineImageBytes = int64_t{64} << 20;

// Entries of a dash array. Real dash patterns have two to six; the state copies the array
// on every "q".
inline constexpr int kMaxDashLength = 64;

// Open marked-content sections (BMC/BDC without EMC). Real documents nest a few levels;
// entries survive from page to page, so without a bound they would pile up over a document.
inline constexpr int kMaxMarkedContentDepth = 256;

// Colour spaces inside one another (an Indexed base, an ICC or Separation alternate, a
// Pattern's underlying space). Real spaces nest two or three deep.
inline constexpr int kMaxColorSpaceDepth = 8;

// Tiles of one tiling-pattern fill. A hostile XStep of 1e-6 over a page would otherwise ask
// for billions of cells; real fills use some thousands at most.
inline constexpr int64_t kMaxPatternTiles = 100'000;

// Entries of the sampled colour table of an image colour map (2^bits × components). 16-bit
// images give 65,536 samples × 8 components.
inline constexpr int kMaxImageColorMapBits = 16;

// Parameter slots of an axial shading's band table: the shading functions are evaluated at
// most this many times plus one per painted shading, and at most this many bands are
// painted, whatever the colours do.
inline constexpr int kShadingSlots = 256;

// Flat-colour polygons one shading is painted with (bands, annuli, grid cells, triangle and
// patch pieces). Meshes and grids choose their subdivision to stay under it; past it the
// rest of the shading is dropped (reported). A full-page gradient needs a few thousand.
inline constexpr int64_t kMaxShadingPolygons = 200'000;

// Decoded bytes of a mesh shading's stream that are read. A detailed mesh from a drawing
// program is some hundreds of kilobytes.
inline constexpr int64_t kMaxMeshStreamBytes = int64_t{16} << 20;

// Vertices of a triangle mesh (free-form or lattice) kept; each costs about 90 bytes, and
// a free-form vertex can make a triangle of three copies.
inline constexpr int64_t kMaxMeshVertices = 200'000;

// Patches of a Coons or tensor mesh kept; each costs about 520 bytes.
inline constexpr int64_t kMaxMeshPatches = 50'000;

// Halvings of a Gouraud triangle's sides before it is painted flat: at most 4^depth pieces
// per triangle.
inline constexpr int kMaxTriangleDepth = 6;

// Rows and columns one patch of a mesh is cut into.
inline constexpr int kMaxPatchGrid = 64;

// Rows and columns the domain of a function-based shading is cut into (cells of about two
// device pixels on a page-sized shading).
inline constexpr int kMaxFunctionGrid = 256;

// Operators run on one page, all content streams, forms, pattern cells and annotation
// appearances together. A big page runs some millions; past this the rest of the page is
// cut and reported, so no page runs forever (forms drawn in a loop of nested patterns can
// multiply work far beyond the size of the file).
inline constexpr int64_t kMaxOperatorsPerPage = 50'000'000;

// What drawing one form, pattern cell or annotation appearance costs against that budget, in
// operators: each builds a parser, a saved state and a resource level with its fonts.
inline constexpr int64_t kFormCost = 50;

// Bytes of a mesh shading's stream that cost one operator each time the shading is read (a
// shading pattern is read again for every fill, stroke or string that uses it): the largest
// mesh costs a million, so a page cannot read it more than some fifty times.
inline constexpr int64_t kMeshBytesPerOperator = 16;

}  // namespace qv
