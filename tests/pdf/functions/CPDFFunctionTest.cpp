/*
 * Checks CPDFFunction::parse and transform for exponential, stitching, sampled and PostScript
 * calculator functions, and for the Identity name. FunctionEvalTest runs one-input cases built as
 * a dictionary or, when stream data is given, a stream, and checks a copy alike. FunctionFailTest
 * expects parse to refuse each bad object and log its message exactly once. Further tests pin
 * calculator integer semantics, locale-independent number reading, stack-error recovery, and the
 * size and nesting bounds from FunctionLimits. eval1 is the shared way to feed one input and read
 * one output.
 */
#include "pdf/functions/CPDFFunction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FunctionTestUtil.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/functions/CPDFStitchingFunction.h"
#include "pdf/functions/FunctionLimits.h"
#include "tests/support/CommaLocale.h"

namespace qv {
namespace {

using test::makePdfStream;
using test::parsePdfObject;

// Unused inputs are zero, so a two-input function sees (x, 0). The zeroed outputs make any output
// the function skips read as 0; output must be below kMaxOutputs.
double eval1(const CPDFFunction& f, double x, int output = 0) {
  double in[CPDFFunction::kMaxInputs] = {x};
  double out[CPDFFunction::kMaxOutputs] = {};
  f.transform(in, out);
  return out[output];
}

// One evaluation case: a name for logs and test names, the dictionary entries, optional stream
// data, the input and the expected first output.
struct EvalCase {
  const char* name;
  std::string entries;  // dictionary entries
  std::string data;     // stream data, empty for a dictionary
  double x;
  double expected;
};

// Test logs name a case by its name rather than by its bytes.
void PrintTo(const EvalCase& c, std::ostream* os) {
  *os << c.name;
}

class FunctionEvalTest : public ::testing::TestWithParam<EvalCase> {};

TEST_P(FunctionEvalTest, MapsInput) {
  const EvalCase& c = GetParam();
  // Sampled and calculator functions need their data, so they become streams; the other kinds stay
  // plain dictionaries.
  CPDFObject obj =
      c.data.empty() ? parsePdfObject("<< " + c.entries + " >>") : makePdfStream(c.entries, c.data);
  std::unique_ptr<CPDFFunction> f = CPDFFunction::parse(obj);
  ASSERT_TRUE(f) << c.name;
  EXPECT_NEAR(eval1(*f, c.x), c.expected, 1e-9) << c.name;
  // A copy evaluates alike.
  EXPECT_NEAR(eval1(*f->copy(), c.x), c.expected, 1e-9) << c.name;
}

// The bound 0.5 splits [0,1] into two pieces, and Encode maps each piece onto [0,1] for its
// subfunction. For example, 0.75 encodes to 0.5 in the second piece, giving 10 + 10 × 0.5 = 15,
// and 0.25 encodes to 0.5 in the first, giving 0.5.
const std::string kStitch =
    "/FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions ["
    "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>"
    "<< /FunctionType 2 /Domain [0 1] /C0 [10] /C1 [20] /N 1 >> ]";

// Worked values: 0.5² = 0.25; 7 clips to the domain end 1; C1 4 at 1 gives 4, clipped by Range to
// 2. The 4-bit bytes 0f 00 hold samples 0, 15, 0, and 0.75 lands at position 1.5, halfway from 15
// to 0, so the result is 7.5/15 = 0.5. In the 2-d case the second input is 0, so the result is
// halfway between samples 0 and 255. With short data, the last of four samples lies past the
// single byte and reads 0. In the stack ops case the stack runs 1 1 2 3, then 1 3 1 2 after roll,
// 1 3 2 1, 1 3 1, 1 3 1 3 1, 1 3 1, 1 3 1 1, and ends as 1 3 2. Trig works in degrees, so atan of
// −1 over 1 is 315, and −2.5 rounds to −3. Division by zero, a square root of a negative and ln 0
// all yield 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FunctionEvalTest,
    ::testing::Values(
        EvalCase{"exp square", "/FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 2", "", 0.5, 0.25},
        EvalCase{"exp defaults", "/FunctionType 2 /Domain [0 1] /N 1", "", 0.3, 0.3},
        EvalCase{"exp clips domain", "/FunctionType 2 /Domain [0 1] /N 1", "", 7, 1},
        EvalCase{"exp range", "/FunctionType 2 /Domain [0 1] /C1 [4] /N 1 /Range [0 2]", "", 1, 2},
        EvalCase{"stitch first", kStitch, "", 0.25, 0.5},
        EvalCase{"stitch bound goes right", kStitch, "", 0.5, 10},
        EvalCase{"stitch second", kStitch, "", 0.75, 15},
        EvalCase{"sampled 8 bit",
                 "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] "
                 "/BitsPerSample 8",
                 std::string("\x00\xff", 2), 0.25, 0.25},
        EvalCase{"sampled 4 bit",
                 "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [3] "
                 "/BitsPerSample 4",
                 std::string("\x0f\x00", 2), 0.75, 0.5},
        EvalCase{"sampled 16 bit decode",
                 "/FunctionType 0 /Domain [0 1] /Range [0 10] "
                 "/Size [2] /BitsPerSample 16 /Decode [0 10]",
                 std::string("\x00\x00\xff\xff", 4), 0.5, 5},
        EvalCase{"sampled 2-d",
                 "/FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /Size [2 2] "
                 "/BitsPerSample 8",
                 std::string("\x00\xff\xff\xff", 4), 0.5, 0.5},
        EvalCase{"sampled short data",
                 "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [4] "
                 "/BitsPerSample 8",
                 std::string("\xff", 1), 1, 0},
        EvalCase{"calc mul", "/FunctionType 4 /Domain [0 10] /Range [0 10]", "{ 2 mul }", 3, 6},
        EvalCase{"calc clipped", "/FunctionType 4 /Domain [0 10] /Range [0 10]", "{ 100 mul }", 3,
                 10},
        EvalCase{"calc ifelse", "/FunctionType 4 /Domain [0 1] /Range [0 9]",
                 "{ 0.5 gt { 1 } { 2 } ifelse }", 0.7, 1},
        EvalCase{"calc nested if", "/FunctionType 4 /Domain [0 1] /Range [0 9]",
                 "{ dup 0.5 lt { pop 3 0.1 0.2 lt { 1 add } if } if }", 0.2, 4},
        EvalCase{"calc or booleans then if", "/FunctionType 4 /Domain [0 1] /Range [0 99]",
                 "{ pop 5 true false or { 2 mul } if }", 0, 10},
        EvalCase{"calc stack ops", "/FunctionType 4 /Domain [0 9] /Range [-99 99]",
                 "{ 1 2 3 3 1 roll exch sub 2 copy pop pop 0 index add }", 1, 2},
        EvalCase{"calc trig", "/FunctionType 4 /Domain [0 360] /Range [-2 2]", "{ sin }", 90, 1},
        EvalCase{"calc atan", "/FunctionType 4 /Domain [-1 1] /Range [0 360]", "{ 1 atan }", -1,
                 315},
        EvalCase{"calc round", "/FunctionType 4 /Domain [-9 9] /Range [-9 9]", "{ round }", -2.5,
                 -3},
        EvalCase{"calc idiv by zero", "/FunctionType 4 /Domain [-9 9] /Range [-9 9]",
                 "{ cvi 0 idiv }", 5, 0},
        EvalCase{"calc sqrt negative", "/FunctionType 4 /Domain [-9 9] /Range [-9 9]", "{ sqrt }",
                 -4, 0},
        EvalCase{"calc ln zero", "/FunctionType 4 /Domain [-9 9] /Range [-9 9]", "{ ln }", 0, 0}),
    [](const auto& info) {
      // gtest accepts only letters, digits and underscores in parameter names, so every other
      // character becomes '_'; names must stay unique after this.
      std::string name = info.param.name;
      for (char& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch)))
          ch = '_';
      }
      return name;
    });

