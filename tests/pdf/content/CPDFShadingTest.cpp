// Shadings of every type painted as flat polygons: the colour found at chosen points of the
// painted picture, the bounds on what a shading can make the painter do, and shading
// patterns through the interpreter.

#include "pdf/content/CPDFShading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "pdf/config/CPDFConfig.h"
#include "pdf/content/CPDFInterpreter.h"
#include "pdf/content/CPDFShadingPainter.h"
#include "pdf/content/ContentLimits.h"
#include "pdf/core/CPDFStream.h"
#include "pdf/core/ErrorReport.h"
#include "tests/pdf/trace/TextObjects.h"
#include "tests/pdf/trace/TraceDevice.h"

namespace qv {
namespace {

struct Painted {
  CPDFColor color;
  std::vector<double> xy;
};

// Whether (x, y) is inside the polygon by the non-zero winding rule.
bool contains(const std::vector<double>& xy, double x, double y) {
  int winding = 0;
  const size_t n = xy.size() / 2;
  for (size_t i = 0; i < n; ++i) {
    const double x0 = xy[2 * i], y0 = xy[2 * i + 1];
    const double x1 = xy[2 * ((i + 1) % n)], y1 = xy[2 * ((i + 1) % n) + 1];
    const double cross = (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0);
    if (y0 <= y && y1 > y && cross > 0) {
      ++winding;
    } else if (y1 <= y && y0 > y && cross < 0) {
      --winding;
    }
  }
  return winding != 0;
}

// The first colour component at (x, y) in the painted picture: the last polygon over it.
std::optional<double> valueAt(const std::vector<Painted>& painted, double x, double y) {
  for (auto it = painted.rbegin(); it != painted.rend(); ++it) {
    if (contains(it->xy, x, y)) {
      return it->color[0];
    }
  }
  return std::nullopt;
}

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) {
    s.push_back(static_cast<char>(v));
  }
  return s;
}

// The edge of a square patch from (0, 0) to (0, 100) then the rest of its boundary, one byte
// per coordinate.
const std::string kSquareBoundary = bytes({0,   0,   0,   33, 0,   67, 0,   100, 33, 100, 67, 100,
                                           100, 100, 100, 67, 100, 33, 100, 0,   67, 0,   33, 0});
const char* kLinearGray = "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";
const char* kMeshEntries =
    "/ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
    "/Decode [0 255 0 255 0 1] ";

class ShadingTest : public ::testing::Test {
 protected:
  ShadingTest() : config_("", CPDFConfigLocations{}) {
    context_.xref = &objs_;
    context_.fonts.xref = &objs_;
    context_.fonts.config = &config_;
    objs_.setStream(40, "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1]", "{ pop }");
  }

  CPDFObject dict(const std::string& entries) { return objs_.parse("<< " + entries + " >>"); }
  CPDFObject mesh(const std::string& entries, const std::string& data) {
    return objs_.stream(kMeshEntries + entries, data);
  }

  std::vector<Painted> paint(const CPDFObject& object, double scale = 1,
                             int64_t maxPolygons = kMaxShadingPolygons, int64_t* count = nullptr) {
    std::unique_ptr<CPDFShading> shading = CPDFShading::parse(object);
    EXPECT_TRUE(shading);
    std::vector<Painted> painted;
    if (!shading) {
      return painted;
    }
    CPDFShadingArea area{-50, -50, 250, 250, scale, maxPolygons};
    int64_t n = paintShading(*shading, area, [&](const CPDFColor& c, const double* xy, int points) {
      painted.push_back({c, std::vector<double>(xy, xy + 2 * points)});
    });
    EXPECT_EQ(n, static_cast<int64_t>(painted.size()));
    if (count) {
      *count = n;
    }
    return painted;
  }

  // Runs `content` through the interpreter on a 612 x 792 page.
  std::vector<std::string> run(const std::string& content, const std::string& resources,
                               int64_t workLimit = kMaxOperatorsPerPage) {
    CPDFInterpreter interp(context_, device_, 1, objs_.parse(resources), 72, {0, 0, 612, 792},
                           false, {}, 0);
    interp.setWorkLimit(workLimit);
    device_.lines.clear();
    interp.display(objs_.stream("", content), false);
    return device_.lines;
  }

  test::TextObjects objs_;
  CPDFConfig config_;
  CPDFContentContext context_;
  test::TraceDevice device_;
};

