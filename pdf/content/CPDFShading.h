#pragma once

// A shading: colours that vary over an area, painted by "sh" or through a shading pattern.
// Types 1 (function of x and y), 2 (axial), 3 (radial) and the meshes 4 to 7 (Gouraud
// triangles and Coons or tensor patches, read from the shading's stream into a
// CPDFShadingMesh). Built by CPDFShading::parse; owned by whoever paints it (the interpreter,
// for the length of one paint). Immutable after parsing.

#include <array>
#include <memory>
#include <vector>

#include "pdf/content/CPDFColorSpace.h"
#include "pdf/content/CPDFMatrix.h"
#include "pdf/content/CPDFMeshShading.h"
#include "pdf/functions/CPDFFunction.h"

namespace qv {

class CPDFColorContext;
class CPDFObject;

class CPDFShading {
 public:
  // A dictionary (or a stream's dictionary, a stream for the meshes) whose ShadingType is 1
  // to 7; null otherwise (reported).
  static std::unique_ptr<CPDFShading> parse(const CPDFObject& object,
                                            CPDFColorContext* colors = nullptr);

  int shadingType() const { return type_; }
  const CPDFColorSpace& colorSpace() const { return *space_; }
  bool hasBackground() const { return hasBackground_; }
  const CPDFColor& background() const { return background_; }
  bool hasBBox() const { return hasBBox_; }
  double xMin() const { return bbox_[0]; }
  double yMin() const { return bbox_[1]; }
  double xMax() const { return bbox_[2]; }
  double yMax() const { return bbox_[3]; }
  // Axial and radial: the axis from (x0, y0) to (x1, y1); radial: the radii r0 and r1 of
  // the circles around its two ends.
  double x0() const { return coords_[0]; }
  double y0() const { return coords_[1]; }
  double x1() const { return coords_[2]; }
  double y1() const { return coords_[3]; }
  double r0() const { return coords_[4]; }
  double r1() const { return coords_[5]; }
  // Axial and radial: the parameter range of the functions.
  double t0() const { return t0_; }
  double t1() const { return t1_; }
  bool extendStart() const { return extend_[0]; }
  bool extendEnd() const { return extend_[1]; }
  // Function-based: the rectangle xMin, xMax, yMin, yMax of the functions' inputs, and the
  // matrix from it to the shading space.
  const std::array<double, 4>& domain() const { return domain_; }
  const CPDFMatrix& matrix() const { return matrix_; }
  // Meshes: the triangles and patches read from the stream.
  const CPDFShadingMesh& mesh() const { return mesh_; }
  bool hasFunction() const { return !funcs_.empty(); }

  // The colour at parameter t: each function in order writes its outputs from component i.
  void color(double t, CPDFColor& out) const;
  // Function-based: the colour at (x, y) of the domain.
  void color(double x, double y, CPDFColor& out) const;
  // Meshes: the colour of a vertex value (components, or t in component 0 with functions).
  void meshColor(const CPDFColor& value, CPDFColor& out) const;
  // One colour standing for the whole shading (its middle), for strokes and text filled
  // with a shading pattern.
  void middleColor(CPDFColor& out) const;

 private:
  CPDFShading() = default;
  bool parseFunctions(const CPDFObject& funcs);

  int type_ = 2;
  std::unique_ptr<CPDFColorSpace> space_;
  CPDFColor background_{};
  bool hasBackground_ = false;
  std::array<double, 4> bbox_{};
  bool hasBBox_ = false;
  std::array<double, 6> coords_{};
  double t0_ = 0;
  double t1_ = 1;
  std::array<double, 4> domain_{0, 1, 0, 1};
  CPDFMatrix matrix_;
  std::vector<std::unique_ptr<CPDFFunction>> funcs_;
  std::array<bool, 2> extend_{false, false};
  CPDFShadingMesh mesh_;
};

}  // namespace qv