// The name Identity, not a dictionary, builds a function with eight inputs and eight outputs that
// passes values through unchanged.
TEST(CPDFFunctionTest, IdentityCopiesEightInputs) {
  std::unique_ptr<CPDFFunction> f = CPDFFunction::parse(CPDFObject::makeName("Identity"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->inputSize(), 8);
  EXPECT_EQ(f->outputSize(), 8);
  double in[8] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8};
  double out[8] = {};
  f->transform(in, out);
  EXPECT_EQ(std::vector<double>(out, out + 8), std::vector<double>(in, in + 8));
}

// −8 is taken as 32 bits, 0xFFFFFFF8, and shifted right without sign fill, giving 0x3FFFFFFE =
// 1073741822. idiv truncates toward zero (−7 / 2 = −3). 12 and 10 = 8, then or 1 = 9, then xor 3 =
// 10. 3 > 2 is true and 2 > 3 is false, so eq gives false and ifelse takes the second block.
TEST(CPDFFunctionTest, CalculatorIntegerOperators) {
  struct Case {
    const char* code;
    double expected;
  } cases[] = {
      {"{ pop -8 -2 bitshift }", 1073741822.0},
      {"{ pop 1 3 bitshift }", 8},
      {"{ pop 7 2 mod }", 1},
      {"{ pop -7 2 idiv }", -3},
      // Reals from floor or round are truncated: a checkerboard is "floor ... 2 mod".
      {"{ pop 3.0 2 mod }", 1},
      {"{ pop 7.9 2.0 idiv }", 3},
      {"{ pop 1000000 dup mul dup mul 2 mod }", 0},  // a real past 32 bits
      {"{ pop 2147483647 1 add }", 2147483648.0},    // overflow turns real
      {"{ pop 12 10 and 1 or 3 xor }", 10},
      {"{ pop 3 2 gt 2 3 gt eq { 1 } { 2 } ifelse }", 2},
      {"{ pop 2.7 cvi }", 2},
      {"{ pop -3 abs neg }", -3},
  };
  for (const Case& c : cases) {
    CPDFObject obj =
        makePdfStream("/FunctionType 4 /Domain [0 1] /Range [-3000000000.0 3000000000.0]", c.code);
    std::unique_ptr<CPDFFunction> f = CPDFFunction::parse(obj);
    ASSERT_TRUE(f) << c.code;
    EXPECT_DOUBLE_EQ(eval1(*f, 0), c.expected) << c.code;
  }
}

