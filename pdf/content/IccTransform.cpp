/*
 * Converts colours to sRGB through Little CMS, either from an embedded grey, RGB or CMYK ICC
 * profile or from CIE L*a*b* under a white point. Each factory builds a transform with 16-bit RGB
 * output and places it in a shared object, whose destructor deletes it. The temporary profiles are
 * closed on every return path. fromProfile also probes a grid of colours and returns null when the
 * profile matches the device rule.
 */
#include "pdf/content/IccTransform.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

struct ProfileCloser {
  void operator()(void* p) const { cmsCloseProfile(static_cast<cmsHPROFILE>(p)); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

// Picks the pixel layout for a space and component count; 0 marks a pair that is not handled, such
// as an RGB profile offered with 4 components.
cmsUInt32Number inputFormat(cmsColorSpaceSignature space, int components) {
  if (space == cmsSigGrayData && components == 1) {
    return TYPE_GRAY_16;
  }
  if (space == cmsSigRgbData && components == 3) {
    return TYPE_RGB_16;
  }
  if (space == cmsSigCmykData && components == 4) {
    return TYPE_CMYK_16;
  }
  if (space == cmsSigLabData && components == 3) {
    return TYPE_Lab_DBL;
  }
  return 0;
}

// NaN or infinity becomes 0; 0.5 scales to 32767.5, which lround makes 32768.
uint16_t to16(double v) {
  return static_cast<uint16_t>(
      std::lround(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0) * 65535));
}

// The plain device rule for the same values, sRGB out.
void deviceRGB(const double* in, int components, double& r, double& g, double& b) {
  // Any count other than 1 or 3 is read as CMYK: C 0.5 with K 0.75 gives red 1 - min(1, 1.25) = 0.
  if (components == 1) {
    r = g = b = in[0];
  } else if (components == 3) {
    r = in[0], g = in[1], b = in[2];
  } else {
    r = 1 - std::min(1.0, in[0] + in[3]);
    g = 1 - std::min(1.0, in[1] + in[3]);
    b = 1 - std::min(1.0, in[2] + in[3]);
  }
}

}  // namespace

IccTransform::~IccTransform() {
  if (transform_) {
    cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform_));
  }
}

std::shared_ptr<const IccTransform> IccTransform::fromProfile(std::span<const uint8_t> profile,
                                                              int components) {
  if (profile.empty() || profile.size() > kMaxIccProfileBytes) {
    return nullptr;
  }
  Profile in(cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size())));
  if (!in) {
    return nullptr;
  }
  const cmsColorSpaceSignature space = cmsGetColorSpace(static_cast<cmsHPROFILE>(in.get()));
  const cmsUInt32Number format = inputFormat(space, components);
  // Lab is refused here because lab_ stays false for this object, so toRGB would feed 16-bit
  // samples to a transform expecting doubles.
  if (format == 0 || space == cmsSigLabData) {
    return nullptr;
  }
  Profile out(cmsCreate_sRGBProfile());
  if (!out) {
    return nullptr;
  }
  std::shared_ptr<IccTransform> t(new IccTransform);
  t->components_ = components;
  t->transform_ =
      cmsCreateTransform(static_cast<cmsHPROFILE>(in.get()), format,
                         static_cast<cmsHPROFILE>(out.get()), TYPE_RGB_16, INTENT_PERCEPTUAL, 0);
  // From here t owns the object, so returning null destroys it, and the destructor skips a null
  // transform_.
  if (!t->transform_) {
    return nullptr;
  }
  // A profile that gives every colour of a coarse grid as the device rule does (within
  // about half a step of 256) is the device space itself: no transform is needed.
  constexpr double kSame = 2.0 / 255;
  bool plain = true;
  // 3 steps keep CMYK at 3^4 = 81 probe colours; RGB tests 5^3 = 125.
  const int steps = components == 4 ? 3 : 5;
  int index[4] = {0, 0, 0, 0};
  // index[0] advances first and carries into the next component. The walk stops once every index
  // has wrapped to 0, or at the first colour that differs.
  for (bool more = true; more && plain;) {
    double v[4] = {0, 0, 0, 0};
    for (int c = 0; c < components; ++c) {
      v[c] = static_cast<double>(index[c]) / (steps - 1);
    }
    double r, g, b, dr, dg, db;
    t->toRGB(v, r, g, b);
    deviceRGB(v, components, dr, dg, db);
    plain = std::abs(r - dr) <= kSame && std::abs(g - dg) <= kSame && std::abs(b - db) <= kSame;
    more = false;
    for (int c = 0; c < components && !more; ++c) {
      if (++index[c] < steps) {
        more = true;
      } else {
        index[c] = 0;
      }
    }
  }
  if (plain) {
    return nullptr;
  }
  return t;
}

std::shared_ptr<const IccTransform> IccTransform::fromLab(const std::array<double, 3>& white) {
  cmsCIExyY whitePoint;
  const double sum = white[0] + white[1] + white[2];
  if (!(sum > 0) || !(white[1] > 0)) {
    return nullptr;
  }
  whitePoint.x = white[0] / sum;
  whitePoint.y = white[1] / sum;
  whitePoint.Y = 1;
  Profile in(cmsCreateLab4Profile(&whitePoint));
  Profile out(cmsCreate_sRGBProfile());
  if (!in || !out) {
    return nullptr;
  }
  std::shared_ptr<IccTransform> t(new IccTransform);
  t->components_ = 3;
  t->lab_ = true;
  // Absolute colorimetry keeps the file's white as it is; relative maps it onto sRGB's
  // white, as viewers show a Lab page's paper white as white.
  t->transform_ = cmsCreateTransform(static_cast<cmsHPROFILE>(in.get()), TYPE_Lab_DBL,
                                     static_cast<cmsHPROFILE>(out.get()), TYPE_RGB_16,
                                     INTENT_RELATIVE_COLORIMETRIC, 0);
  if (!t->transform_) {
    return nullptr;
  }
  return t;
}

void IccTransform::toRGB(const double* in, double& r, double& g, double& b) const {
  uint16_t out[3] = {0, 0, 0};
  // Lab doubles pass through unclamped, while profile components are clamped and scaled to 16
  // bits, with unused sample slots left at 0.
  if (lab_) {
    cmsCIELab lab{in[0], in[1], in[2]};
    cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_), &lab, out, 1);
  } else {
    uint16_t samples[4] = {0, 0, 0, 0};
    for (int c = 0; c < components_; ++c) {
      samples[c] = to16(in[c]);
    }
    cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_), samples, out, 1);
  }
  r = out[0] / 65535.0;
  g = out[1] / 65535.0;
  b = out[2] / 65535.0;
}

}  // namespace qv
