/*
 * Parses the Pattern colour space, either bare or with one underlying colour space, and converts
 * any colour to black in each model.
 */
#include "pdf/content/CPDFPatternColorSpace.h"

#include "pdf/core/ErrorReport.h"

namespace qv {

std::unique_ptr<CPDFColorSpace> CPDFPatternColorSpace::parse(const CPDFArray& array, int depth,
                                                             CPDFColorContext* colors) {
  // Only [/Pattern] or [/Pattern base] are accepted; any other length is rejected and reported.
  if (array.count() != 1 && array.count() != 2) {
    reportError(-1, "Bad Pattern color space");
    return nullptr;
  }
  if (array.count() == 1) {
    return std::make_unique<CPDFPatternColorSpace>();
  }
  // depth grows by one, so the nested parse knows how deep it is.
  auto under = CPDFColorSpace::parse(array.get(1), depth + 1, colors);
  if (!under) {
    reportError(-1, "Bad Pattern color space (underlying color space)");
    return nullptr;
  }
  return std::make_unique<CPDFPatternColorSpace>(std::move(under));
}

std::unique_ptr<CPDFColorSpace> CPDFPatternColorSpace::copy() const {
  // A bare space copies with no underlying space.
  return std::make_unique<CPDFPatternColorSpace>(under_ ? under_->copy() : nullptr);
}

void CPDFPatternColorSpace::toGray(const CPDFColor&, double& gray) const {
  gray = 0;
}

void CPDFPatternColorSpace::toRGB(const CPDFColor&, double& r, double& g, double& b) const {
  r = g = b = 0;
}

void CPDFPatternColorSpace::toCMYK(const CPDFColor&, double& c, double& m, double& y,
                                   double& k) const {
  // Zero cyan, magenta and yellow with full black is black, matching gray 0 and RGB (0, 0, 0).
  c = m = y = 0;
  k = 1;
}

}  // namespace qv
