#pragma once

// An axial shading (shading type 2): colours vary along the axis from (x0, y0) to (x1, y1)
// through one function or one per colour component. Built by CPDFShading::parse; owned by
// whoever painted it (the interpreter, for the length of an "sh"). Immutable after parsing.

#include <array>
#include <memory>
#include <vector>

#include "pdf/content/CPDFColorSpace.h"
#include "pdf/functions/CPDFFunction.h"

namespace qv {

class CPDFObject;

class CPDFShading {
 public:
  // A dictionary (or a stream's dictionary) whose ShadingType is 2; null otherwise
  // (reported).
  static std::unique_ptr<CPDFShading> parse(const CPDFObject& object);

  int shadingType() const { return 2; }
  const CPDFColorSpace& colorSpace() const { return *space_; }
  bool hasBackground() const { return hasBackground_; }
  const CPDFColor& background() const { return background_; }
  bool hasBBox() const { return hasBBox_; }
  double xMin() const { return bbox_[0]; }
  double yMin() const { return bbox_[1]; }
  double xMax() const { return bbox_[2]; }
  double yMax() const { return bbox_[3]; }
  double x0() const { return coords_[0]; }
  double y0() const { return coords_[1]; }
  double x1() const { return coords_[2]; }
  double y1() const { return coords_[3]; }
  double t0() const { return t0_; }
  double t1() const { return t1_; }
  bool extendStart() const { return extend_[0]; }
  bool extendEnd() const { return extend_[1]; }
  // The colour at parameter t: each function in order writes its outputs from component i.
  void color(double t, CPDFColor& out) const;

 private:
  CPDFShading() = default;

  std::unique_ptr<CPDFColorSpace> space_;
  CPDFColor background_{};
  bool hasBackground_ = false;
  std::array<double, 4> bbox_{};
  bool hasBBox_ = false;
  std::array<double, 4> coords_{};
  double t0_ = 0;
  double t1_ = 1;
  std::vector<std::unique_ptr<CPDFFunction>> funcs_;
  std::array<bool, 2> extend_{false, false};
};

}  // namespace qv
