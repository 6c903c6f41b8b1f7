/*
 * Converts PDF Lab colours to gray, RGB and CMYK for the content drawer. parse reads WhitePoint,
 * BlackPoint and Range from the dictionary, then derives per-channel scale factors from the white
 * point and obtains a colour transform. toRGB uses that transform when there is one; otherwise it
 * goes Lab to XYZ to linear RGB to a square-root gamma. toGray and toCMYK both start from toRGB.
 */
#include "pdf/content/CPDFLabColorSpace.h"

#include <cmath>

#include "pdf/content/CPDFColorContext.h"
#include "pdf/content/CPDFDeviceColorSpaces.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

namespace {

// XYZ to linear RGB.
constexpr double kM[3][3] = {{3.240449, -1.537136, -0.498531},
                             {-0.969265, 1.876011, 0.041556},
                             {0.055643, -0.204026, 1.057229}};

double labInverse(double v) {
  // Below the threshold 6/29 the cube is replaced by a line that meets it there: at v = 6/29 both
  // branches give 216/24389.
  if (v >= 6.0 / 29.0) {
    return v * v * v;
  }
  return (v - 4.0 / 29.0) * (108.0 / 841.0);
}

}  // namespace

std::unique_ptr<CPDFColorSpace> CPDFLabColorSpace::parse(const CPDFArray& array,
                                                         CPDFColorContext* colors) {
  CPDFObject dict = array.get(1);
  if (!dict.isDict()) {
    reportError(-1, "Bad Lab color space");
    return nullptr;
  }
  auto space = std::make_unique<CPDFLabColorSpace>();
  readNumbers(dict.dictLookup("WhitePoint"), space->white_.data(), 3);
  readNumbers(dict.dictLookup("BlackPoint"), space->black_.data(), 3);
  readNumbers(dict.dictLookup("Range"), space->range_.data(), 4);
  // The white point must be read before this step and before the transform is built, because both
  // depend on white_.
  space->computeFactors();
  // A null transform is possible; toRGB then falls back to the matrix path.
  space->transform_ =
      colors ? colors->labTransform(space->white_) : IccTransform::fromLab(space->white_);
  return space;
}

void CPDFLabColorSpace::computeFactors() {
  for (int i = 0; i < 3; ++i) {
    // d is the linear RGB that this white point maps to, so its inverse scales white to exactly 1.
    // For white (1,1,1), row 0 gives d = 1.204782 and k = 0.830.
    double d = kM[i][0] * white_[0] + kM[i][1] * white_[1] + kM[i][2] * white_[2];
    // A white point that zeroes a row would divide by zero; such a space converts that
    // channel to 0 instead of infinity.
    k_[i] = d != 0 ? 1 / d : 0;
  }
}

std::unique_ptr<CPDFColorSpace> CPDFLabColorSpace::copy() const {
  auto space = std::make_unique<CPDFLabColorSpace>();
  space->white_ = white_;
  space->black_ = black_;
  space->range_ = range_;
  space->k_ = k_;
  // The transform object is shared between copies, not duplicated.
  space->transform_ = transform_;
  return space;
}

void CPDFLabColorSpace::toRGB(const CPDFColor& color, double& r, double& g, double& b) const {
  if (transform_) {
    transform_->toRGB(color.data(), r, g, b);
    return;
  }
  // For example, L = 100 with a = b = 0 gives t = 1 and XYZ equal to the white point. Each channel
  // then scales to 1, and sqrt(1) is white.
  double t = (color[0] + 16) / 116;
  double x = labInverse(t + color[1] / 500) * white_[0];
  double y = labInverse(t) * white_[1];
  double z = labInverse(t - color[2] / 200) * white_[2];
  double out[3];
  for (int i = 0; i < 3; ++i) {
    out[i] = std::sqrt(clip01((kM[i][0] * x + kM[i][1] * y + kM[i][2] * z) * k_[i]));
  }
  r = out[0];
  g = out[1];
  b = out[2];
}

void CPDFLabColorSpace::toGray(const CPDFColor& color, double& gray) const {
  double r, g, b;
  toRGB(color, r, g, b);
  // These are Rec. 601 luma weights applied to the gamma-adjusted RGB.
  gray = clip01(0.299 * r + 0.587 * g + 0.114 * b);
}

void CPDFLabColorSpace::toCMYK(const CPDFColor& color, double& c, double& m, double& y,
                               double& k) const {
  double r, g, b;
  toRGB(color, r, g, b);
  rgbToCMYK(r, g, b, c, m, y, k);
}

void CPDFLabColorSpace::defaultRanges(double* low, double* range, int) const {
  low[0] = 0;
  range[0] = 100;
  // L always spans 0 to 100. With the default Range, a and b get low -100 and range 200.
  low[1] = range_[0];
  range[1] = range_[1] - range_[0];
  low[2] = range_[2];
  range[2] = range_[3] - range_[2];
}

}  // namespace qv
