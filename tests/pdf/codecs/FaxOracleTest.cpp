// The fax decoder against libtiff: bilevel pictures (text-like strokes, a change at every
// pixel, runs past 2560 pixels, all black, odd widths) coded by tiffcp as Group 3 1-D,
// Group 3 2-D (K > 0), each with and without byte-aligned lines, and Group 4, with both
// values of EndOfBlock. The rows must equal the source pixels bit for bit.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "CodecTestUtil.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFields.h"

namespace qv::test {
namespace {

TEST(FaxOracle, TiffcpCodedRowsMatchTheSourceBitForBit) {
  ScratchDir dir("qv-fax-oracle");
  std::string script = (fixturesDir() / "pdf" / "codecs" / "fax_cases.py").string();
  ASSERT_EQ(runShell("/usr/bin/python3 '" + script + "' '" + dir.path().string() + "'"), 0)
      << "fax_cases.py failed: tiffcp (libtiff-tools) and Pillow (python3-pil) are needed";
  std::ifstream index(dir / "index.tsv");
  std::string line;
  int cases = 0;
  while (std::getline(index, line)) {
    std::vector<std::string> f = splitFields(line, '\t');
    ASSERT_EQ(f.size(), 7u) << line;
    FaxParams p;
    p.columns = std::atoi(f[1].c_str());
    p.rows = std::atoi(f[2].c_str());
    p.k = std::atoi(f[3].c_str());
    p.endOfLine = f[4] == "1";
    p.byteAlign = f[5] == "1";
    p.endOfBlock = f[6] == "1";
    std::string what = f[0] + (p.endOfBlock ? " EndOfBlock" : " Rows");
    FaxImage ours = decodeFax(bytesOf(readFile(dir / (f[0] + ".fax"))), p);
    Bytes ref = bytesOf(readFile(dir / (f[0] + ".ref")));
    ASSERT_TRUE(ours.started) << what;
    EXPECT_TRUE(ours.errors.empty()) << what << ": " << ours.errors.front();
    size_t rowBytes = (static_cast<size_t>(p.columns) + 7) / 8;
    ASSERT_EQ(ours.rows.size(), static_cast<size_t>(p.rows)) << what;
    for (size_t y = 0; y < ours.rows.size(); ++y) {
      Bytes expected(ref.begin() + static_cast<long>(y * rowBytes),
                     ref.begin() + static_cast<long>((y + 1) * rowBytes));
      ASSERT_EQ(ours.rows[y], expected) << what << " row " << y;
    }
    ++cases;
  }
  ASSERT_GT(cases, 0) << "no cases in the index";
}

}  // namespace
}  // namespace qv::test