// Operands are read the same whatever the process locale: under one that writes decimal
// commas, strtod would read "0.5" as 0.
TEST(CPDFFunctionTest, CalculatorNumbersUnderACommaLocale) {
  test::CommaLocale comma;
  // The test cannot run without a comma locale installed and fails with the helper's message
  // rather than passing vacuously.
  ASSERT_TRUE(comma.active()) << test::CommaLocale::missingMessage();
  struct Case {
    const char* code;
    double expected;
  } cases[] = {
      {"{ pop 0.5 2.25 add }", 2.75},
      {"{ pop -.5 }", -0.5},
      {"{ pop 99999999999 }", 99999999999.0},  // past 32 bits: a real
      {"{ pop - }", 0},                        // a lone minus reads as 0, as before
  };
  for (const Case& c : cases) {
    ErrorLog log;
    CPDFObject obj = makePdfStream(
        "/FunctionType 4 /Domain [0 1] /Range [-100000000000.0 100000000000.0]", c.code);
    std::unique_ptr<CPDFFunction> f = CPDFFunction::parse(obj);
    ASSERT_TRUE(f) << c.code;
    EXPECT_DOUBLE_EQ(eval1(*f, 0), c.expected) << c.code;
  }
}

TEST(CPDFFunctionTest, CalculatorStackErrorsReportAndCarryOn) {
  // After pop, 101 pushes exceed the stack by one; evaluation goes on and the top still reads 1.
  std::string pushes = "{ pop";
  for (int i = 0; i < 101; ++i)
    pushes += " 1";
  pushes += " }";
  ErrorLog log;
  auto f = CPDFFunction::parse(makePdfStream("/FunctionType 4 /Domain [0 1] /Range [0 5]", pushes));
  ASSERT_TRUE(f);
  EXPECT_EQ(eval1(*f, 0), 1);
  EXPECT_EQ(log.count("Stack overflow in PostScript function"), 1u);  // 100 fit

  log.clear();
  f = CPDFFunction::parse(
      makePdfStream("/FunctionType 4 /Domain [0 1] /Range [0 5]", "{ pop pop add }"));
  ASSERT_TRUE(f);
  EXPECT_EQ(eval1(*f, 0.5), 0);
  EXPECT_GE(log.count("Stack underflow in PostScript function"), 2u);

  log.clear();
  f = CPDFFunction::parse(
      makePdfStream("/FunctionType 4 /Domain [0 1] /Range [0 5]", "{ true add }"));
  ASSERT_TRUE(f);
  EXPECT_EQ(eval1(*f, 0.5), 0.5);
  EXPECT_EQ(log.count("Type mismatch in PostScript function"), 1u);
}

