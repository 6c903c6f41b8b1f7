// ICC-based and Lab colour through the profiles, against ImageMagick converting the same
// samples with the same profile to sRGB (run here). The profiles are made by Little CMS in
// the test: a linear-light RGB (not the sRGB it would be read as without its profile) and a
// CMYK press-like profile from a table.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "pdf/content/CPDFColorContext.h"
#include "pdf/content/CPDFColorSpace.h"
#include "pdf/content/CPDFICCBasedColorSpace.h"
#include "tests/pdf/trace/TextObjects.h"
#include "tests/support/OracleCache.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

std::string saved(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::string bytes(size, '\0');
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

std::string linearRgbProfile() {
  cmsCIExyY white = {0.3127, 0.3290, 1};
  cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  cmsToneCurve* curves[3] = {linear, linear, linear};
  std::string bytes = saved(cmsCreateRGBProfile(&white, &primaries, curves));
  cmsFreeToneCurve(linear);
  return bytes;
}

// An input profile whose table takes CMYK to Lab: inks darken and tint unevenly, so its
// colours are far from the naive device rule.
std::string cmykProfile() {
  cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(p, 2.1);  // a version 2 table (lut16) holds a bare CLUT
  cmsSetDeviceClass(p, cmsSigInputClass);
  cmsSetColorSpace(p, cmsSigCmykData);
  cmsSetPCS(p, cmsSigLabData);
  constexpr int kGrid = 5;
  std::vector<cmsUInt16Number> table;
  for (int c = 0; c < kGrid; ++c) {
    for (int m = 0; m < kGrid; ++m) {
      for (int y = 0; y < kGrid; ++y) {
        for (int k = 0; k < kGrid; ++k) {
          const double C = c / 4.0, M = m / 4.0, Y = y / 4.0, K = k / 4.0;
          cmsCIELab lab;
          lab.L = 95 * (1 - 0.8 * K) * (1 - 0.35 * C - 0.45 * M - 0.1 * Y);
          lab.a = 70 * M - 35 * C - 5 * Y;
          lab.b = 80 * Y - 50 * C - 10 * M;
          cmsUInt16Number enc[3];
          cmsFloat2LabEncoded(enc, &lab);
          table.insert(table.end(), enc, enc + 3);
        }
      }
    }
  }
  cmsPipeline* lut = cmsPipelineAlloc(nullptr, 4, 3);
  cmsPipelineInsertStage(lut, cmsAT_END,
                         cmsStageAllocCLut16bit(nullptr, kGrid, 4, 3, table.data()));
  cmsWriteTag(p, cmsSigAToB0Tag, lut);
  cmsPipelineFree(lut);
  cmsCIEXYZ d50 = *cmsD50_XYZ();
  cmsWriteTag(p, cmsSigMediaWhitePointTag, &d50);
  return saved(p);
}

// ImageMagick's sRGB for each sample tuple (values 0..255) through `profile`.
std::vector<int> imageMagickSrgb(const std::string& profile, const std::vector<int>& samples,
                                 int components, const test::ScratchDir& dir) {
  const auto in = dir / "in.raw";
  const auto out = dir / "out.raw";
  const auto icc = dir / "in.icc";
  const auto srgb = dir / "srgb.icc";
  test::writeFile(icc, profile);
  test::writeFile(srgb, saved(cmsCreate_sRGBProfile()));
  test::writeFile(in, std::string(samples.begin(), samples.end()));
  const std::string kind = components == 4 ? "cmyk" : "rgb";
  const std::string command =
      "convert -depth 8 -size " + std::to_string(samples.size() / components) + "x1 " + kind + ":" +
      test::shellQuote(in.string()) + " -profile " + test::shellQuote(icc.string()) +
      " -intent Perceptual -profile " + test::shellQuote(srgb.string()) +
      " -depth 8 rgb:" + test::shellQuote(out.string()) + " 2>&1";
  if (std::system(command.c_str()) != 0) {
    return {};
  }
  std::vector<int> rgb;
  for (unsigned char byte : test::readFile(out)) {
    rgb.push_back(byte);
  }
  return rgb;
}

class IccColor : public ::testing::Test {
 protected:
  // Each profile its own stream, so the document's kept transforms never stand in for it.
  std::unique_ptr<CPDFColorSpace> space(const std::string& profile, int n) {
    const std::string num = std::to_string(++streams_);
    objs_.setStream(streams_, "/N " + std::to_string(n), profile);
    return CPDFColorSpace::parse(objs_.parse("[/ICCBased " + num + " 0 R]"), 0, &colors_);
  }
  int streams_ = 10;
  test::TextObjects objs_;
  CPDFColorContext colors_;
};

TEST_F(IccColor, ProfileColoursMatchImageMagick) {
  test::ScratchDir dir("qv-icc-oracle");
  struct Case {
    const char* name;
    std::string profile;
    int n;
    std::vector<int> samples;
  } cases[] = {
      {"linear RGB", linearRgbProfile(), 3, {128, 128, 128, 255, 64, 0, 10, 200, 90}},
      {"CMYK table", cmykProfile(), 4, {0, 0, 0, 0, 255, 0, 0, 0, 0, 200, 50, 0, 30, 60, 90, 120}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CPDFColorSpace> cs = space(c.profile, c.n);
    ASSERT_NE(cs, nullptr) << c.name;
    EXPECT_TRUE(static_cast<const CPDFICCBasedColorSpace&>(*cs).colorManaged()) << c.name;
    const std::vector<int> ref = imageMagickSrgb(c.profile, c.samples, c.n, dir);
    ASSERT_EQ(ref.size(), c.samples.size() / c.n * 3)
        << "ImageMagick (convert) with its Little CMS delegate is needed";
    for (size_t px = 0; px < c.samples.size() / c.n; ++px) {
      CPDFColor color{};
      for (int i = 0; i < c.n; ++i) {
        color[i] = c.samples[px * c.n + i] / 255.0;
      }
      double rgb[3];
      cs->toRGB(color, rgb[0], rgb[1], rgb[2]);
      if (c.n == 4 && px == 0) {
        // Paper (no ink) is the one difference, and it is the oracle's: Little CMS maps the
        // profile's white onto the screen's white for perceptual rendering, as viewers show
        // paper, where ImageMagick turns that fix-up off and keeps the table's L* 95 grey.
        for (double v : rgb) {
          EXPECT_NEAR(v * 255, 255, 1);
        }
        continue;
      }
      for (int i = 0; i < 3; ++i) {
        // Eight-bit samples on ImageMagick's side, 16-bit through ours: a step of rounding.
        EXPECT_NEAR(rgb[i] * 255, ref[px * 3 + i], 2.0)
            << c.name << " pixel " << px << " channel " << i;
      }
    }
  }
}

TEST_F(IccColor, PlainDeviceProfilesAndBrokenOnesUseTheAlternate) {
  // sRGB itself converts as DeviceRGB does: no transform is made for it.
  std::unique_ptr<CPDFColorSpace> srgb = space(saved(cmsCreate_sRGBProfile()), 3);
  ASSERT_NE(srgb, nullptr);
  EXPECT_FALSE(static_cast<const CPDFICCBasedColorSpace&>(*srgb).colorManaged());
  // A profile of three components named as four, and bytes that are no profile.
  for (const auto& [profile, n] :
       {std::pair{linearRgbProfile(), 4}, std::pair{std::string("not a profile"), 3}}) {
    std::unique_ptr<CPDFColorSpace> cs = space(profile, n);
    ASSERT_NE(cs, nullptr);
    EXPECT_FALSE(static_cast<const CPDFICCBasedColorSpace&>(*cs).colorManaged());
    CPDFColor grey{0.5, 0.5, 0.5, 0};
    double r, g, b;
    cs->toRGB(grey, r, g, b);
    // DeviceCMYK of (0.5, 0.5, 0.5, 0) and DeviceRGB grey are both 0.5.
    EXPECT_NEAR(r, 0.5, 0.01);
  }
}

TEST_F(IccColor, ProfileSizeIsBounded) {
  // A real profile padded to the bound is read; one byte more and the alternate stands in.
  std::string profile = linearRgbProfile();
  profile.resize(kMaxIccProfileBytes, '\0');
  EXPECT_TRUE(static_cast<const CPDFICCBasedColorSpace&>(*space(profile, 3)).colorManaged());
  profile.push_back('\0');
  EXPECT_FALSE(static_cast<const CPDFICCBasedColorSpace&>(*space(profile, 3)).colorManaged());
}

TEST_F(IccColor, TransformsAreKeptPerDocumentUpToTheBound) {
  const std::string profile = linearRgbProfile();
  for (size_t i = 0; i < kMaxColorTransforms + 3; ++i) {
    objs_.setStream(static_cast<int>(1000 + i), "/N 3", profile);
    CPDFColorSpace::parse(objs_.parse("[/ICCBased " + std::to_string(1000 + i) + " 0 R]"), 0,
                          &colors_);
  }
  EXPECT_EQ(colors_.size(), kMaxColorTransforms);
  // The same profile stream again is the kept transform, not a new one.
  CPDFColorSpace::parse(objs_.parse("[/ICCBased 1000 0 R]"), 0, &colors_);
  EXPECT_EQ(colors_.size(), kMaxColorTransforms);
}

TEST_F(IccColor, LabThroughLittleCms) {
  std::unique_ptr<CPDFColorSpace> lab =
      CPDFColorSpace::parse(objs_.parse("[/Lab << /WhitePoint [0.9505 1 1.089] >>]"), 0, &colors_);
  ASSERT_NE(lab, nullptr);
  // L* 50 grey is sRGB 119 (18.4 % luminance); white stays white.
  CPDFColor grey{50, 0, 0};
  double r, g, b;
  lab->toRGB(grey, r, g, b);
  EXPECT_NEAR(r * 255, 119, 1.5);
  EXPECT_NEAR(g * 255, 119, 1.5);
  CPDFColor white{100, 0, 0};
  lab->toRGB(white, r, g, b);
  EXPECT_NEAR(b * 255, 255, 1.5);
}

}  // namespace
}  // namespace qv
