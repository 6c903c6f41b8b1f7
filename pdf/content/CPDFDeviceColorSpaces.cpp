/*
 * Converts colours of the device grey, RGB and CMYK spaces to grey, RGB and CMYK, clipping each
 * result to 0..1, and reads the parameter dictionaries of the calibrated grey and RGB spaces. The
 * calibrated classes inherit the conversions of their device classes, so their parse and copy only
 * read or carry the stored parameters. readNumbers is the shared all-or-nothing reader those
 * parsers use.
 */
#include "pdf/content/CPDFDeviceColorSpaces.h"

#include "pdf/core/CPDFDict.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

// Works in two passes: every element is checked and staged in a local buffer before anything is
// written, so [1 2 /X] fails at index 2 and leaves `out` as it was.
bool readNumbers(const CPDFObject& array, double* out, int n) {
  if (!array.isArray() || array.arrayCount() != n) {
    return false;
  }
  double values[16];
  for (int i = 0; i < n; ++i) {
    CPDFObject v = array.arrayGet(i);
    if (!v.isNum()) {
      return false;
    }
    values[i] = v.getNum();
  }
  for (int i = 0; i < n; ++i) {
    out[i] = values[i];
  }
  return true;
}

std::unique_ptr<CPDFColorSpace> CPDFDeviceGrayColorSpace::copy() const {
  return std::make_unique<CPDFDeviceGrayColorSpace>();
}

void CPDFDeviceGrayColorSpace::toGray(const CPDFColor& color, double& gray) const {
  // Grey is already the answer; only clipping is needed, so 1.3 gives 1.
  gray = clip01(color[0]);
}

void CPDFDeviceGrayColorSpace::toRGB(const CPDFColor& color, double& r, double& g,
                                     double& b) const {
  r = g = b = clip01(color[0]);
}

void CPDFDeviceGrayColorSpace::toCMYK(const CPDFColor& color, double& c, double& m, double& y,
                                      double& k) const {
  c = m = y = 0;
  // Grey becomes pure black ink: grey 0.25 gives k = 0.75 and no coloured ink.
  k = clip01(1 - color[0]);
}

std::unique_ptr<CPDFColorSpace> CPDFCalGrayColorSpace::parse(const CPDFArray& array) {
  CPDFObject dict = array.get(1);
  if (!dict.isDict()) {
    reportError(-1, "Bad CalGray color space");
    return nullptr;
  }
  auto space = std::make_unique<CPDFCalGrayColorSpace>();
  // The results are ignored: a missing or malformed WhitePoint, BlackPoint or Gamma keeps the
  // member's default (white 1 1 1, black 0 0 0, gamma 1).
  readNumbers(dict.dictLookup("WhitePoint"), space->white_.data(), 3);
  readNumbers(dict.dictLookup("BlackPoint"), space->black_.data(), 3);
  CPDFObject gamma = dict.dictLookup("Gamma");
  if (gamma.isNum()) {
    space->gamma_ = gamma.getNum();
  }
  return space;
}

std::unique_ptr<CPDFColorSpace> CPDFCalGrayColorSpace::copy() const {
  auto space = std::make_unique<CPDFCalGrayColorSpace>();
  space->white_ = white_;
  space->black_ = black_;
  space->gamma_ = gamma_;
  return space;
}

std::unique_ptr<CPDFColorSpace> CPDFDeviceRGBColorSpace::copy() const {
  return std::make_unique<CPDFDeviceRGBColorSpace>();
}

void CPDFDeviceRGBColorSpace::toGray(const CPDFColor& color, double& gray) const {
  // Luma weights summing to 1, so pure red (1, 0, 0) gives 0.299 and white gives 1.
  gray = clip01(0.299 * color[0] + 0.587 * color[1] + 0.114 * color[2]);
}

void CPDFDeviceRGBColorSpace::toRGB(const CPDFColor& color, double& r, double& g, double& b) const {
  r = clip01(color[0]);
  g = clip01(color[1]);
  b = clip01(color[2]);
}

void CPDFDeviceRGBColorSpace::toCMYK(const CPDFColor& color, double& c, double& m, double& y,
                                     double& k) const {
  // Inputs are passed unclipped; rgbToCMYK does the whole conversion.
  rgbToCMYK(color[0], color[1], color[2], c, m, y, k);
}

std::unique_ptr<CPDFColorSpace> CPDFCalRGBColorSpace::parse(const CPDFArray& array) {
  CPDFObject dict = array.get(1);
  if (!dict.isDict()) {
    reportError(-1, "Bad CalRGB color space");
    return nullptr;
  }
  auto space = std::make_unique<CPDFCalRGBColorSpace>();
  readNumbers(dict.dictLookup("WhitePoint"), space->white_.data(), 3);
  readNumbers(dict.dictLookup("BlackPoint"), space->black_.data(), 3);
  readNumbers(dict.dictLookup("Gamma"), space->gamma_.data(), 3);
  readNumbers(dict.dictLookup("Matrix"), space->matrix_.data(), 9);
  return space;
}

std::unique_ptr<CPDFColorSpace> CPDFCalRGBColorSpace::copy() const {
  auto space = std::make_unique<CPDFCalRGBColorSpace>();
  space->white_ = white_;
  space->black_ = black_;
  space->gamma_ = gamma_;
  space->matrix_ = matrix_;
  return space;
}

std::unique_ptr<CPDFColorSpace> CPDFDeviceCMYKColorSpace::copy() const {
  return std::make_unique<CPDFDeviceCMYKColorSpace>();
}

void CPDFDeviceCMYKColorSpace::toGray(const CPDFColor& color, double& gray) const {
  // Black ink and the weighted coloured inks both darken: C = 1 alone gives 1 − 0.299 = 0.701; C =
  // 1 with K = 1 goes negative and clips to 0.
  gray = clip01(1 - color[3] - 0.299 * color[0] - 0.587 * color[1] - 0.114 * color[2]);
}

void CPDFDeviceCMYKColorSpace::toRGB(const CPDFColor& color, double& r, double& g,
                                     double& b) const {
  // Each channel loses its own ink plus black, so c = 0.6 with k = 0.5 gives 1 − 1.1, clipped to
  // 0.
  r = clip01(1 - (color[0] + color[3]));
  g = clip01(1 - (color[1] + color[3]));
  b = clip01(1 - (color[2] + color[3]));
}

void CPDFDeviceCMYKColorSpace::toCMYK(const CPDFColor& color, double& c, double& m, double& y,
                                      double& k) const {
  c = clip01(color[0]);
  m = clip01(color[1]);
  y = clip01(color[2]);
  k = clip01(color[3]);
}

}  // namespace qv