// One refusal case: the object, as in EvalCase, and the exact message parse must log once.
struct FailCase {
  const char* name;
  std::string entries;
  std::string data;  // a stream when not empty
  const char* message;
};

// Test logs name a case by its name rather than by its bytes.
void PrintTo(const FailCase& c, std::ostream* os) {
  *os << c.name;
}

class FunctionFailTest : public ::testing::TestWithParam<FailCase> {};

TEST_P(FunctionFailTest, RefusedWithMessage) {
  const FailCase& c = GetParam();
  ErrorLog log;
  CPDFObject obj =
      c.data.empty() ? parsePdfObject("<< " + c.entries + " >>") : makePdfStream(c.entries, c.data);
  EXPECT_FALSE(CPDFFunction::parse(obj)) << c.name;
  // On failure, the first logged message is shown to explain a mismatch.
  EXPECT_EQ(log.count(c.message), 1u)
      << c.name << ": " << (log.empty() ? "" : log.entries()[0].message);
}

// Notable cases: nine inputs are 18 Domain values. Four sizes of 2e9 multiply past the sample
// bound. 7 is not an accepted BitsPerSample. One stitching subfunction has two outputs while the
// other has one. A single subfunction needs an empty Bounds, not [1].
INSTANTIATE_TEST_SUITE_P(
    Errors, FunctionFailTest,
    ::testing::Values(
        FailCase{"no type", "/Domain [0 1]", "", "Function type is missing or wrong type"},
        FailCase{"type 1", "/FunctionType 1 /Domain [0 1]", "", "Unimplemented function type (1)"},
        FailCase{"no domain", "/FunctionType 2 /N 1", "", "Function is missing domain"},
        FailCase{"nine inputs",
                 "/FunctionType 2 /N 1 /Domain [0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1]", "",
                 "Functions with more than 8 inputs are unsupported"},
        FailCase{"bad domain", "/FunctionType 2 /N 1 /Domain [0 /x]", "",
                 "Illegal value in function domain array"},
        FailCase{"bad range", "/FunctionType 2 /N 1 /Domain [0 1] /Range [0 (a)]", "",
                 "Illegal value in function range array"},
        FailCase{"exp two inputs", "/FunctionType 2 /N 1 /Domain [0 1 0 1]", "",
                 "Exponential function with more than one input"},
        FailCase{"exp bad C1", "/FunctionType 2 /N 1 /Domain [0 1] /C1 [/a]", "",
                 "Illegal value in function C1 array"},
        FailCase{"exp no N", "/FunctionType 2 /Domain [0 1]", "",
                 "Function has missing or invalid N"},
        FailCase{"sampled no range", "/FunctionType 0 /Domain [0 1] /Size [2] /BitsPerSample 8",
                 "ab", "Type 0 function is missing range"},
        FailCase{"sampled dict",
                 "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] "
                 "/BitsPerSample 8",
                 "", "Type 0 function isn't a stream"},
        FailCase{"sampled size count",
                 "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2 2] "
                 "/BitsPerSample 8",
                 "ab", "Function has missing or invalid size array"},
        FailCase{"sampled size real",
                 "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2.5] "
                 "/BitsPerSample 8",
                 "ab", "Illegal value in function size array"},
        FailCase{"sampled size overflow",
                 "/FunctionType 0 /Domain [0 1 0 1 0 1 0 1] /Range [0 1] "
                 "/Size [2000000000 2000000000 2000000000 2000000000] /BitsPerSample 8",
                 "ab", "Sampled function has too many samples"},
        FailCase{"sampled bits 7",
                 "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] "
                 "/BitsPerSample 7",
                 "ab", "Function has missing or invalid BitsPerSample"},
        FailCase{"sampled bad encode",
                 "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] "
                 "/BitsPerSample 8 /Encode [0 /a]",
                 "ab", "Illegal value in function encode array"},
        FailCase{"stitch no functions", "/FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1]",
                 "", "Missing 'Functions' entry in stitching function"},
        FailCase{"stitch incompatible",
                 "/FunctionType 3 /Domain [0 1] /Bounds [0.5] "
                 "/Encode [0 1 0 1] /Functions [ << /FunctionType 2 /Domain [0 1] /N 1 >> "
                 "<< /FunctionType 2 /Domain [0 1] /C0 [0 0] /C1 [1 1] /N 1 >> ]",
                 "", "Incompatible subfunctions in stitching function"},
        FailCase{"stitch bounds",
                 "/FunctionType 3 /Domain [0 1] /Encode [0 1] "
                 "/Functions [ << /FunctionType 2 /Domain [0 1] /N 1 >> ] /Bounds [1]",
                 "", "Missing or invalid 'Bounds' entry in stitching function"},
        FailCase{"stitch encode",
                 "/FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 /a] "
                 "/Functions [ << /FunctionType 2 /Domain [0 1] /N 1 >> ]",
                 "", "Invalid type in 'Encode' array in stitching function"},
        FailCase{"calc no brace", "/FunctionType 4 /Domain [0 1] /Range [0 1]", "2 mul",
                 "Expected '{' at start of PostScript function"},
        FailCase{"calc unknown op", "/FunctionType 4 /Domain [0 1] /Range [0 1]", "{ 2 foo }",
                 "Unknown operator 'foo' in PostScript function"},
        FailCase{"calc if two blocks", "/FunctionType 4 /Domain [0 1] /Range [0 1]",
                 "{ true { 1 } { 2 } if }",
                 "Got 'if' operator with two blocks in PostScript function"},
        FailCase{"calc ifelse one block", "/FunctionType 4 /Domain [0 1] /Range [0 1]",
                 "{ true { 1 } ifelse }",
                 "Got 'ifelse' operator with one blocks in PostScript function"},
        FailCase{"calc no if", "/FunctionType 4 /Domain [0 1] /Range [0 1]", "{ true { 1 } add }",
                 "Expected if/ifelse operator in PostScript function"},
        FailCase{"calc unterminated", "/FunctionType 4 /Domain [0 1] /Range [0 1]", "{ 1 add",
                 "Unexpected end of PostScript function stream"},
        FailCase{"calc no range", "/FunctionType 4 /Domain [0 1]", "{ }",
                 "Type 4 function is missing range"}),
    [](const auto& info) {
      // Same sanitizing as for the evaluation suite.
      std::string name = info.param.name;
      for (char& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch)))
          ch = '_';
      }
      return name;
    });

