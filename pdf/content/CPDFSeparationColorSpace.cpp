/*
 * Parses Separation and DeviceN colour-space arrays and converts their tints by running the tint
 * function and passing its outputs to the alternate space. parse checks the array length and the
 * colorant name or names, then parses the alternate one level deeper and then the tint function;
 * any failure returns null. The three conversions share mapColor, so each costs one function
 * evaluation followed by the alternate space's own conversion.
 */
#include "pdf/content/CPDFSeparationColorSpace.h"

#include "pdf/core/ErrorReport.h"

namespace qv {

std::unique_ptr<CPDFColorSpace> CPDFSeparationColorSpace::parse(const CPDFArray& array, int depth,
                                                                bool deviceN,
                                                                CPDFColorContext* colors) {
  const char* kind = deviceN ? "DeviceN" : "Separation";
  // Separation needs exactly four elements; DeviceN takes four or five, and the fifth (attributes)
  // is accepted but not read.
  if (deviceN ? (array.count() != 4 && array.count() != 5) : array.count() != 4) {
    reportError(-1, "Bad %s color space", kind);
    return nullptr;
  }
  auto space = std::make_unique<CPDFSeparationColorSpace>();
  space->deviceN_ = deviceN;
  CPDFObject names = array.get(1);
  if (deviceN) {
    // This bound keeps componentCount, which is the number of names, within the size of a
    // CPDFColor.
    if (!names.isArray() || names.arrayCount() < 1 || names.arrayCount() > kMaxColorComponents) {
      reportError(-1, "Bad DeviceN color space (names)");
      return nullptr;
    }
    for (int i = 0; i < names.arrayCount(); ++i) {
      CPDFObject name = names.arrayGet(i);
      if (!name.isName()) {
        reportError(-1, "Bad DeviceN color space (names)");
        return nullptr;
      }
      space->names_.push_back(name.getName());
    }
  } else {
    if (!names.isName()) {
      reportError(-1, "Bad Separation color space (name)");
      return nullptr;
    }
    space->names_.push_back(names.getName());
  }
  // The alternate is a space inside this one, so it is parsed one nesting level deeper.
  space->alt_ = CPDFColorSpace::parse(array.get(2), depth + 1, colors);
  if (!space->alt_) {
    reportError(-1, "Bad %s color space (alternate color space)", kind);
    return nullptr;
  }
  space->func_ = CPDFFunction::parse(array.get(3));
  if (!space->func_) {
    return nullptr;
  }
  return space;
}

std::unique_ptr<CPDFColorSpace> CPDFSeparationColorSpace::copy() const {
  auto space = std::make_unique<CPDFSeparationColorSpace>();
  space->deviceN_ = deviceN_;
  space->names_ = names_;
  // Both alt_ and func_ are dereferenced here; parse sets both before it returns any space.
  space->alt_ = alt_->copy();
  space->func_ = func_->copy();
  return space;
}

void CPDFSeparationColorSpace::mapColor(const CPDFColor& color, CPDFColor& out) const {
  // The function reads as many inputs as it declares and writes as many outputs: both are
  // bounded by eight, the size of a colour.
  double in[CPDFFunction::kMaxInputs] = {};
  for (int i = 0; i < CPDFFunction::kMaxInputs && i < kMaxColorComponents; ++i) {
    in[i] = color[i];
  }
  double result[CPDFFunction::kMaxOutputs] = {};
  func_->transform(in, result);
  // Components past the function's output array stay 0; those within it take result, which is 0
  // wherever the function writes nothing.
  out.fill(0);
  for (int i = 0; i < kMaxColorComponents && i < CPDFFunction::kMaxOutputs; ++i) {
    out[i] = result[i];
  }
}

void CPDFSeparationColorSpace::toGray(const CPDFColor& color, double& gray) const {
  CPDFColor alt;
  mapColor(color, alt);
  alt_->toGray(alt, gray);
}

void CPDFSeparationColorSpace::toRGB(const CPDFColor& color, double& r, double& g,
                                     double& b) const {
  CPDFColor alt;
  mapColor(color, alt);
  alt_->toRGB(alt, r, g, b);
}

void CPDFSeparationColorSpace::toCMYK(const CPDFColor& color, double& c, double& m, double& y,
                                      double& k) const {
  CPDFColor alt;
  mapColor(color, alt);
  alt_->toCMYK(alt, c, m, y, k);
}

}  // namespace qv
