#pragma once

// A palette: an index selects a row of a lookup table of base-space components (bytes, read
// as /255). Indices outside 0..hival are clamped to the nearest row.

#include <cstdint>
#include <vector>

#include "pdf/content/CPDFColorSpace.h"
#include "pdf/core/CPDFArray.h"

namespace qv {

class CPDFIndexedColorSpace : public CPDFColorSpace {
 public:
  // Palettes have at most 256 entries: a larger hival is lowered to this (reported), since
  // no image sample of 8 bits can reach further rows.
  static constexpr int kMaxHival = 255;

  static std::unique_ptr<CPDFColorSpace> parse(const CPDFArray& array, int depth,
                                               CPDFColorContext* colors);
  std::unique_ptr<CPDFColorSpace> copy() const override;
  CPDFColorSpaceMode mode() const override { return CPDFColorSpaceMode::Indexed; }
  void toGray(const CPDFColor& color, double& gray) const override;
  void toRGB(const CPDFColor& color, double& r, double& g, double& b) const override;
  void toCMYK(const CPDFColor& color, double& c, double& m, double& y, double& k) const override;
  int componentCount() const override { return 1; }
  void defaultRanges(double* low, double* range, int maxSample) const override;

  const CPDFColorSpace& base() const { return *base_; }
  int hival() const { return hival_; }
  // The base components of palette row `index` (clamped into 0..hival).
  void lookup(int index, CPDFColor& out) const;
  // The row of colour value `x` (⌊x + 0.5⌋, clamped).
  void mapColor(const CPDFColor& color, CPDFColor& out) const;

 private:
  std::unique_ptr<CPDFColorSpace> base_;
  int hival_ = 0;
  std::vector<uint8_t> table_;
};

}  // namespace qv
