#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pdf/core/CharClass.h"
#include "pdf/core/NumberText.h"
#include "tests/support/CommaLocale.h"

namespace qv::test {
namespace {

TEST(CharClass, PdfByteClasses) {
  for (int c = 0; c < 256; ++c) {
    const bool white = c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
    const bool delimiter =
        std::string("()<>[]{}/%").find(static_cast<char>(c)) != std::string::npos && c != 0;
    EXPECT_EQ(isPdfWhite(c), white) << c;
    EXPECT_EQ(isPdfDelimiter(c), delimiter) << c;
    EXPECT_EQ(isPdfRegular(c), !white && !delimiter) << c;
    // A char reads as the same byte whatever its signedness.
    EXPECT_EQ(isPdfRegular(static_cast<char>(c)), isPdfRegular(c)) << c;
  }
  EXPECT_FALSE(isPdfWhite(-1) || isPdfDelimiter(-1) || isPdfRegular(-1));  // end of input
  EXPECT_FALSE(isPdfWhite(0x85) || isPdfWhite(0xA0));  // spaces of other encodings are not
}

// Numbers read the same under a locale that writes decimal commas.
TEST(NumberText, ReadsTheSameUnderACommaLocale) {
  CommaLocale comma;
  ASSERT_TRUE(comma.active()) << CommaLocale::missingMessage();
  struct Case {
    const char* text;
    std::optional<double> real;
    std::optional<long long> integer;
  } cases[] = {
      {"1.4", 1.4, 1},
      {"1.4 ", 1.4, 1},
      {"+2.5x", 2.5, 2},
      {"-.5", -0.5, std::nullopt},
      {"1,5", 1.0, 1},
      {"", std::nullopt, std::nullopt},
      {"+-1", std::nullopt, std::nullopt},
      {"nan", std::nullopt, std::nullopt},
      {"1e999", std::nullopt, 1},
      {"99999999999999999999", 1e20, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readLeadingReal(c.text), c.real) << c.text;
    EXPECT_EQ(readLeadingInteger(c.text), c.integer) << c.text;
  }
}

}  // namespace
}  // namespace qv::test