TEST_F(ShadingTest, ColoursAtPointsOfEveryType) {
  const std::string axial =
      std::string("/ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] ") + kLinearGray;
  const std::string radial =
      std::string("/ShadingType 3 /ColorSpace /DeviceGray /Coords [50 50 0 50 50 50] ") +
      kLinearGray;
  const std::string function =
      "/ShadingType 1 /ColorSpace /DeviceGray /Matrix [100 0 0 100 0 0] /Function 40 0 R";
  // A triangle from 0 at the left corners to 1 at (100, 0).
  const std::string triangle = bytes({0, 0, 0, 0, 0, 100, 0, 255, 0, 0, 100, 0});
  // Two rows of two vertices: 0 on the left, 1 on the right.
  const std::string lattice = bytes({0, 0, 0, 100, 0, 255, 0, 100, 0, 100, 100, 255});
  // A square patch from 0 on the left edge to 1 on the right one, and (flag 2) a second
  // patch sharing its right edge, back to 0 at x = 200.
  const std::string coons =
      bytes({0}) + kSquareBoundary + bytes({0, 0, 255, 255}) +
      bytes({2, 133, 0, 167, 0, 200, 0, 200, 33, 200, 67, 200, 100, 167, 100, 133, 100, 0, 0});
  const std::string tensor =
      bytes({0}) + kSquareBoundary + bytes({33, 33, 33, 67, 67, 67, 67, 33, 0, 0, 255, 255});
  const struct {
    const char* name;
    CPDFObject shading;
    double x, y;
    std::optional<double> expected;
  } cases[] = {
      {"axial along its axis", dict(axial), 25, 50, 0.25},
      {"axial before its start, not extended", dict(axial), -10, 50, std::nullopt},
      {"axial extended at the start", dict(axial + " /Extend [true true]"), -10, 50, 0},
      {"axial extended at the end", dict(axial + " /Extend [true true]"), 120, 50, 1},
      {"radial halfway out", dict(radial), 75, 50, 0.5},
      {"radial near the rim", dict(radial), 50, 10, 0.8},
      {"radial outside, not extended", dict(radial), 50, 110, std::nullopt},
      {"radial extended outwards", dict(radial + " /Extend [false true]"), 50, 110, 1},
      {"function-based under its matrix", dict(function), 30, 70, 0.3},
      {"function-based outside its domain", dict(function), 120, 50, std::nullopt},
      {"free-form triangle", mesh("/ShadingType 4", triangle), 50, 10, 0.5},
      {"free-form triangle, outside", mesh("/ShadingType 4", triangle), 60, 60, std::nullopt},
      {"free-form triangle through a function",
       mesh("/ShadingType 4 /Function << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>",
            triangle),
       75, 5, 0.25},
      {"lattice", mesh("/ShadingType 5 /VerticesPerRow 2", lattice), 80, 50, 0.8},
      {"Coons patch", mesh("/ShadingType 6", coons), 75, 50, 0.75},
      {"Coons patch sharing an edge", mesh("/ShadingType 6", coons), 150, 50, 0.5},
      {"tensor patch", mesh("/ShadingType 7", tensor), 25, 50, 0.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<double> found = valueAt(paint(c.shading), c.x, c.y);
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (c.expected) {
      // Bands and pieces are flat: within 1/256 plus a piece's width of the exact value.
      EXPECT_NEAR(*found, *c.expected, 0.03);
    }
  }
}

TEST_F(ShadingTest, BrokenShadingsParseToNothingWithTheReason) {
  const struct {
    CPDFObject shading;
    const char* report;
  } cases[] = {
      {dict("/ShadingType 8 /ColorSpace /DeviceGray"), "Unimplemented shading type 8"},
      {dict("/ShadingType 3 /ColorSpace /DeviceGray /Coords [0 0 -1 0 0 5] /Function 40 0 R"),
       "Negative radius in radial shading"},
      {dict("/ShadingType 4 /ColorSpace /DeviceGray"), "Mesh shading is not a stream"},
      {objs_.stream("/ShadingType 6 /ColorSpace /DeviceGray /BitsPerCoordinate 7 "
                    "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 1 0 1 0 1]",
                    ""),
       "Bad BitsPerCoordinate"},
      {mesh("/ShadingType 5 /VerticesPerRow 1", ""), "Bad VerticesPerRow in lattice shading"},
      {objs_.stream("/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 "
                    "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 1 0 1 0 1]",
                    ""),
       "Missing or invalid Decode array in mesh shading"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    ErrorLog log;
    EXPECT_FALSE(CPDFShading::parse(c.shading));
    EXPECT_EQ(log.countContaining(c.report), 1u);
  }
}

TEST_F(ShadingTest, MeshReadingStopsAtItsBounds) {
  // Ten triangles of three vertices of 4 bytes each (flag, x, y, grey).
  std::string data;
  for (int i = 0; i < 30; ++i) {
    data += bytes({0, i, i % 3 == 1 ? 10 : 0, 255});
  }
  std::string patches = bytes({0}) + kSquareBoundary + bytes({0, 0, 255, 255});
  patches += patches;
  const struct {
    const char* name;
    const char* type;
    const std::string& data;
    CPDFMeshBounds bounds;
    size_t triangles, patches;
    const char* report;
  } cases[] = {
      {"vertices at the bound", "4", data, {1000, 30, 10}, 10, 0, nullptr},
      {"vertices past the bound", "4", data, {1000, 29, 10}, 9, 0, "more than 29 vertices"},
      {"bytes at the bound", "4", data, {120, 1000, 10}, 10, 0, nullptr},
      {"bytes past the bound", "4", data, {119, 1000, 10}, 9, 0, "longer than 119 bytes"},
      {"patches at the bound", "6", patches, {1000, 1000, 2}, 0, 2, nullptr},
      {"patches past the bound", "6", patches, {1000, 1000, 1}, 0, 1, "more than 1 patches"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorLog log;
    CPDFObject stream = mesh(std::string("/ShadingType ") + c.type, c.data);
    CPDFShadingMesh out;
    ASSERT_TRUE(readShadingMesh(*stream.dictOrStreamDict(), *stream.getStream(), std::stoi(c.type),
                                1, c.bounds, out));
    EXPECT_EQ(out.triangles.size(), 3 * c.triangles);
    EXPECT_EQ(out.patches.size(), c.patches);
    EXPECT_EQ(log.countContaining(c.report ? c.report : "Mesh shading"), c.report ? 1u : 0u);
  }
}

TEST_F(ShadingTest, PiecesPerShadingAreBounded) {
  // At 100 device pixels per unit every piece is far larger than a pixel: each shading is
  // cut as finely as its bound allows.
  const std::string triangle = bytes({0, 0, 0, 0, 0, 100, 0, 255, 0, 0, 100, 0});
  const std::string patch = bytes({0}) + kSquareBoundary + bytes({0, 0, 255, 255});
  const std::string function =
      "/ShadingType 1 /ColorSpace /DeviceGray /Matrix [100 0 0 100 0 0] /Function 40 0 R";
  int64_t n = 0;
  paint(mesh("/ShadingType 4", triangle), 100, kMaxShadingPolygons, &n);
  EXPECT_EQ(n, int64_t{1} << (2 * kMaxTriangleDepth));
  paint(mesh("/ShadingType 6", patch), 100, kMaxShadingPolygons, &n);
  EXPECT_EQ(n, int64_t{kMaxPatchGrid} * kMaxPatchGrid);
  paint(dict(function), 100, kMaxShadingPolygons, &n);
  EXPECT_EQ(n, int64_t{kMaxFunctionGrid} * kMaxFunctionGrid);

  // Past the polygon bound the rest is dropped, reported once; meshes and grids choose a
  // coarser cut to fit under it instead.
  ErrorLog log;
  const std::string radial =
      std::string("/ShadingType 3 /ColorSpace /DeviceGray /Coords [50 50 0 50 50 50] ") +
      kLinearGray;
  paint(dict(radial), 1, 100, &n);
  EXPECT_EQ(n, 100);
  EXPECT_EQ(log.countContaining("more than 100 polygons"), 1u);
  paint(dict(radial), 1, 256, &n);
  EXPECT_EQ(n, 256);
  EXPECT_EQ(log.countContaining("more than 256 polygons"), 0u);
  paint(mesh("/ShadingType 4", triangle), 100, 100, &n);
  EXPECT_LE(n, 100);
  paint(dict(function), 100, 100, &n);
  EXPECT_LE(n, 100);
  EXPECT_EQ(log.countContaining("polygons"), 1u);
}

TEST_F(ShadingTest, ShadingPatternsFillStrokeAndColourText) {
  objs_.set(41, std::string("<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] ") +
                    kLinearGray + " >>");
  objs_.set(42, "<< /PatternType 2 /Shading 41 0 R >>");
  objs_.set(43, "<< /PatternType 2 /Shading 41 0 R /Matrix [1 0 0 1 200 0] >>");
  objs_.set(44,
            "<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 "
            "100 0] /Background [0.5] /BBox [0 0 40 40] /Function 40 0 R >> >>");
  objs_.set(45, "<< /PatternType 2 /Shading << /ShadingType 9 >> >>");
  objs_.set(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const std::string resources =
      "<< /Pattern << /P 42 0 R /Moved 43 0 R /Bg 44 0 R /Bad 45 0 R >> /Font << /F 5 0 R >> >>";
  auto count = [](const std::vector<std::string>& lines, const std::string& prefix) {
    size_t n = 0;
    for (const std::string& l : lines) {
      n += l.rfind(prefix, 0) == 0;
    }
    return n;
  };
  auto has = [](const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };

  // The path becomes the clip and the bands of the shading fill it.
  std::vector<std::string> lines = run("/Pattern cs /P scn 10 10 50 50 re f", resources);
  EXPECT_EQ(count(lines, "clip m 10 10 l 60 10 l 60 60 l 10 60"), 1u);
  EXPECT_GT(count(lines, "fill "), 10u);
  // The first band starts where the clip does, at a tenth of the axis.
  auto first = std::find_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("fillColor 0 ", 0) == 0; });
  ASSERT_NE(first, lines.end());
  EXPECT_NEAR(std::stod(first->substr(12)), 0.1, 0.01);

  // The pattern matrix moves the shading off the path: nothing to paint, as it has no Extend.
  lines = run("/Pattern cs /Moved scn 10 10 50 50 re f", resources);
  EXPECT_EQ(count(lines, "fill "), 0u);

  // The Background fills the clip first; the BBox clips the shading.
  lines = run("/Pattern cs /Bg scn 10 10 50 50 re f", resources);
  ASSERT_GT(count(lines, "fill "), 1u);
  EXPECT_EQ(count(lines, "clip m 0 0 l 40 0 l 40 40 l 0 40"), 1u);
  EXPECT_TRUE(has(lines, "fillColor 0 0.5"));

  // Strokes and text take the middle colour; the pattern is the colour again afterwards.
  lines =
      run("/Pattern CS /P SCN 0 0 m 10 10 l S /Pattern cs /P scn BT /F 12 Tf (A) Tj ET", resources);
  EXPECT_TRUE(has(lines, "strokeColor 0 0.5"));
  EXPECT_TRUE(has(lines, "fillColor 0 0.5"));
  EXPECT_TRUE(has(lines, "strokeColor 10"));
  EXPECT_TRUE(has(lines, "fillColor 10"));

  // A shading that does not parse paints nothing and says why.
  ErrorLog log;
  lines = run("/Pattern cs /Bad scn 10 10 50 50 re f", resources);
  EXPECT_EQ(count(lines, "fill "), 0u);
  EXPECT_EQ(log.count("Unimplemented shading type 9"), 1u);
}

TEST_F(ShadingTest, ReadingAMeshAgainAndAgainIsCountedAgainstThePage) {
  // A pattern whose mesh is 16,000 bytes long, read again by each of 200 fills: each read
  // costs 1,000 operators besides the painting, so a budget of 100,000 cuts the page after
  // some eighty fills.
  std::string data;
  for (int i = 0; i < 4000; ++i) {
    data += bytes({i % 3 == 0 ? 0 : 1, i % 200, (i * 7) % 200, i % 256});
  }
  objs_.setStream(46, std::string(kMeshEntries) + "/ShadingType 4", data);
  objs_.set(47, "<< /PatternType 2 /Shading 46 0 R >>");
  std::string content = "/Pattern cs /M scn ";
  for (int i = 0; i < 200; ++i) {
    content += "0 0 1 1 re f ";
  }
  ErrorLog log;
  size_t clips = 0;
  for (const std::string& line : run(content, "<< /Pattern << /M 47 0 R >> >>", 100'000)) {
    clips += line.rfind("clip m 0 0 l 1 0", 0) == 0;
  }
  EXPECT_GT(clips, 50u);
  EXPECT_LT(clips, 100u);
  EXPECT_EQ(log.countContaining("the rest of it is cut"), 1u);
}

}  // namespace
}  // namespace qv
