// The interpreter alone: hand-made content streams run against the trace device, one row per
// behaviour, covering every row of the operator table.

#include "pdf/content/CPDFInterpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/config/CPDFConfig.h"
#include "pdf/content/ContentLimits.h"
#include "pdf/core/ErrorReport.h"
#include "tests/pdf/trace/TextObjects.h"
#include "tests/pdf/trace/TraceDevice.h"

namespace qv {
namespace {

using Lines = std::vector<std::string>;

// Widths 250 for codes 32..66, except A (65) 500 and B (66) 600.
std::string simpleFontDict() {
  // The list runs from code 32 up, so entry N is code 32 + N. At size 10 a width of 500 advances 5
  // units, as the ShowGlyphs row expects.
  std::string widths;
  for (int c = 32; c <= 66; ++c) {
    widths += c == 65 ? "500 " : c == 66 ? "600 " : "250 ";
  }
  return "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 66 "
         "/Widths [" +
         widths + "] >>";
}

class InterpreterTest : public ::testing::Test {
 protected:
  // The interpreter and the font code both look objects up through objs_, so each numbered object
  // set below can be reached by reference from resources_.
  InterpreterTest() : config_("", CPDFConfigLocations{}) {
    context_.xref = &objs_;
    context_.fonts.xref = &objs_;
    context_.fonts.config = &config_;
    objs_.set(5, simpleFontDict());
    // Fonts 6 and 15 are two-byte Identity fonts, horizontal and vertical. Font 6's default width
    // of 1000 gives the advance of 10 at size 10 in TwoByteSpaceGetsNoWordSpacing.
    objs_.set(6,
              "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /Identity-H "
              "/DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X "
              "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
              "/DW 1000 >>] >>");
    objs_.set(15,
              "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /Identity-V "
              "/DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X "
              "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
              ">>] >>");
    objs_.setStream(7,
                    "/Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
                    "/BitsPerComponent 8 /Mask [0 10 20 30 40 50]",
                    "abcdef");
    // Form 8's matrix scales by 2 and moves by 5, so its 10 by 10 box becomes 5..25 in the
    // FormXObject trace.
    objs_.setStream(8, "/Subtype /Form /BBox [0 0 10 10] /Matrix [2 0 0 2 5 5]", "0 0 5 5 re f");
    objs_.setStream(9, "/Subtype /Image /Width 3 /Height 2 /ImageMask true /Decode [1 0]", "ab");
    // /Fm2 in the page resources is form 11, whose own resources bind /Fm1 to form 10, and form 10
    // calls /Fm2 again. The trace shows two levels drawn, and the error row shows the repeat
    // refused.
    objs_.setStream(10, "/Subtype /Form /BBox [0 0 1 1]", "/Fm2 Do");
    objs_.setStream(11,
                    "/Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /Fm1 10 0 R >> >>",
                    "/Fm1 Do");
    objs_.setStream(12,
                    "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] "
                    "/XStep 10 /YStep 10 /Resources << >>",
                    "0 0 10 10 re f");
    objs_.set(13,
              "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] "
              "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0] /N 1 >> >>");
    // Object 20 is an XObject without /Subtype, used for the missing-subtype error.
    objs_.setStream(20, "/Type /XObject", "");
    // Form 14 leaves two saves open, with a cm after them.
    objs_.setStream(14, "/Subtype /Form /BBox [0 0 10 10]", "q q 1 0 0 1 50 50 cm");
    // /Bad names the font object and /GS2 a bare number, so each is found but has the wrong type.
    resources_ =
        "<< /Font << /F1 5 0 R /F2 6 0 R /V 15 0 R >> "
        "/XObject << /Im1 7 0 R /Fm1 8 0 R /Mk 9 0 R /Fm2 11 0 R /Self 10 0 R "
        "/Open 14 0 R /Bad 5 0 R /NoType 20 0 R >> "
        "/ColorSpace << /CS1 [/Indexed /DeviceRGB 1 <FF000000FF00>] /PCS [/Pattern /DeviceRGB] >> "
        "/Pattern << /P1 12 0 R >> /Shading << /Sh1 13 0 R >> "
        "/ExtGState << /GS1 << /ca 0.5 /CA 0.25 /LW 9 >> /GS2 5 >> >>";
  }

