// The JPEG decoder against djpeg (and Pillow for CMYK) on images made by cjpeg and Pillow in
// every shape that matters: grey, RGB, CMYK with and without the Adobe marker, each common
// sampling, odd sizes, restart intervals, progressive, one scan per component, 1 x 1 and
// 16384 wide. The reference uses libjpeg's accurate integer IDCT and replicated chroma.
//
// Both IDCTs are exact to rounding, so a decoded plane lies within 1 of the reference:
// that is the bound for grey, CMYK and RGB stored as such. The YCbCr to RGB transform
// multiplies a difference of 1 in Cr by 1.402 and in Cb by 1.772 and adds the one of Y,
// so converted samples may differ by up to 3 (1 + 1.772, rounded); the mean difference
// stays far below 1.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "CodecTestUtil.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFields.h"

namespace qv::test {
namespace {

TEST(JpegOracle, EverySampleWithinRoundingOfTheReference) {
  ScratchDir dir("qv-jpeg-oracle");
  std::string script = (fixturesDir() / "pdf" / "codecs" / "jpeg_cases.py").string();
  ASSERT_EQ(runShell("/usr/bin/python3 '" + script + "' '" + dir.path().string() + "'"), 0)
      << "jpeg_cases.py failed: cjpeg, djpeg and Pillow (python3-pil) are needed";
  std::ifstream index(dir / "index.tsv");
  std::string line;
  int cases = 0;
  int worst = 0;
  size_t offByOne = 0;
  size_t samples = 0;
  while (std::getline(index, line)) {
    std::vector<std::string> f = splitFields(line, '\t');
    ASSERT_EQ(f.size(), 6u) << line;
    const int tolerance = f[5] == "ycc" ? 3 : 1;
    const std::string& name = f[0];
    JpegImage ours = decodeJpeg(bytesOf(readFile(dir / (name + ".jpg"))));
    Bytes ref = bytesOf(readFile(dir / (name + ".ref")));
    ASSERT_TRUE(ours.started) << name;
    EXPECT_EQ(ours.width, std::atoi(f[1].c_str())) << name;
    EXPECT_EQ(ours.height, std::atoi(f[2].c_str())) << name;
    EXPECT_EQ(ours.components, std::atoi(f[3].c_str())) << name;
    EXPECT_TRUE(ours.errors.empty()) << name << ": " << ours.errors.front();
    ASSERT_EQ(ours.samples.size(), ref.size()) << name;
    int caseWorst = 0;
    size_t sum = 0;
    size_t firstBad = ref.size();
    for (size_t i = 0; i < ref.size(); ++i) {
      int d = std::abs(int(ours.samples[i]) - int(ref[i]));
      if (d > caseWorst) {
        caseWorst = d;
      }
      sum += static_cast<size_t>(d);
      if (d > tolerance && firstBad == ref.size()) {
        firstBad = i;
      }
      offByOne += d == 1;
    }
    samples += ref.size();
    EXPECT_LE(caseWorst, tolerance) << name << " (" << f[4] << "): first sample off by more than "
                                    << tolerance << " at " << firstBad;
    EXPECT_LT(double(sum) / double(ref.size()), 0.5) << name;
    worst = std::max(worst, caseWorst);
    ++cases;
  }
  ASSERT_GT(cases, 0) << "no cases in the index";
  std::printf("JPEG oracle: %d images, %zu samples, %zu off by one, largest difference %d\n", cases,
              samples, offByOne, worst);
}

}  // namespace
}  // namespace qv::test