TEST(CPDFFunctionTest, NotAFunctionObject) {
  ErrorLog log;
  // Only dictionaries and streams parse; each wrong kind logs the message once.
  EXPECT_FALSE(CPDFFunction::parse(CPDFObject::makeName("Other")));
  EXPECT_FALSE(CPDFFunction::parse(CPDFObject::makeInt(3)));
  EXPECT_EQ(log.count("Expected function dictionary or stream"), 2u);
}

// Each size bound just past its value, with a report, and a function within it that builds.
TEST(CPDFFunctionTest, SizeBoundsOfFunctions) {
  const std::string leaf = "<< /FunctionType 2 /Domain [0 1] /N 1 >> ";
  // Builds a stitching function of parts identical leaves with parts − 1 evenly spaced bounds
  // i/parts and one 0 1 Encode pair per leaf.
  auto stitching = [&](int parts) {
    std::string bounds, encode, functions;
    for (int i = 0; i < parts; ++i) {
      if (i > 0) {
        bounds += std::to_string((i + 0.0) / parts) + " ";
      }
      encode += "0 1 ";
      functions += leaf;
    }
    return "<< /FunctionType 3 /Domain [0 1] /Bounds [" + bounds + "] /Encode [" + encode +
           "] /Functions [" + functions + "] >>";
  };
  // Always 16 bytes of 0x80, enough for the 4 × 2 case to build.
  auto sampled = [](int width, int height) {
    return makePdfStream("/FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /BitsPerSample 8 /Size [" +
                             std::to_string(width) + " " + std::to_string(height) + "]",
                         std::string(16, '\x80'));
  };
  auto calculator = [](const std::string& code) {
    return makePdfStream("/FunctionType 4 /Domain [0 1] /Range [0 1]", code);
  };
  std::string longCode = "{ pop ";
  // kMaxCalculatorCodeEntries + 1 pushes plus pop go past the code-entry bound.
  for (size_t i = 0; i <= kMaxCalculatorCodeEntries; ++i) {
    longCode += "1 ";
  }
  // The padding pushes the closing brace past the source-byte bound, so parsing meets the end of
  // the stream first.
  const std::string bigSource =
      "{ pop 1" + std::string(kMaxCalculatorSourceBytes, ' ') + "}";  // the brace cut off

  struct Case {
    const char* name;
    CPDFObject object;
    const char* report;  // null: the function builds
  };
  Case cases[] = {
      {"subfunctions within", parsePdfObject(stitching(100)), nullptr},
      {"subfunctions past", parsePdfObject(stitching(kMaxFunctionNodes + 1)),
       "Functions nested too deeply or too many subfunctions"},
      {"samples within", sampled(4, 2), nullptr},
      {"samples past", sampled(static_cast<int>(kMaxFunctionSamples / 2), 3),
       "Sampled function has too many samples"},
      {"calculator code past", calculator(longCode + "}"), "PostScript function is too long"},
      {"calculator source past", calculator(bigSource),
       "Unexpected end of PostScript function stream"},
  };
  for (const Case& c : cases) {
    ErrorLog log;
    // A case builds exactly when no report is expected, and each expected report appears once.
    const bool built = CPDFFunction::parse(c.object) != nullptr;
    EXPECT_EQ(built, c.report == nullptr) << c.name;
    if (c.report != nullptr) {
      EXPECT_EQ(log.count(c.report), 1u) << c.name;
    }
  }
}

