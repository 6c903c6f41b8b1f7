#pragma once

// A tiling pattern (pattern type 1): its cell's content stream, bounding box, steps, matrix
// and resources; or a shading pattern (pattern type 2): its shading object and matrix (the
// shading is parsed when it is painted). Built by CPDFPattern::parse; owned by a graphics
// state (fill or stroke pattern) through std::unique_ptr; copy() shares the stream,
// resources and shading, which are immutable engine objects.

#include <array>
#include <memory>
#include <optional>

#include "pdf/content/CPDFMatrix.h"
#include "pdf/core/CPDFObject.h"

namespace qv {

class CPDFPattern {
 public:
  // The pattern `object` describes: a stream whose PatternType is 1 or a dictionary whose
  // PatternType is 2 gives one (missing or wrong entries fall back to their defaults,
  // reported); anything else gives null.
  // `ref` is the pattern's reference when it has one.
  static std::unique_ptr<CPDFPattern> parse(const CPDFObject& object,
                                            std::optional<CPDFRef> ref = std::nullopt);
  virtual ~CPDFPattern() = default;
  virtual std::unique_ptr<CPDFPattern> copy() const;

  // 1 tiling, 2 shading.
  int patternType() const { return patternType_; }
  // 1 coloured, 2 uncoloured.
  int paintType() const { return paintType_; }
  int tilingType() const { return tilingType_; }
  const std::array<double, 4>& bbox() const { return bbox_; }
  double xStep() const { return xStep_; }
  double yStep() const { return yStep_; }
  // The Resources dictionary, or null.
  const CPDFObject& resources() const { return resources_; }
  const CPDFMatrix& matrix() const { return matrix_; }
  // The pattern stream (its data is the cell's content).
  const CPDFObject& content() const { return content_; }
  const std::optional<CPDFRef>& ref() const { return ref_; }
  // Shading patterns: the Shading entry (a dictionary or stream).
  const CPDFObject& shading() const { return shading_; }

 private:
  CPDFPattern() = default;
  static std::unique_ptr<CPDFPattern> parseShadingPattern(const CPDFDict& dict);

  int paintType_ = 1;
  int tilingType_ = 1;
  std::array<double, 4> bbox_{0, 0, 1, 1};
  double xStep_ = 1;
  double yStep_ = 1;
  CPDFObject resources_ = CPDFObject::makeNull();
  CPDFMatrix matrix_;
  CPDFObject content_ = CPDFObject::makeNull();
  std::optional<CPDFRef> ref_;
  int patternType_ = 1;
  CPDFObject shading_ = CPDFObject::makeNull();
};

}  // namespace qv
