// Shaded areas of real files painted by the page-image painter, against MuPDF's rendering of
// the same page (mutool draw at 72 dpi, run here). Inside each file's shaded area the mean
// difference per colour channel must stay small and nearly every pixel MuPDF inks must be
// inked by us too.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "MupdfRaster.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

using test::inked;
using test::Raster;
using test::Rgb;

struct ShadedPage {
  const char* file;
  // The shaded area in page pixels (left, top, right, bottom); empty: the whole page.
  int left, top, right, bottom;
  const char* why;
};

// A pixel's colour differs by up to half a step of 256 inside a band and a few steps on its
// edges, where the two sides cut bands at other places, and both sides anti-alias outlines
// differently: the files measure 0.2 to 4.7 per channel. One wrong shading of the nine on
// the function-based page (its checkerboard painted black, a fault this test caught) adds
// some 7 to that page's mean, and a shading not painted or a patch flipped adds tens: 8 lets
// the first through only with nothing else wrong and catches the rest. Coverage measures
// 0.985 to 1; MuPDF's anti-aliased edges account for what is missing.
constexpr double kMaxMeanDifference = 8;
constexpr double kMinCoverage = 0.97;

const ShadedPage kPages[] = {
    {"graphics/pdfjs-function_based_shading.pdf", 0, 0, 0, 0, "nine function-based shadings"},
    {"graphics/pdfjs-issue7847_radial.pdf", 0, 0, 0, 0, "radial shadings with Extend"},
    {"graphics/pdfjs-gradientfill.pdf", 0, 0, 0, 0, "an axial shading pattern"},
    {"graphics/pdfjs-coons-allflags-withfunction.pdf", 0, 0, 0, 0, "Coons patches, every flag"},
    {"graphics/pdfjs-tensor-allflags-withfunction.pdf", 0, 0, 0, 0, "tensor patches, every flag"},
    // The page's text is HTML on our side, so only the filled rectangle is compared.
    {"graphics/pdfjs-ShowText-ShadingPattern.pdf", 52, 244, 538, 340, "a shading pattern fill"},
};

class ShadingOracle : public ::testing::TestWithParam<ShadedPage> {};

TEST_P(ShadingOracle, ShadedAreaMatchesMuPdf) {
  const ShadedPage& page = GetParam();
  const auto pdf = test::corpusDir() / page.file;
  ASSERT_TRUE(std::filesystem::exists(pdf)) << "corpus file missing: " << pdf;

  test::ScratchDir dir("qv-shading-oracle");
  std::string error;
  std::optional<Raster> ref = test::mupdfPage(pdf, 1, dir.path(), error);
  ASSERT_TRUE(ref) << error;
  std::optional<Raster> ours = test::ourPage(pdf, 1);
  ASSERT_TRUE(ours);

  const int width = std::min(ref->width, ours->width);
  const int height = std::min(ref->height, ours->height);
  ASSERT_LE(std::abs(ref->width - ours->width) + std::abs(ref->height - ours->height), 2);
  const int left = page.right > 0 ? page.left : 0;
  const int top = page.right > 0 ? page.top : 0;
  const int right = page.right > 0 ? std::min(page.right, width) : width;
  const int bottom = page.right > 0 ? std::min(page.bottom, height) : height;
  double difference = 0;
  int64_t refInk = 0, bothInk = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const Rgb& theirs = ref->at(x, y);
      if (!inked(theirs)) {
        continue;
      }
      const Rgb& mine = ours->at(x, y);
      ++refInk;
      bothInk += inked(mine);
      difference += (std::abs(mine.r - theirs.r) + std::abs(mine.g - theirs.g) +
                     std::abs(mine.b - theirs.b)) /
                    3.0;
    }
  }
  ASSERT_GT(refInk, 1000) << "MuPDF painted no shaded area on " << page.why;
  const double mean = difference / static_cast<double>(refInk);
  const double coverage = static_cast<double>(bothInk) / static_cast<double>(refInk);
  std::printf("%s: %lld shaded pixels, mean difference %.2f, coverage %.4f\n", page.file,
              static_cast<long long>(refInk), mean, coverage);
  EXPECT_LT(mean, kMaxMeanDifference) << page.why;
  EXPECT_GT(coverage, kMinCoverage) << page.why;
}

INSTANTIATE_TEST_SUITE_P(Corpus, ShadingOracle, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<ShadedPage>& info) {
                           std::string name = info.param.file;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) {
                               ch = '_';
                             }
                           }
                           return name;
                         });

}  // namespace
}  // namespace qv