TEST(CPDFFunctionTest, BoundsOnHostileFunctions) {
  // Calculator blocks nested deeper than the bound.
  std::string deep = "{ ";
  // kMaxCalculatorBlockDepth + 1 nested if blocks, one level too deep.
  for (int i = 0; i < kMaxCalculatorBlockDepth + 1; ++i)
    deep += "true { ";
  for (int i = 0; i < kMaxCalculatorBlockDepth + 1; ++i)
    deep += "} if ";
  deep += "}";
  EXPECT_FALSE(
      CPDFFunction::parse(makePdfStream("/FunctionType 4 /Domain [0 1] /Range [0 1]", deep)));

  // Stitching nested beyond the depth bound.
  std::string leaf = "<< /FunctionType 2 /Domain [0 1] /N 1 >>";
  std::string nested = leaf;
  // Each wrap adds one stitching level around the leaf; kMaxFunctionDepth + 1 levels must be
  // refused.
  for (int i = 0; i < kMaxFunctionDepth + 1; ++i) {
    nested =
        "<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions [" + nested + "] >>";
  }
  EXPECT_FALSE(CPDFFunction::parse(parsePdfObject(nested)));
  std::string shallow = leaf;
  for (int i = 0; i < 4; ++i) {
    shallow =
        "<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions [" + shallow + "] >>";
  }
  auto f = CPDFFunction::parse(parsePdfObject(shallow));
  ASSERT_TRUE(f);
  // With no bounds and Encode [0 1], each level passes its input straight to the leaf, whose
  // default C0 0, C1 1, N 1 returns x, so 0.4 comes back unchanged.
  EXPECT_NEAR(eval1(*f, 0.4), 0.4, 1e-12);
}

}  // namespace
}  // namespace qv
