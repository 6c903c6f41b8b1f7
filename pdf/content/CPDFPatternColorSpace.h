#pragma once

// The Pattern space: colours come from a pattern, not from components. An uncoloured tiling
// pattern takes its colour in the optional underlying space.

#include "pdf/content/CPDFColorSpace.h"
#include "pdf/core/CPDFArray.h"

namespace qv {

class CPDFPatternColorSpace : public CPDFColorSpace {
 public:
  explicit CPDFPatternColorSpace(std::unique_ptr<CPDFColorSpace> under = nullptr)
      : under_(std::move(under)) {}
  // [/Pattern] or [/Pattern underlying].
  static std::unique_ptr<CPDFColorSpace> parse(const CPDFArray& array, int depth,
                                               CPDFColorContext* colors);
  std::unique_ptr<CPDFColorSpace> copy() const override;
  CPDFColorSpaceMode mode() const override { return CPDFColorSpaceMode::Pattern; }
  void toGray(const CPDFColor& color, double& gray) const override;
  void toRGB(const CPDFColor& color, double& r, double& g, double& b) const override;
  void toCMYK(const CPDFColor& color, double& c, double& m, double& y, double& k) const override;
  int componentCount() const override { return 0; }
  // Null when there is none.
  const CPDFColorSpace* underlying() const { return under_.get(); }

 private:
  std::unique_ptr<CPDFColorSpace> under_;
};

}  // namespace qv
