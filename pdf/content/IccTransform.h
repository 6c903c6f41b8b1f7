#pragma once

// A colour transform through Little CMS from an ICC profile's space (grey, RGB or CMYK), or
// from CIE L*a*b* with a white point, to sRGB: what a colour-managed viewer shows for such
// colours. Immutable after creation; shared (std::shared_ptr) by the colour spaces of one
// document, which reach it through that document's CPDFColorContext. One thread at a time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace qv {

// Bytes of one ICC profile read from a file. Real profiles are a few hundred kilobytes (a
// large press profile some megabytes); a longer one is not read and the alternate space
// stands in.
inline constexpr size_t kMaxIccProfileBytes = size_t{8} << 20;

class IccTransform {
 public:
  ~IccTransform();
  IccTransform(const IccTransform&) = delete;
  IccTransform& operator=(const IccTransform&) = delete;

  // From a profile of `components` (1, 3 or 4) colour components; null when Little CMS cannot
  // use it, when its space has another number of components, or when it converts like the
  // plain device space (sRGB, a grey of sRGB's curve) so that the device rules already give
  // its colours.
  static std::shared_ptr<const IccTransform> fromProfile(std::span<const uint8_t> profile,
                                                         int components);
  // From CIE L*a*b* under the white point (X, Y, Z); null when Little CMS cannot make it.
  static std::shared_ptr<const IccTransform> fromLab(const std::array<double, 3>& white);

  int components() const { return components_; }
  // `in` holds components() values: 0..1 for profile spaces, L* a* b* for Lab. The result
  // is sRGB in 0..1.
  void toRGB(const double* in, double& r, double& g, double& b) const;

 private:
  IccTransform() = default;

  void* transform_ = nullptr;  // cmsHTRANSFORM
  int components_ = 0;
  bool lab_ = false;
};

}  // namespace qv
