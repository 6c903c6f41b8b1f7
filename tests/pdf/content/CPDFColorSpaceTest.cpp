/*
 * Parses colour spaces with CPDFColorSpace::parse from objects built from text by TextObjects,
 * checking the mode, the component count and copy() for each kind, the message reported for each
 * refusal, and the bounds on nesting depth, colour components, Indexed hival and image-map bits.
 * Conversions to gray, RGB and CMYK are compared with worked values. CPDFImageColorMap is tested
 * on its own for Decode arrays, palette lookups and sample clamping.
 */
#include "pdf/content/CPDFColorSpace.h"

#include <gtest/gtest.h>

#include "pdf/content/CPDFImageColorMap.h"
#include "pdf/content/CPDFIndexedColorSpace.h"
#include "pdf/content/CPDFShading.h"
#include "pdf/content/ContentLimits.h"
#include "pdf/core/ErrorReport.h"
#include "tests/pdf/trace/TextObjects.h"

namespace qv {
namespace {

class ColorSpaceTest : public ::testing::Test {
 protected:
  // Returns null when the space is refused; the reason goes to any ErrorLog alive at the time.
  std::unique_ptr<CPDFColorSpace> parse(const std::string& text) {
    return CPDFColorSpace::parse(objs_.parse(text));
  }
  test::TextObjects objs_;
};

// setStream takes an object number, the dictionary body and the stream data; "N 0 R" then resolves
// to it. Streams 3 and 4 are ICC profiles whose /N gives the component count, so stream 4 counts 2
// despite its CMYK alternate. Stream 6 is the DeviceN tint function. Abbreviated names and a
// DeviceRGB array with an extra entry are accepted; Pattern has 0 components.
TEST_F(ColorSpaceTest, ParsesEveryKind) {
  objs_.setStream(3, "/N 3", "");
  objs_.setStream(4, "/N 2 /Alternate /DeviceCMYK /Range [0 1 0 1]", "");
  objs_.setStream(6, "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]", "{ pop pop 0 1 0 }");
  const struct {
    const char* text;
    CPDFColorSpaceMode mode;
    int components;
  } rows[] = {
      {"/DeviceGray", CPDFColorSpaceMode::DeviceGray, 1},
      {"/G", CPDFColorSpaceMode::DeviceGray, 1},
      {"/RGB", CPDFColorSpaceMode::DeviceRGB, 3},
      {"/CMYK", CPDFColorSpaceMode::DeviceCMYK, 4},
      {"[/DeviceRGB 5]", CPDFColorSpaceMode::DeviceRGB, 3},
      {"/Pattern", CPDFColorSpaceMode::Pattern, 0},
      {"[/CalGray << /WhitePoint [0.95 1 1.09] /Gamma 2.2 >>]", CPDFColorSpaceMode::CalGray, 1},
      {"[/CalRGB << /WhitePoint [0.95 1 1.09] /Matrix [1 0 0 0 1 0 0 0 1] >>]",
       CPDFColorSpaceMode::CalRGB, 3},
      {"[/Lab << /WhitePoint [0.95 1 1.09] /Range [-128 127 -128 127] >>]", CPDFColorSpaceMode::Lab,
       3},
      {"[/ICCBased 3 0 R]", CPDFColorSpaceMode::ICCBased, 3},
      {"[/ICCBased 4 0 R]", CPDFColorSpaceMode::ICCBased, 2},
      {"[/Indexed /DeviceRGB 1 <FF0000 00FF00>]", CPDFColorSpaceMode::Indexed, 1},
      {"[/I /G 2 (abcd)]", CPDFColorSpaceMode::Indexed, 1},
      {"[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
       "/C1 [0 1 0 0] /N 1 >>]",
       CPDFColorSpaceMode::Separation, 1},
      {"[/DeviceN [/A /B] /DeviceRGB 6 0 R << >>]", CPDFColorSpaceMode::DeviceN, 2},
      {"[/Pattern /DeviceRGB]", CPDFColorSpaceMode::Pattern, 0},
  };
  for (const auto& r : rows) {
    auto space = parse(r.text);
    ASSERT_NE(space, nullptr) << r.text;
    EXPECT_EQ(space->mode(), r.mode) << r.text;
    EXPECT_EQ(space->componentCount(), r.components) << r.text;
    EXPECT_EQ(space->copy()->mode(), r.mode) << r.text;
  }
}

// Stream 3 has /N 2 and no alternate, and stream 5 has /N 9, so both are refused for invalid N.
// The two-entry table <FF0000 00FF> holds 5 bytes where (1+1)*3 = 6 are needed.
TEST_F(ColorSpaceTest, RefusesBrokenSpaces) {
  objs_.setStream(3, "/N 2", "");
  objs_.setStream(5, "/N 9 /Alternate /DeviceRGB", "");
  const struct {
    const char* text;
    const char* message;
  } rows[] = {
      {"/Foo", "Bad color space 'Foo'"},
      {"12", "Bad color space - expected name or array"},
      {"[/Foo]", "Bad color space 'Foo'"},
      {"[/CalGray 5]", "Bad CalGray color space"},
      {"[/Lab]", "Bad Lab color space"},
      {"[/ICCBased 7]", "Bad ICCBased color space (stream)"},
      {"[/ICCBased 3 0 R]", "Bad ICCBased color space - invalid N"},
      {"[/ICCBased 5 0 R]", "Bad ICCBased color space - invalid N"},
      {"[/Indexed /DeviceRGB 1]", "Bad Indexed color space"},
      {"[/Indexed /Foo 1 <00>]", "Bad Indexed color space (base color space)"},
      {"[/Indexed /DeviceRGB /x <00>]", "Bad Indexed color space (hival)"},
      {"[/Indexed /DeviceRGB 1 <FF0000 00FF>]",
       "Bad Indexed color space (lookup table string too short)"},
      {"[/Indexed /DeviceRGB 1 5]", "Bad Indexed color space (lookup table)"},
      {"[/Separation 1 /DeviceRGB 2]", "Bad Separation color space (name)"},
      {"[/Separation /S /Foo 2]", "Bad Separation color space (alternate color space)"},
      {"[/DeviceN /A /DeviceRGB 2]", "Bad DeviceN color space (names)"},
      {"[/DeviceN [/A /B /C /D /E /F /G /H /I] /DeviceRGB 2]", "Bad DeviceN color space (names)"},
      {"[/Pattern /Foo]", "Bad Pattern color space (underlying color space)"},
      {"[/Pattern /A /B]", "Bad Pattern color space"},
  };
  for (const auto& r : rows) {
    ErrorLog log;
    EXPECT_EQ(parse(r.text), nullptr) << r.text;
    EXPECT_EQ(log.count(r.message), 1u) << r.text;
  }
}

TEST_F(ColorSpaceTest, NestingIsBounded) {
  // Pattern spaces wrapped around DeviceRGB, and Indexed spaces on Indexed bases: the space
  // innermost sits at the depth of the wrappers around it.
  for (const int levels : {kMaxColorSpaceDepth, kMaxColorSpaceDepth + 1, 20}) {
    SCOPED_TRACE(levels);
    std::string pattern = "/DeviceRGB";
    std::string indexed = "/DeviceGray";
    for (int i = 0; i < levels; ++i) {
      pattern = "[/Pattern " + pattern + "]";
      indexed = "[/Indexed " + indexed + " 0 <00>]";
    }
    for (const std::string& text : {pattern, indexed}) {
      ErrorLog log;
      // Here 8 levels are accepted and 9 or 20 are refused with one report each, for both Pattern
      // and Indexed wrapping.
      EXPECT_EQ(parse(text) != nullptr, levels <= kMaxColorSpaceDepth) << text;
      EXPECT_EQ(log.countContaining("nested more than 8 deep"),
                levels <= kMaxColorSpaceDepth ? 0u : 1u);
    }
  }
}

TEST_F(ColorSpaceTest, ComponentsAreBounded) {
  // Every way a file names a number of colour components, at kMaxColorComponents and one
  // past it.
  std::string names8, function8;
  // names8 and function8 hold kMaxColorComponents names and one function per name; function9 adds
  // one more function, which has no C0 or C1.
  for (int i = 0; i < kMaxColorComponents; ++i) {
    names8 += "/C" + std::to_string(i) + " ";
    function8 += "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> ";
  }
  const std::string function9 = function8 + "<< /FunctionType 2 /Domain [0 1] /N 1 >>";
  // Stream 5 takes eight inputs (16 Domain values) and pops five of them, leaving three values for
  // its three-entry Range, matching DeviceRGB.
  objs_.setStream(5,
                  "/FunctionType 4 /Domain [0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1] /Range [0 1 0 1 0 1]",
                  "{ pop pop pop pop pop }");
  const std::string tint = "5 0 R";
  // ICC profiles of more than four components need an alternate of as many.
  const std::string alternate = "/Alternate [/DeviceN [" + names8 + "] /DeviceRGB 5 0 R]";
  objs_.setStream(3, "/N 8 " + alternate, "");
  objs_.setStream(4, "/N 9 " + alternate, "");
  const struct {
    std::string text;
    const char* refusal;  // null: accepted
  } rows[] = {
      {"[/ICCBased 3 0 R]", nullptr},
      {"[/ICCBased 4 0 R]", "Bad ICCBased color space - invalid N"},
      {"[/DeviceN [" + names8 + "] /DeviceRGB " + tint + "]", nullptr},
      {"[/DeviceN [" + names8 + "/C8] /DeviceRGB " + tint + "]", "Bad DeviceN color space (names)"},
  };
  for (const auto& r : rows) {
    ErrorLog log;
    auto space = parse(r.text);
    EXPECT_EQ(space == nullptr, r.refusal != nullptr) << r.text;
    if (space) {
      // Every accepted row reaches exactly kMaxColorComponents components.
      EXPECT_EQ(space->componentCount(), kMaxColorComponents) << r.text;
    } else {
      EXPECT_EQ(log.count(r.refusal), 1u) << r.text;
    }
  }
  // A shading takes one function per component.
  for (const std::string& functions : {function8, function9}) {
    ErrorLog log;
    const bool within = functions == function8;
    CPDFObject dict =
        objs_.parse("<< /ShadingType 2 /ColorSpace [/DeviceN [" + names8 + "] /DeviceRGB " + tint +
                    "] /Coords [0 0 1 0] /Function [" + functions + "] >>");
    // With nine functions for eight components, the shading is refused, blamed on its Function
    // entry.
    EXPECT_EQ(CPDFShading::parse(dict) != nullptr, within);
    EXPECT_EQ(log.count("Bad Function in shading dictionary"), within ? 0u : 1u);
  }
}

TEST_F(ColorSpaceTest, IndexedHivalIsCut) {
  // A palette of 256 colours is the most an Indexed space has; a larger hival is lowered
  // with a report and its table read no further.
  for (const int hival :
       {CPDFIndexedColorSpace::kMaxHival, CPDFIndexedColorSpace::kMaxHival + 1, 1 << 30}) {
    SCOPED_TRACE(hival);
    // 256 zero bytes with the last one 0xff: only index 255 gives full gray.
    std::string table(256, '\0');
    table[255] = '\xff';
    objs_.setStream(3, "", table);
    ErrorLog log;
    auto space = parse("[/Indexed /DeviceGray " + std::to_string(hival) + " 3 0 R]");
    ASSERT_NE(space, nullptr);
    const auto& indexed = static_cast<const CPDFIndexedColorSpace&>(*space);
    EXPECT_EQ(indexed.hival(), CPDFIndexedColorSpace::kMaxHival);
    double gray = 0;
    // A colour value of hival is clamped to the lowered hival 255, so it reads the last byte:
    // 255/255 = 1.
    space->toGray({static_cast<double>(hival)}, gray);
    EXPECT_EQ(gray, 1);  // the last entry of the table
    EXPECT_EQ(log.countContaining("lowered to 255"),
              hival > CPDFIndexedColorSpace::kMaxHival ? 1u : 0u);
  }
}

TEST_F(ColorSpaceTest, ImageColorMapBitsAreBounded) {
  // The map samples 2^bits values of every component ahead: 16 bits is the deepest image the
  // format has, one more is refused before the table is built.
  for (const int bits : {1, kMaxImageColorMapBits}) {
    CPDFImageColorMap map(bits, CPDFObject::makeNull(),
                          parse("[/Indexed /DeviceRGB 1 <000000 FFFFFF>]"));
    EXPECT_TRUE(map.isOk()) << bits;
  }
  // 17, 31 and 32 bits are refused, whereas 1 and 16 are accepted above.
  for (const int bits : {kMaxImageColorMapBits + 1, 31, 32}) {
    CPDFImageColorMap map(bits, CPDFObject::makeNull(),
                          parse("[/Indexed /DeviceRGB 1 <000000 FFFFFF>]"));
    EXPECT_FALSE(map.isOk()) << bits;
  }
}

// Worked rows: RGB (1,0,0) gives gray 0.299, and CMYK (1,0,0,0) gives RGB (0,1,1) with gray
// 0.587+0.114 = 0.701. Gray 1.5 is clamped to 1. Index 7 is clamped to hival 1, the green row.
// Separation tint 1 yields CMYK (0,1,0,0), so RGB (1,0,1) with gray 0.413. Pattern gives black.
TEST_F(ColorSpaceTest, Conversions) {
  const struct {
    const char* space;
    CPDFColor color;
    double gray, r, g, b, c, m, y, k;
  } rows[] = {
      {"/DeviceGray", {0.25}, 0.25, 0.25, 0.25, 0.25, 0, 0, 0, 0.75},
      {"/DeviceGray", {1.5}, 1, 1, 1, 1, 0, 0, 0, 0},
      {"/DeviceRGB", {1, 0, 0}, 0.299, 1, 0, 0, 0, 1, 1, 0},
      {"/DeviceCMYK", {0, 0, 0, 1}, 0, 0, 0, 0, 0, 0, 0, 1},
      {"/DeviceCMYK", {1, 0, 0, 0}, 0.701, 0, 1, 1, 1, 0, 0, 0},
      {"[/Indexed /DeviceRGB 1 <FF0000 00FF00>]", {1}, 0.587, 0, 1, 0, 1, 0, 1, 0},
      {"[/Indexed /DeviceRGB 1 <FF0000 00FF00>]", {7}, 0.587, 0, 1, 0, 1, 0, 1, 0},
      {"/Pattern", {}, 0, 0, 0, 0, 0, 0, 0, 1},
      {"[/Lab << /WhitePoint [0.9505 1 1.089] >>]", {100, 0, 0}, 1, 1, 1, 1, 0, 0, 0, 0},
      {"[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
       "/C1 [0 1 0 0] /N 1 >>]",
       {1},
       0.413,
       1,
       0,
       1,
       0,
       1,
       0,
       0},
  };
  for (const auto& r : rows) {
    auto space = parse(r.space);
    ASSERT_NE(space, nullptr) << r.space;
    double gray, red, green, blue, c, m, y, k;
    space->toGray(r.color, gray);
    space->toRGB(r.color, red, green, blue);
    space->toCMYK(r.color, c, m, y, k);
    EXPECT_NEAR(gray, r.gray, 1e-3) << r.space;
    EXPECT_NEAR(red, r.r, 1e-3) << r.space;
    EXPECT_NEAR(green, r.g, 1e-3) << r.space;
    EXPECT_NEAR(blue, r.b, 1e-3) << r.space;
    EXPECT_NEAR(c, r.c, 1e-3) << r.space;
    EXPECT_NEAR(m, r.m, 1e-3) << r.space;
    EXPECT_NEAR(y, r.y, 1e-3) << r.space;
    EXPECT_NEAR(k, r.k, 1e-3) << r.space;
  }
}

TEST_F(ColorSpaceTest, IndexedLookupFromStreamAndLongString) {
  objs_.setStream(3, "", std::string("\x10\x20\x30\x40\x50\x60", 6));
  // Index 1 reads bytes 3 to 5 of the stream, so red is 0x40/255.
  auto space = parse("[/Indexed /DeviceRGB 1 3 0 R]");
  ASSERT_NE(space, nullptr);
  double r, g, b;
  space->toRGB({1}, r, g, b);
  EXPECT_NEAR(r, 0x40 / 255.0, 1e-9);
  // A lookup string longer than (hival+1)*3 is accepted; a stream that is too short is refused
  // with its own message.
  EXPECT_NE(parse("[/Indexed /DeviceRGB 1 <FF0000 00FF00 AABBCC>]"), nullptr);
  objs_.setStream(4, "", "short");
  ErrorLog log;
  EXPECT_EQ(parse("[/Indexed /DeviceRGB 1 4 0 R]"), nullptr);
  EXPECT_EQ(log.count("Bad Indexed color space (lookup table stream too short)"), 1u);
}

TEST_F(ColorSpaceTest, ImageColorMaps) {
  test::TextObjects objs;
  // Default decode of an 8-bit RGB image.
  CPDFImageColorMap rgb(8, CPDFObject::makeNull(), parse("/DeviceRGB"));
  ASSERT_TRUE(rgb.isOk());
  // Each 8-bit sample is divided by 255 under the default Decode.
  uint32_t px[3] = {255, 0, 128};
  double r, g, b;
  rgb.pixelToRGB(px, r, g, b);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g, 0);
  EXPECT_NEAR(b, 128 / 255.0, 1e-9);
  // An inverting Decode array on a 1-bit grey image.
  CPDFImageColorMap inv(1, objs.parse("[1 0]"), parse("/DeviceGray"));
  ASSERT_TRUE(inv.isOk());
  uint32_t zero = 0;
  double gray;
  inv.pixelToGray(&zero, gray);
  EXPECT_EQ(gray, 1);
  // A palette image: sample 1 is the second row.
  CPDFImageColorMap pal(8, CPDFObject::makeNull(),
                        parse("[/Indexed /DeviceRGB 1 <FF0000 00FF00>]"));
  ASSERT_TRUE(pal.isOk());
  uint32_t one = 1;
  pal.pixelToRGB(&one, r, g, b);
  EXPECT_EQ(g, 1);
  // A sample past hival reads the last palette row instead of running past the table.
  uint32_t big = 200;  // past hival: the last row
  pal.pixelToRGB(&big, r, g, b);
  EXPECT_EQ(g, 1);
  // Invalid maps: Decode of the wrong length, a non-number, bits out of range.
  EXPECT_FALSE(CPDFImageColorMap(8, objs.parse("[0 1 0 1]"), parse("/DeviceRGB")).isOk());
  EXPECT_FALSE(CPDFImageColorMap(8, objs.parse("[0 /x]"), parse("/DeviceGray")).isOk());
  EXPECT_FALSE(CPDFImageColorMap(0, CPDFObject::makeNull(), parse("/DeviceGray")).isOk());
  EXPECT_FALSE(CPDFImageColorMap(32, CPDFObject::makeNull(), parse("/DeviceGray")).isOk());
}

}  // namespace
}  // namespace qv
