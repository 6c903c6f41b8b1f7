#pragma once

// A space described by an ICC profile. Where the profile is usable and not the plain device
// space it stands for (a CMYK press profile, a calibrated RGB), colours convert to sRGB through
// Little CMS, as a colour-managed viewer shows them; otherwise (and for grey and CMYK asked
// of it) through the alternate space (given, or the device space with as many components).

#include <memory>

#include "pdf/content/CPDFColorSpace.h"
#include "pdf/content/IccTransform.h"
#include "pdf/core/CPDFArray.h"

namespace qv {

class CPDFColorContext;

class CPDFICCBasedColorSpace : public CPDFColorSpace {
 public:
  static std::unique_ptr<CPDFColorSpace> parse(const CPDFArray& array, int depth,
                                               CPDFColorContext* colors);
  std::unique_ptr<CPDFColorSpace> copy() const override;
  CPDFColorSpaceMode mode() const override { return CPDFColorSpaceMode::ICCBased; }
  void toGray(const CPDFColor& color, double& gray) const override;
  void toRGB(const CPDFColor& color, double& r, double& g, double& b) const override;
  void toCMYK(const CPDFColor& color, double& c, double& m, double& y, double& k) const override;
  int componentCount() const override { return n_; }
  void defaultRanges(double* low, double* range, int maxSample) const override;
  const CPDFColorSpace& alternate() const { return *alt_; }
  // The profile stream's reference ({-1, -1} when it was given directly).
  CPDFRef profileRef() const { return ref_; }
  // True when colours convert through the profile.
  bool colorManaged() const { return transform_ != nullptr; }

 private:
  int n_ = 0;
  std::unique_ptr<CPDFColorSpace> alt_;
  double low_[kMaxColorComponents]{};
  double high_[kMaxColorComponents]{};
  CPDFRef ref_{-1, -1};
  std::shared_ptr<const IccTransform> transform_;
};

}  // namespace qv
