#pragma once

// CIE L*a*b* with a white point: converted to sRGB through Little CMS, as a colour-managed
// viewer shows it; where no transform can be made, through CIE XYZ and a fixed sRGB-like
// matrix, then a square root as a rough gamma.

#include <array>
#include <memory>

#include "pdf/content/IccTransform.h"

#include "pdf/content/CPDFColorSpace.h"
#include "pdf/core/CPDFArray.h"

namespace qv {

class CPDFColorContext;

class CPDFLabColorSpace : public CPDFColorSpace {
 public:
  // Null (reported "Bad Lab color space") when element 1 is not a dictionary.
  static std::unique_ptr<CPDFColorSpace> parse(const CPDFArray& array, CPDFColorContext* colors);
  std::unique_ptr<CPDFColorSpace> copy() const override;
  CPDFColorSpaceMode mode() const override { return CPDFColorSpaceMode::Lab; }
  void toGray(const CPDFColor& color, double& gray) const override;
  void toRGB(const CPDFColor& color, double& r, double& g, double& b) const override;
  void toCMYK(const CPDFColor& color, double& c, double& m, double& y, double& k) const override;
  int componentCount() const override { return 3; }
  void defaultRanges(double* low, double* range, int maxSample) const override;

 private:
  void computeFactors();

  std::array<double, 3> white_{1, 1, 1};
  std::array<double, 3> black_{0, 0, 0};
  std::array<double, 4> range_{-100, 100, -100, 100};  // aMin, aMax, bMin, bMax
  std::array<double, 3> k_{1, 1, 1};
  std::shared_ptr<const IccTransform> transform_;
};

}  // namespace qv
