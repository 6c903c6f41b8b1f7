// The interpreter's bounds against hostile pages, each at its named limit.

#include "pdf/content/ContentLimits.h"

#include <gtest/gtest.h>

#include <string>

#include "pdf/config/CPDFConfig.h"
#include "pdf/content/CPDFInterpreter.h"
#include "pdf/content/CPDFPath.h"
#include "pdf/core/ErrorReport.h"
#include "tests/pdf/trace/TextObjects.h"
#include "tests/pdf/trace/TraceDevice.h"

namespace qv {
namespace {

class ContentLimitsTest : public ::testing::Test {
 protected:
  ContentLimitsTest() : config_("", CPDFConfigLocations{}) {
    context_.xref = &objs_;
    context_.fonts.xref = &objs_;
    context_.fonts.config = &config_;
  }

  // Runs `content` with `resources`; returns the number of device lines that start with
  // `prefix`.
  size_t run(const std::string& content, const std::string& resources, const char* prefix,
             int64_t workLimit = kMaxOperatorsPerPage) {
    {
      CPDFInterpreter interp(context_, device_, 1, objs_.parse(resources), 72, {0, 0, 612, 792},
                             false, {}, 0);
      interp.setWorkLimit(workLimit);
      device_.lines.clear();
      interp.display(objs_.stream("", content), false);
      if (!keepDestruction_) {
        heard_ = device_.lines;
      }
    }
    if (keepDestruction_) {
      heard_ = device_.lines;
    }
    size_t n = 0;
    for (const std::string& line : heard_) {
      n += line.rfind(prefix, 0) == 0;
    }
    return n;
  }

  static std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
      out += s;
    }
    return out;
  }

  test::TextObjects objs_;
  CPDFConfig config_;
  CPDFContentContext context_;
  test::TraceDevice device_;
  // What the device heard during display(), or until destruction with keepDestruction_.
  std::vector<std::string> heard_;
  bool keepDestruction_ = false;
};

TEST_F(ContentLimitsTest, SavesWithoutRestoreStopAtTheBound) {
  ErrorLog log;
  keepDestruction_ = true;
  // Past the bound "q" is refused; each refused "q" swallows one "Q", so the saves made
  // before it still pair with the right restores, and destruction unwinds the rest.
  EXPECT_EQ(run(repeat("q ", kMaxSaveDepth + 10), "<< >>", "save"),
            static_cast<size_t>(kMaxSaveDepth));
  EXPECT_EQ(log.countContaining("saved more than"), 1u);
  EXPECT_EQ(run(repeat("q ", kMaxSaveDepth + 10) + repeat("Q ", 10), "<< >>", "restore"),
            static_cast<size_t>(kMaxSaveDepth));
}

TEST_F(ContentLimitsTest, OperandsPastTheBoundAreDropped) {
  // The operator is given the first kMaxOperands operands; each one more is dropped with a
  // report, so a stream of numbers without an operator holds no more than that.
  for (const int extra : {0, 1, 100000}) {
    SCOPED_TRACE(extra);
    ErrorLog log;
    run(repeat("1 ", CPDFInterpreter::kMaxOperands + extra) + "re", "<< >>", "");
    EXPECT_EQ(log.count("Too many args in content stream"), static_cast<size_t>(extra));
    EXPECT_EQ(log.count("Wrong number (8) of args to 're' operator"), 1u);
  }
}

TEST_F(ContentLimitsTest, PathPointsAreBounded) {
  ErrorLog log;
  CPDFPath path;
  path.moveTo(0, 0);
  int64_t accepted = 0;
  for (int64_t i = 0; i < kMaxPathPoints + 10; ++i) {
    accepted += path.lineTo(1, 1);
  }
  EXPECT_EQ(path.pointCount(), kMaxPathPoints);
  EXPECT_EQ(accepted, kMaxPathPoints - 1);  // the move's point counts too
  EXPECT_EQ(log.countContaining("too many points"), 1u);
}

TEST_F(ContentLimitsTest, DashArrayIsCut) {
  ErrorLog log;
  run("[" + repeat("1 ", kMaxDashLength + 5) + "] 0 d", "<< >>", "dash");
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_EQ(heard_[0], "dash [" + repeat("1 ", kMaxDashLength - 1) + "1] 0");
  EXPECT_EQ(log.countContaining("Dash array has"), 1u);
}

TEST_F(ContentLimitsTest, InlineImageDeclaringTooMuchDataIsNotDrawn) {
  // 8192 rows of 8192 bytes are exactly kMaxInlineImageBytes, for a grey image and for a
  // mask; one row more is refused before any data is read, and the content after it runs
  // (an image within the bound takes the rest of this short stream as its data).
  const struct {
    std::string dict;
    const char* drawn;  // what the device hears when the image is within the bound
    bool within;
  } cases[] = {
      {"/W 8192 /H 8192 /BPC 8 /CS /G", "image", true},
      {"/W 8192 /H 8193 /BPC 8 /CS /G", "image", false},
      {"/W 65536 /H 8192 /IM true", "stencil", true},
      {"/W 65536 /H 8193 /IM true", "stencil", false},
      {"/W 100000 /H 100000 /BPC 8 /CS /RGB", "image", false},
  };
  static_assert(int64_t{8192} * 8192 == kMaxInlineImageBytes);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dict);
    ErrorLog log;
    EXPECT_EQ(run("BI " + c.dict + " ID\nxyzEI 0 0 1 1 re f", "<< >>", c.drawn),
              c.within ? 1u : 0u);
    EXPECT_EQ(log.countContaining("Inline image is larger than"), c.within ? 0u : 1u);
    if (!c.within) {
      EXPECT_EQ(heard_.back(), "fill m 0 0 l 1 0 l 1 1 l 0 1 l 0 0 h");
    }
  }
}

