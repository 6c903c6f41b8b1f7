#pragma once

// A spot colourant (Separation, one tint) or a set of them (DeviceN, up to
// kMaxColorComponents tints): the tints go through the tint function and its outputs are
// converted by the alternate space.

#include <memory>
#include <string>
#include <vector>

#include "pdf/content/CPDFColorSpace.h"
#include "pdf/core/CPDFArray.h"
#include "pdf/functions/CPDFFunction.h"

namespace qv {

class CPDFSeparationColorSpace : public CPDFColorSpace {
 public:
  // [/Separation name alternate tintTransform] or [/DeviceN names alternate tintTransform
  // attributes?]; `deviceN` selects the form.
  static std::unique_ptr<CPDFColorSpace> parse(const CPDFArray& array, int depth, bool deviceN,
                                               CPDFColorContext* colors);
  std::unique_ptr<CPDFColorSpace> copy() const override;
  CPDFColorSpaceMode mode() const override {
    return deviceN_ ? CPDFColorSpaceMode::DeviceN : CPDFColorSpaceMode::Separation;
  }
  void toGray(const CPDFColor& color, double& gray) const override;
  void toRGB(const CPDFColor& color, double& r, double& g, double& b) const override;
  void toCMYK(const CPDFColor& color, double& c, double& m, double& y, double& k) const override;
  int componentCount() const override { return static_cast<int>(names_.size()); }

  const std::vector<std::string>& colorantNames() const { return names_; }
  const CPDFColorSpace& alternate() const { return *alt_; }
  // The tints through the tint function: the alternate space's components.
  void mapColor(const CPDFColor& color, CPDFColor& out) const;

 private:
  bool deviceN_ = false;
  std::vector<std::string> names_;
  std::unique_ptr<CPDFColorSpace> alt_;
  std::unique_ptr<CPDFFunction> func_;
};

}  // namespace qv