  // Runs `content` on a 612 x 792 page at 72 dpi (CTM identity) and returns what the device
  // heard after construction and before destruction.
  Lines run(const std::string& content) {
    // The flag and box before the last argument switch on a crop and give its box, as
    // ConstructionCropAndDestruction shows; here no crop is taken.
    CPDFInterpreter interp(context_, device_, 1, objs_.parse(resources_), 72, {0, 0, 612, 792},
                           false, {}, 0);
    // Clearing after construction drops the start-of-page report.
    device_.lines.clear();
    interp.display(objs_.stream("", content), false);
    // The copy is taken while interp is still alive, so whatever its destructor reports is left
    // out.
    Lines lines = device_.lines;
    return lines;
  }

  test::TextObjects objs_;
  CPDFConfig config_;
  CPDFContentContext context_;
  test::TraceDevice device_;
  std::string resources_;
};

// One behaviour per row: name becomes the test suffix, content is run through run(), and expected
// is the device trace, compared line for line.
struct Case {
  const char* name;
  const char* content;
  Lines expected;
};

// In these traces the number after fillColor or strokeColor is the colour space as the device
// prints it: gray 0, RGB 2, CMYK 4, the indexed CS1 7 and pattern 10. In TextState, Td 10 20 from
// 100 200 gives 110 220, and TD 5 6 gives 115 226 and sets leading to -6, so T* moves up 6 to 232.
// In ClipWithEndPath the W* bounds 10 10 5 5 come from the earlier clip 10..110 meeting the path
// 0..5, which leaves nothing.
const Case kCases[] = {
    // Graphics state.
    {"SaveRestore", "q Q", {"save", "restore"}},
    {"RestoreWithoutSave", "Q", {"restore"}},
    {"Concat", "2 0 0 2 10 20 cm", {"cm 2 0 0 2 10 20"}},
    {"LineParameters",
     "[3 1.5] 2 d 50 i 1 j 2 J 4 M 0.5 w /Perceptual ri",
     {"dash [3 1.5] 2", "flat 50", "join 1", "cap 2", "miter 4", "width 0.5"}},
    {"ExtGStateOpacities", "/GS1 gs", {"fillOpacity 0.5", "strokeOpacity 0.25"}},
    {"ExtGStateUnknownOrWrongType", "/Nope gs /GS2 gs", {}},
    // Colour.
    {"DeviceColors",
     "0.5 g 0.25 G 1 0 0 rg 0 1 0 RG 0 0 0 1 k 1 0 0 0 K",
     {"fillColor 0 0.5", "strokeColor 0 0.25", "fillColor 2 1 0 0", "strokeColor 2 0 1 0",
      "fillColor 4 0 0 0 1", "strokeColor 4 1 0 0 0"}},
    {"ColorSpaceByNameAndResource",
     "/DeviceRGB cs 0.1 0.2 0.3 sc /CS1 CS 1 SC /DeviceCMYK cs",
     {"fillColor 2 0 0 0", "fillColor 2 0.1 0.2 0.3", "strokeColor 7 0", "strokeColor 7 1",
      "fillColor 4 0 0 0 1"}},
    {"BadColorSpaceKeepsTheOld",
     "/DeviceRGB cs /Nonsense cs",
     {"fillColor 2 0 0 0", "fillColor 2 0 0 0"}},
    {"ColorN",
     "/DeviceRGB cs 0.5 0.5 0.5 scn /DeviceGray CS 0.7 SCN",
     {"fillColor 2 0 0 0", "fillColor 2 0.5 0.5 0.5", "strokeColor 0 0", "strokeColor 0 0.7"}},
    {"PatternColorN",
     "/PCS cs 1 0 0 /P1 scn /Pattern CS /P1 SCN /Missing scn",
     {"fillColor 10", "fillColor 10", "strokeColor 10"}},
    // Paths.
    {"LineAndCurves",
     "10 10 m 20 10 l 30 40 50 60 70 80 c 1 2 3 4 v 5 6 7 8 y S",
     {"stroke m 10 10 l 20 10 c 30 40 50 60 70 80 c 70 80 1 2 3 4 c 5 6 7 8 7 8"}},
    {"NoCurrentPoint", "1 2 l 1 2 3 4 5 6 c 1 2 3 4 v 1 2 3 4 y h S", {}},
    {"RectangleAndClose",
     "0 0 10 20 re f 5 5 m 9 5 l 9 9 l h s",
     {"fill m 0 0 l 10 0 l 10 20 l 0 20 l 0 0 h", "stroke m 5 5 l 9 5 l 9 9 l 5 5 h"}},
    {"FillsAndStrokes",
     "0 0 1 1 re F 0 0 1 1 re f* 0 0 1 1 re B 0 0 1 1 re B* 0 0 m 1 0 l b 0 0 m 1 0 l b*",
     {"fill m 0 0 l 1 0 l 1 1 l 0 1 l 0 0 h", "eofill m 0 0 l 1 0 l 1 1 l 0 1 l 0 0 h",
      "fill m 0 0 l 1 0 l 1 1 l 0 1 l 0 0 h", "stroke m 0 0 l 1 0 l 1 1 l 0 1 l 0 0 h",
      "eofill m 0 0 l 1 0 l 1 1 l 0 1 l 0 0 h", "stroke m 0 0 l 1 0 l 1 1 l 0 1 l 0 0 h",
      "fill m 0 0 l 1 0 l 0 0 h", "stroke m 0 0 l 1 0 l 0 0 h", "eofill m 0 0 l 1 0 l 0 0 h",
      "stroke m 0 0 l 1 0 l 0 0 h"}},
    {"ClipWithEndPath",
     "10 10 100 50 re W n 0 0 m 5 5 l W* S",
     {"clip m 10 10 l 110 10 l 110 60 l 10 60 l 10 10 h bounds 10 10 110 60", "stroke m 0 0 l 5 5",
      "eoclip m 0 0 l 5 5 bounds 10 10 5 5"}},
    // An empty path paints nothing and keeps a pending clip; a lone move only ends the path.
    {"EmptyPathKeepsPendingClip", "W S 0 0 m S 0 0 m 1 1 l n", {}},
    // Text.
    {"TextState",
     "BT 1 Tc 2 Tw 50 Tz 14 TL 3 Tr 4 Ts 1 0 0 1 100 200 Tm 10 20 Td 5 6 TD T* ET",
     {"textMatrix 1 0 0 1 0 0", "textPos 0 0", "charSpacing 1", "wordSpacing 2", "hscale 0.5",
      "render 3", "rise 4", "textMatrix 1 0 0 1 100 200", "textPos 100 200", "textPos 110 220",
      "textPos 115 226", "textPos 115 232"}},
    {"ShowGlyphs",
     "BT /F1 10 Tf 1 0 0 1 100 700 Tm (AB) Tj ET",
     {"textMatrix 1 0 0 1 0 0", "textPos 0 0", "textMatrix 1 0 0 1 100 700", "textPos 100 700",
      "font F1 10", "begin (AB)", "glyph 65 at 100 700 adv 5 0 raw 65",
      "glyph 66 at 105 700 adv 6 0 raw 66", "end"}},
    // Word spacing goes to one-byte code 32 only; character spacing to every character.
    {"SpacingAndRise",
     "BT /F1 10 Tf 1 Tc 3 Tw 2 Ts ( A) Tj ET",
     {"textMatrix 1 0 0 1 0 0", "textPos 0 0", "charSpacing 1", "wordSpacing 3", "rise 2",
      "font F1 10", "begin ( A)", "glyph 32 at 0 2 adv 6.5 0 raw 32",
      "glyph 65 at 6.5 2 adv 6 0 raw 65", "end"}},
    {"TwoByteSpaceGetsNoWordSpacing",
     "BT /F2 10 Tf 5 Tw <2041> Tj ET",
     {"textMatrix 1 0 0 1 0 0", "textPos 0 0", "wordSpacing 5", "font F2 10", "begin ( A)",
      "glyph 8257 at 0 0 adv 10 0 raw 16672", "end"}},
    {"ShowSpaceText",
     "BT /F1 10 Tf [(A) -500 (B)] TJ ET",
     {"textMatrix 1 0 0 1 0 0", "textPos 0 0", "font F1 10", "begin (A)",
      "glyph 65 at 0 0 adv 5 0 raw 65", "end", "adjust -500 to 10 0", "begin (B)",
      "glyph 66 at 10 0 adv 6 0 raw 66", "end"}},
    // A TJ number moves along the writing direction: scaled horizontally in horizontal
    // writing, down the y axis in vertical writing.
    {"ShowSpaceTextScaled",
     "BT /F1 10 Tf 50 Tz [-500 (A)] TJ ET",
     {"textMatrix 1 0 0 1 0 0", "textPos 0 0", "hscale 0.5", "adjust -500 to 2.5 0", "font F1 10",
      "begin (A)", "glyph 65 at 2.5 0 adv 2.5 0 raw 65", "end"}},
    {"ShowSpaceTextVertical",
     "BT /V 10 Tf [<2021> 500 <2022>] TJ ET",
     {"textMatrix 1 0 0 1 0 0", "textPos 0 0", "font V 10", "begin ( !)",
      "glyph 8225 at 0 0 adv 0 -10 raw 8480", "end", "adjust 500 to 0 -15", "begin ( \")",
      "glyph 8226 at 0 -15 adv 0 -10 raw 8736", "end"}},
    {"QuoteOperators",
     "BT /F1 10 Tf 12 TL (A) ' 1 2 (B) \" ET",
     {"textMatrix 1 0 0 1 0 0", "textPos 0 0", "textPos 0 -12", "font F1 10", "begin (A)",
      "glyph 65 at 0 -12 adv 5 0 raw 65", "end", "textPos 0 -24", "wordSpacing 1", "charSpacing 2",
      "begin (B)", "glyph 66 at 0 -24 adv 8 0 raw 66", "end"}},
    {"NoFontShowsNothing",
     "BT (A) Tj (A) ' 1 2 (A) \" [(A)] TJ /Nope 10 Tf (A) Tj ET",
     {"textMatrix 1 0 0 1 0 0", "textPos 0 0"}},
    {"GlyphProcedureOperatorsAreReported", "0 0 d0 0 0 0 0 1 1 d1", {}},
    // XObjects and images.
    {"ImageXObject", "/Im1 Do", {"image 2x1 space 2 bits 8 mask 0 10 20 30 40 50 ref 7"}},
    {"StencilMask", "/Mk Do", {"stencil 3x2 inverted ref 9"}},
    {"FormXObject",
     "/Fm1 Do",
     {"save", "cm 2 0 0 2 5 5", "clip m 0 0 l 10 0 l 10 10 l 0 10 l 0 0 h bounds 5 5 25 25",
      "fill m 0 0 l 5 0 l 5 5 l 0 5 l 0 0 h", "restore"}},
    {"UnknownAndWrongXObjects", "/Nope Do /Bad Do", {}},
    {"FormsThatDrawEachOther",
     "/Fm2 Do",
     {"save", "cm 1 0 0 1 0 0", "clip m 0 0 l 1 0 l 1 1 l 0 1 l 0 0 h bounds 0 0 1 1", "save",
      "cm 1 0 0 1 0 0", "clip m 0 0 l 1 0 l 1 1 l 0 1 l 0 0 h bounds 0 0 1 1", "restore",
      "restore"}},
    // A form's open saves are unwound when it ends.
    {"FormLeavesSavesOpen",
     "/Open Do 0 0 1 1 re f",
     {"save", "cm 1 0 0 1 0 0", "clip m 0 0 l 10 0 l 10 10 l 0 10 l 0 0 h bounds 0 0 10 10", "save",
      "save", "cm 1 0 0 1 50 50", "restore", "restore", "restore",
      "fill m 0 0 l 1 0 l 1 1 l 0 1 l 0 0 h"}},
    {"InlineImage",
     "BI /W 4 /H 2 /BPC 8 /CS /G ID\nabcdEIgh\nEI 0 0 1 1 re f",
     {"image 4x2 space 0 bits 8 inline", "fill m 0 0 l 1 0 l 1 1 l 0 1 l 0 0 h"}},
    {"InlineStencilWithFilter",
     "BI /IM true /W 8 /H 2 /F /AHx ID\nFF00>\nEI 0 g",
     {"stencil 8x2 inline", "fillColor 0 0"}},
    // Fax and JPEG data hold no end of their own: it ends at white space, "EI" and white space
    // ("EI" inside the data, or without white space around it, is data), and what follows runs.
    {"InlineFaxImageEndsAtItsDelimiter",
     "BI /IM true /W 8 /H 2 /F /CCF ID\n\x01xEIx \x02 EIy\x03\nEI 0 0 1 1 re f",
     {"stencil 8x2 inline", "fill m 0 0 l 1 0 l 1 1 l 0 1 l 0 0 h"}},
    {"InlineJpegImageEndsAtItsDelimiter",
     "BI /W 2 /H 2 /BPC 8 /CS /G /F /DCT ID\n\xFF\xD8\xFF\xD9\rEI\r0 0 1 1 re f",
     {"image 2x2 space 0 bits 8 inline", "fill m 0 0 l 1 0 l 1 1 l 0 1 l 0 0 h"}},
    {"StrayImageOperators", "ID EI", {}},
    // Shadings and patterns.
    {"AxialShadingOfOneColour",
     "0 0 100 50 re W n /Sh1 sh",
     {"clip m 0 0 l 100 0 l 100 50 l 0 50 l 0 0 h bounds 0 0 100 50", "save", "fillColor 0 0",
      "fill m 0 -1 l 0 51 l 100 51 l 100 -1 l 0 -1 h", "restore"}},
    {"TilingPatternFill",
     "0 0 20 10 re W n /Pattern cs /P1 scn 0 0 20 10 re f",
     {"clip m 0 0 l 20 0 l 20 10 l 0 10 l 0 0 h bounds 0 0 20 10", "fillColor 10", "save",
      "fillColor 0 0", "clip m 0 0 l 20 0 l 20 10 l 0 10 l 0 0 h bounds 0 0 20 10", "save",
      "cm 1 0 0 1 0 0", "clip m 0 0 l 10 0 l 10 10 l 0 10 l 0 0 h bounds 0 0 10 10",
      "fill m 0 0 l 10 0 l 10 10 l 0 10 l 0 0 h", "restore", "save", "cm 1 0 0 1 10 0",
      "clip m 0 0 l 10 0 l 10 10 l 0 10 l 0 0 h bounds 10 0 20 10",
      "fill m 0 0 l 10 0 l 10 10 l 0 10 l 0 0 h", "restore", "restore"}},
    // Marked content and compatibility sections.
    {"MarkedContentAndCompatibility",
     "/Tag BMC /Tag << /A 1 >> BDC /P MP /P /Props DP EMC EMC BX foo 1 bar EX EX",
     {}},
};

class InterpreterCases : public InterpreterTest, public ::testing::WithParamInterface<Case> {};

// In SpacingAndRise the space advances 250 / 1000 × 10 + 1 + 3 = 6.5 and A advances 5 + 1 = 6, and
// Ts raises both by 2.
TEST_P(InterpreterCases, Trace) {
  const Case& c = GetParam();
  // TJ numbers are thousandths of the font size, taken against the writing direction. A -500 after
  // A moves 5 + 5 = 10. With 50 Tz the -500 and A's advance both halve to 2.5. In vertical
  // writing, 500 moves down from -10 to -15.
  EXPECT_EQ(run(c.content), c.expected) << c.content;
}

// Case names become test names, so each must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Operators, InterpreterCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Joins every row's content, each padded with spaces, and checks that each operator name in the
// table appears somewhere as a whole token.
TEST_F(InterpreterTest, EveryOperatorOfTheTableIsExercised) {
  std::string all;
  for (const Case& c : kCases) {
    all += std::string(" ") + c.content + " ";
  }
  for (const auto& op : CPDFInterpreter::operatorTable()) {
    std::string name = op.name;
    // Each operator appears as a token of some row.
    bool found = false;
    // The search restarts one past each hit, so an early hit that is not a token does not hide a
    // later real one.
    for (size_t at = all.find(name); at != std::string::npos; at = all.find(name, at + 1)) {
      // A token may follow a space, newline, ')' or ']' and must be followed by a space, a newline
      // or the end. So 'f' inside 'f*' or 'ref' does not count.
      auto delim = [](char ch) { return ch == ' ' || ch == '\n' || ch == ')' || ch == ']'; };
      if ((at == 0 || delim(all[at - 1])) &&
          (at + name.size() >= all.size() || all[at + name.size()] == ' ' ||
           all[at + name.size()] == '\n')) {
        found = true;
        break;
      }
    }
    EXPECT_TRUE(found) << "no case runs '" << name << "'";
  }
}

TEST_F(InterpreterTest, TableIsSortedAndFound) {
  // findOperator must return the table entry itself for every name, and null for names not in it,
  // including the empty string and a control byte.
  auto table = CPDFInterpreter::operatorTable();
  for (const auto& op : table) {
    EXPECT_EQ(CPDFInterpreter::findOperator(op.name), &op) << op.name;
  }
  for (const char* missing : {"", "A", "BDD", "zz", "Tj2", "\x01"}) {
    EXPECT_EQ(CPDFInterpreter::findOperator(missing), nullptr) << missing;
  }
}

// Each row runs its content and expects its message exactly once. Nine operands before n overflow
// the operand stack, two numbers left at the end are reported as leftovers, and wrong types name
// the operand index and its kind.
TEST_F(InterpreterTest, OperandChecksAndMessages) {
  struct Row {
    const char* content;
    const char* message;
  };
  const Row rows[] = {
      {"1 2 3 4 5 6 7 cm", "Wrong number (7) of args to 'cm' operator"},
      {"1 2 3 4 5 SC", "Too many (5) args to 'SC' operator"},
      {"(x) w", "Arg #0 to 'w' operator is wrong type (string)"},
      {"1.5 j", "Arg #0 to 'j' operator is wrong type (real)"},
      {"1 2 3 4 5 6 7 8 9 n", "Too many args in content stream"},
      {"1 2", "Leftover args in content stream"},
      {"foo", "Unknown operator 'foo'"},
      {"0 0 d0", "Encountered 'd0' operator in content stream"},
      {"ID", "Internal: got 'ID' operator"},
      {"/X Do", "XObject 'X' is unknown"},
      {"/Bad Do", "XObject 'Bad' is wrong type"},
      {"/NoType Do", "XObject subtype is missing or wrong type"},
      {"/X Tf", "Wrong number (1) of args to 'Tf' operator"},
      {"/X 1 Tf", "Unknown font tag 'X'"},
      {"/X gs", "ExtGState 'X' is unknown"},
      {"/GS2 gs", "ExtGState 'GS2' is wrong type"},
      {"/X sh", "Unknown shading 'X'"},
      {"/Pattern cs /X scn", "Unknown pattern 'X'"},
      {"/X cs", "Bad color space (fill)"},
      {"/X CS", "Bad color space (stroke)"},
      {"1 1 l", "No current point in lineto"},
      {"h", "No current point in closepath"},
      {"BT (a) Tj", "No font in show"},
      {"BT /F1 1 Tf [/x] TJ", "Element of show/space array must be number or string"},
      {"BI /W 1 ID x EI", "Bad image parameters"},
      {"BI 1 /W 1 ID x EI", "Inline image dictionary key must be a name object"},
      {"BI /W 1", "End of file in inline image"},
      {"/Fm2 Do", "Form or pattern draws itself; not drawn again"},
  };
  for (const Row& row : rows) {
    // The log is made fresh for each row, so counts from earlier rows never add in.
    ErrorLog log;
    run(row.content);
    EXPECT_EQ(log.count(row.message), 1u) << row.content;
  }
}

TEST_F(InterpreterTest, NineOperandsRunWithEight) {
  ErrorLog log;
  // The ninth operand is dropped, and re then sees eight, which is the wrong count, so nothing is
  // drawn.
  EXPECT_EQ(run("1 2 3 4 5 6 7 8 9 re"), Lines{});
  EXPECT_EQ(log.count("Wrong number (8) of args to 're' operator"), 1u);
}

TEST_F(InterpreterTest, UnknownOperatorsInsideCompatibilitySectionsAreSilent) {
  ErrorLog log;
  // BX and EX nest: foo and bar lie inside, and baz is still inside the outer section after one
  // EX. qux follows the second EX and zap the unmatched third, so only those two are reported.
  run("BX foo BX bar EX baz EX qux EX zap");
  EXPECT_EQ(log.count("Unknown operator 'foo'"), 0u);
  EXPECT_EQ(log.count("Unknown operator 'bar'"), 0u);
  EXPECT_EQ(log.count("Unknown operator 'baz'"), 0u);
  EXPECT_EQ(log.count("Unknown operator 'qux'"), 1u);
  EXPECT_EQ(log.count("Unknown operator 'zap'"), 1u);
}

TEST_F(InterpreterTest, WholeStringPath) {
  // With glyphs off the device takes whole strings. The second string starts after ' AB': space
  // 2.5 + 1 + 2, A 5 + 1, B 6 + 1, a total of 18.5.
  device_.glyphs = false;
  EXPECT_EQ(run("BT /F1 10 Tf 1 Tc 2 Tw ( AB) Tj (A) Tj ET"),
            (Lines{"textMatrix 1 0 0 1 0 0", "textPos 0 0", "charSpacing 1", "wordSpacing 2",
                   "font F1 10", "string ( AB) at 0 0", "string (A) at 18.5 0"}));
}

TEST_F(InterpreterTest, FlushEvery200OperatorsAndAtTheEndOfTopLevelContent) {
  std::string content;
  // 201 n operators give one flush at the 200th, and a second at the end only when display is
  // called as top-level content.
  for (int i = 0; i < 200; ++i) {
    content += "n ";
  }
  for (bool topLevel : {false, true}) {
    CPDFInterpreter interp(context_, device_, 1, objs_.parse(resources_), 72, {0, 0, 612, 792},
                           false, {}, 0);
    device_.lines.clear();
    interp.display(objs_.stream("", content + "n"), topLevel);
    EXPECT_EQ(device_.lines, topLevel ? (Lines{"flush", "flush"}) : Lines{"flush"});
  }
}

TEST_F(InterpreterTest, ConstructionCropAndDestruction) {
  {
    // Device y grows downward, so the default matrix flips y at 792. The crop box 10 20 110 220
    // becomes a clip from y 792 − 220 = 572 to 792 − 20 = 772 in device space.
    device_.upsideDown = true;
    CPDFInterpreter interp(context_, device_, 3, objs_.parse(resources_), 72, {0, 0, 612, 792},
                           true, {10, 20, 110, 220}, 0);
    // The two saves the stream leaves open are restored before endPage.
    interp.display(objs_.stream("q q", "q q"), false);
  }
  // Construction reports the page, its default matrix and each default parameter before the crop
  // clip.
  EXPECT_EQ(device_.lines,
            (Lines{"beginPage 3", "defaultMatrix 1 0 0 -1 0 792", "refreshAll", "dash [] 0",
                   "flat 0", "join 0", "cap 0", "miter 10", "width 1", "fillColor 0 0",
                   "strokeColor 0 0", "font none 0",
                   "clip m 10 20 l 110 20 l 110 220 l 10 220 l 10 20 h bounds 10 572 110 772",
                   "save", "save", "restore", "restore", "endPage"}));
}

TEST_F(InterpreterTest, WeirdContentsRunNothing) {
  ErrorLog log;
  CPDFInterpreter interp(context_, device_, 1, objs_.parse(resources_), 72, {0, 0, 612, 792}, false,
                         {}, 0);
  device_.lines.clear();
  // Stream 20 replaces the fixture's object 20 here.
  objs_.setStream(20, "", "0 0 1 1 re f");
  // One element that is not a reference rejects the whole array, so stream 20 is not drawn either.
  // A bare string is rejected the same way.
  interp.display(objs_.parse("[20 0 R 5]"), false);
  interp.display(objs_.parse("(x)"), false);
  EXPECT_EQ(device_.lines, Lines{});
  EXPECT_EQ(log.count("Weird page contents"), 2u);
  objs_.setStream(21, "", "0 0 2 2 re f");
  // An array of stream references runs each stream in order.
  interp.display(objs_.parse("[20 0 R 21 0 R]"), false);
  EXPECT_EQ(device_.lines, (Lines{"fill m 0 0 l 1 0 l 1 1 l 0 1 l 0 0 h",
                                  "fill m 0 0 l 2 0 l 2 2 l 0 2 l 0 0 h"}));
}

TEST_F(InterpreterTest, MarkedContentStackLivesInTheDocumentContext) {
  // BDC with /Vertical true puts the stack into vertical text. The stack lives in context_, so it
  // outlasts each run's interpreter.
  run("/PointText << /Vertical true >> BDC /A BMC");
  ASSERT_EQ(context_.markedContent.size(), 2);
  EXPECT_TRUE(context_.markedContent.inVerticalText());
  // Still open on the next page; EMC closes the innermost.
  run("EMC");
  EXPECT_EQ(context_.markedContent.size(), 1);
  // EMC on an empty stack leaves the size at 0.
  run("EMC EMC EMC");
  EXPECT_EQ(context_.markedContent.size(), 0);
}

}  // namespace
}  // namespace qv
