#pragma once

// The family of colour spaces, with conversions of a colour to grey, RGB and CMYK so that a
// device can ask for the value of a fill colour or an image pixel (colours are never
// rendered in the engine). Built by CPDFColorSpace::parse from a name or an array of the
// file; owned by one holder (a graphics state, an image colour map, a shading, another space
// as its base or alternate) through std::unique_ptr; copy() is a deep copy. Immutable after
// parsing.
//
// Components are doubles nominally in 0..1 (Lab and Indexed use their own ranges); every
// conversion clips its results into 0..1 and never fails.

#include <array>
#include <cstdint>
#include <memory>

namespace qv {

class CPDFColorContext;
class CPDFObject;

// The most colour components any space has here (DeviceN and ICCBased with more are refused).
inline constexpr int kMaxColorComponents = 8;

using CPDFColor = std::array<double, kMaxColorComponents>;

enum class CPDFColorSpaceMode : int32_t {
  DeviceGray = 0,
  CalGray = 1,
  DeviceRGB = 2,
  CalRGB = 3,
  DeviceCMYK = 4,
  Lab = 5,
  ICCBased = 6,
  Indexed = 7,
  Separation = 8,
  DeviceN = 9,
  Pattern = 10,
};

class CPDFColorSpace {
 public:
  virtual ~CPDFColorSpace() = default;
  CPDFColorSpace(const CPDFColorSpace&) = delete;
  CPDFColorSpace& operator=(const CPDFColorSpace&) = delete;

  // The space `object` (already fetched) describes (a name, or an array whose first element
  // is a name), or null after reporting "Bad color space ...". `depth` counts
  // the spaces this one is nested in (bounded by kMaxColorSpaceDepth). `colors`, the
  // document's colour management, gives ICC and Lab spaces their transforms (made for the
  // space alone without it).
  static std::unique_ptr<CPDFColorSpace> parse(const CPDFObject& object, int depth = 0,
                                               CPDFColorContext* colors = nullptr);

  virtual std::unique_ptr<CPDFColorSpace> copy() const = 0;
  virtual CPDFColorSpaceMode mode() const = 0;
  virtual void toGray(const CPDFColor& color, double& gray) const = 0;
  virtual void toRGB(const CPDFColor& color, double& r, double& g, double& b) const = 0;
  virtual void toCMYK(const CPDFColor& color, double& c, double& m, double& y, double& k) const = 0;
  virtual int componentCount() const = 0;
  // The decode ranges of an image in this space with samples up to `maxSample`: component i
  // maps sample 0 to low[i] and `maxSample` to low[i] + range[i]. Default: 0 and 1.
  virtual void defaultRanges(double* low, double* range, int maxSample) const;

  bool isPattern() const { return mode() == CPDFColorSpaceMode::Pattern; }

  // clip(x) into 0..1 (a NaN gives 0).
  static double clip01(double x);
  // The RGB to CMYK rule shared by the RGB, Lab and pattern spaces.
  static void rgbToCMYK(double r, double g, double b, double& c, double& m, double& y, double& k);

 protected:
  CPDFColorSpace() = default;
};

}  // namespace qv