TEST_F(ContentLimitsTest, MarkedContentDepthIsBoundedAndStaysBalanced) {
  ErrorLog log;
  run(repeat("/A BMC ", kMaxMarkedContentDepth + 20), "<< >>", "");
  EXPECT_EQ(context_.markedContent.size(), kMaxMarkedContentDepth);
  EXPECT_EQ(context_.markedContent.overflow(), 20);
  run(repeat("EMC ", 21), "<< >>", "");
  EXPECT_EQ(context_.markedContent.size(), kMaxMarkedContentDepth - 1);
  EXPECT_EQ(log.countContaining("Marked content nested more than"), 1u);
}

TEST_F(ContentLimitsTest, FormNestingIsBounded) {
  // Forms 100..139, each drawing the next: only kMaxFormDepth are entered.
  for (int i = 0; i < 40; ++i) {
    objs_.setStream(100 + i,
                    "/Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /N " +
                        std::to_string(101 + i) + " 0 R >> >>",
                    "/N Do");
  }
  ErrorLog log;
  EXPECT_EQ(run("/N Do", "<< /XObject << /N 100 0 R >> >>", "save"),
            static_cast<size_t>(kMaxFormDepth));
  EXPECT_EQ(log.countContaining("nested more than"), 1u);
}

TEST_F(ContentLimitsTest, WorkPerPageCutsAFanOfForms) {
  // Each form draws the next one twice: 2^30 draws unless the work bound cuts them.
  for (int i = 0; i < 30; ++i) {
    objs_.setStream(200 + i,
                    "/Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /N " +
                        std::to_string(201 + i) + " 0 R >> >>",
                    "/N Do /N Do 0 0 1 1 re f");
  }
  ErrorLog log;
  const int64_t limit = 200'000;
  size_t fills = run("/N Do 0 0 1 1 re f", "<< /XObject << /N 200 0 R >> >>", "fill m", limit);
  EXPECT_LT(fills, static_cast<size_t>(limit / kFormCost));
  EXPECT_EQ(log.countContaining("the rest of it is cut"), 1u);
  EXPECT_GT(kMaxOperatorsPerPage, 10'000'000);  // far above a real page
}

TEST_F(ContentLimitsTest, PatternTilesAreBounded) {
  // Cells of 1 x 1 over a 400 x 250 fill are exactly kMaxPatternTiles, all painted; one row
  // of cells more, or a hostile step of 0.001, and the fill is refused before any cell.
  objs_.setStream(7,
                  "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1 "
                  "/Resources << >>",
                  "0 0 1 1 re f");
  objs_.setStream(8,
                  "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 0.001 "
                  "/YStep 0.001 /Resources << >>",
                  "0 0 1 1 re f");
  const struct {
    const char* fill;
    size_t cells;
  } cases[] = {
      {"/P7 scn 0 0 400 250 re f", static_cast<size_t>(kMaxPatternTiles)},
      {"/P7 scn 0 0 400 251 re f", 0},
      {"/P8 scn 0 0 500 500 re f", 0},
  };
  static_assert(400 * 250 == kMaxPatternTiles);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fill);
    ErrorLog log;
    EXPECT_EQ(run(std::string("/Pattern cs ") + c.fill, "<< /Pattern << /P7 7 0 R /P8 8 0 R >> >>",
                  "fill m 0 0 l 1 0 l"),
              c.cells);
    EXPECT_EQ(log.countContaining("more than 100000 tiles"), c.cells == 0 ? 1u : 0u);
  }
}

TEST_F(ContentLimitsTest, ShadingSamplingIsBounded) {
  // A colour that jumps everywhere (a sine of high frequency through a calculator function)
  // still gives at most kShadingSlots bands.
  objs_.setStream(8, "/FunctionType 4 /Domain [0 1] /Range [0 1]",
                  "{ 100000 mul sin 1 add 2 div }");
  const char* resources =
      "<< /Shading << /S << /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 600 0] "
      "/Function 8 0 R >> >> >>";
  size_t bands = run("/S sh", resources, "fill m");
  EXPECT_GT(bands, 100u);
  EXPECT_LE(bands, static_cast<size_t>(kShadingSlots));
}

TEST_F(ContentLimitsTest, Type3GlyphProceduresAreNeverRun) {
  // A glyph procedure that shows text in its own font would recurse if it were run; the
  // characters reach the device as glyphs and the procedure is never entered.
  objs_.setStream(30, "", "1000 0 d0 BT /F3 1 Tf (a) Tj ET 0 0 1 1 re f");
  objs_.set(31,
            "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [0.001 0 0 0.001 0 0] "
            "/CharProcs << /a 30 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97 "
            "/LastChar 97 /Widths [1000] /Resources << /Font << /F3 31 0 R >> >> >>");
  EXPECT_EQ(run("BT /F3 10 Tf (aa) Tj ET", "<< /Font << /F3 31 0 R >> >>", "glyph"), 2u);
  EXPECT_EQ(run("BT /F3 10 Tf (aa) Tj ET", "<< /Font << /F3 31 0 R >> >>", "fill m"), 0u);
}

}  // namespace
}  // namespace qv
