#pragma once

// Turns an image's samples into colours: built from the image's bits per component, its
// Decode array and its colour space, it precomputes, for every possible sample value, the
// colour component it decodes to (or, for Indexed and Separation images, the base or
// alternate space's components). Owns its colour space. Immutable after construction.

#include <cstdint>
#include <memory>
#include <vector>

#include "pdf/content/CPDFColorSpace.h"

namespace qv {

class CPDFObject;

class CPDFImageColorMap {
 public:
  // `decode` is the image's Decode entry (null when absent). Check isOk(): a Decode array of
  // the wrong length or with a non-number, or bits outside 1..16, make the map invalid.
  CPDFImageColorMap(int bits, const CPDFObject& decode, std::unique_ptr<CPDFColorSpace> space);
  CPDFImageColorMap(const CPDFImageColorMap&) = delete;
  CPDFImageColorMap& operator=(const CPDFImageColorMap&) = delete;

  bool isOk() const { return ok_; }
  const CPDFColorSpace& colorSpace() const { return *space_; }
  int bits() const { return bits_; }
  // Samples per pixel (the image space's component count).
  int componentCount() const { return count_; }

  // `samples` holds componentCount() sample values of one pixel, each 0..2^bits − 1 (larger
  // values are clamped).
  void pixelToGray(const uint32_t* samples, double& gray) const;
  void pixelToRGB(const uint32_t* samples, double& r, double& g, double& b) const;
  void pixelToCMYK(const uint32_t* samples, double& c, double& m, double& y, double& k) const;
  // The pixel's colour in the space that converts it (the base or alternate space for
  // Indexed and Separation images, else the image's own).
  void pixelColor(const uint32_t* samples, CPDFColor& color) const;
  // The space pixelColor() answers in.
  const CPDFColorSpace& convertingSpace() const;

 private:
  std::unique_ptr<CPDFColorSpace> space_;
  // The Indexed base or Separation/DeviceN alternate, borrowed from space_.
  const CPDFColorSpace* rowSpace_ = nullptr;
  int bits_ = 0;
  int count_ = 0;
  int rowCount_ = 0;  // components per table row for Indexed and Separation maps
  uint32_t maxSample_ = 0;
  std::vector<double> table_;
  double decodeLow_[kMaxColorComponents]{};
  double decodeRange_[kMaxColorComponents]{};
  bool ok_ = false;
};

}  // namespace qv
