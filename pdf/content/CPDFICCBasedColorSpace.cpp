/*
 * Parses an ICC-based colour space from its stream: it validates N, resolves an alternate space,
 * loads the profile transform (through the colour context's cache when the stream is referenced),
 * and reads Range. Grey and RGB go through the transform when one exists, with components first
 * normalised by Range; otherwise they go through the alternate. CMYK always uses the alternate.
 * Copies share the transform and deep-copy the alternate.
 */
#include "pdf/content/CPDFICCBasedColorSpace.h"

#include "pdf/codecs/ImageInput.h"
#include "pdf/content/CPDFColorContext.h"
#include "pdf/content/CPDFDeviceColorSpaces.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

std::unique_ptr<CPDFColorSpace> CPDFICCBasedColorSpace::parse(const CPDFArray& array, int depth,
                                                              CPDFColorContext* colors) {
  CPDFObject stream = array.get(1);
  if (!stream.isStream()) {
    reportError(-1, "Bad ICCBased color space (stream)");
    return nullptr;
  }
  auto space = std::make_unique<CPDFICCBasedColorSpace>();
  // The unresolved element is examined so a referenced profile can be keyed by its reference; a
  // direct stream leaves ref_ at {−1, −1}.
  const CPDFObject& raw = array.at(1);
  if (raw.isRef()) {
    space->ref_ = raw.getRef();
  }
  const CPDFDict* dict = stream.dictOrStreamDict();
  CPDFObject n = dict->lookup("N");
  if (!n.isInt()) {
    reportError(-1, "Bad ICCBased color space (N)");
    return nullptr;
  }
  space->n_ = n.getInt();
  // N bounds the fixed-size low_/high_ arrays, so it is checked before any indexing.
  if (space->n_ < 1 || space->n_ > kMaxColorComponents) {
    reportError(-1, "Bad ICCBased color space - invalid N");
    return nullptr;
  }
  CPDFObject alt = dict->lookup("Alternate");
  if (!alt.isNull() && !alt.isNone()) {
    // The nested parse gets depth + 1. A failed or absent Alternate leaves alt_ null, and the
    // fallback below replaces it.
    space->alt_ = CPDFColorSpace::parse(alt, depth + 1, colors);
  }
  if (!space->alt_) {
    // Only 1, 3 and 4 have a device fallback, so an N of 2 with no usable Alternate rejects the
    // whole space.
    switch (space->n_) {
      case 1:
        space->alt_ = std::make_unique<CPDFDeviceGrayColorSpace>();
        break;
      case 3:
        space->alt_ = std::make_unique<CPDFDeviceRGBColorSpace>();
        break;
      case 4:
        space->alt_ = std::make_unique<CPDFDeviceCMYKColorSpace>();
        break;
      default:
        reportError(-1, "Bad ICCBased color space - invalid N");
        return nullptr;
    }
  }
  // Range defaults to 0..1 per component until a valid Range array overrides it below.
  for (int i = 0; i < space->n_; ++i) {
    space->low_[i] = 0;
    space->high_[i] = 1;
  }
  // A profile is loaded only for N = 1, 3 or 4; other spaces have no transform and always use the
  // alternate.
  if (space->n_ == 1 || space->n_ == 3 || space->n_ == 4) {
    CPDFStream& profile = *stream.getStream();
    // Reads one byte past the limit so an oversized profile is detected and yields an empty
    // buffer. The lambda runs either inside the context's cache or directly.
    auto load = [&profile]() {
      profile.reset();
      std::vector<uint8_t> bytes = readEncodedImage(&profile, kMaxIccProfileBytes + 1);
      profile.close();
      if (bytes.size() > kMaxIccProfileBytes) {
        reportError(-1, "ICC profile is larger than %zu bytes; the alternate space is used",
                    kMaxIccProfileBytes);
        bytes.clear();
      }
      return bytes;
    };
    // A profile given directly in the array has no reference to be kept under.
    space->transform_ = colors && raw.isRef()
                            ? colors->profileTransform(space->ref_, space->n_, load)
                            : IccTransform::fromProfile(load(), space->n_);
  }
  double range[2 * kMaxColorComponents];
  // Range must hold exactly 2N numbers, for N = 3 e.g. [0 1 −128 127 −128 127]; otherwise the 0..1
  // defaults stay.
  if (readNumbers(dict->lookup("Range"), range, 2 * space->n_)) {
    for (int i = 0; i < space->n_; ++i) {
      space->low_[i] = range[2 * i];
      space->high_[i] = range[2 * i + 1];
    }
  }
  return space;
}

std::unique_ptr<CPDFColorSpace> CPDFICCBasedColorSpace::copy() const {
  auto space = std::make_unique<CPDFICCBasedColorSpace>();
  space->n_ = n_;
  space->alt_ = alt_->copy();
  for (int i = 0; i < kMaxColorComponents; ++i) {
    space->low_[i] = low_[i];
    space->high_[i] = high_[i];
  }
  space->ref_ = ref_;
  // The shared_ptr makes the copy share the same immutable transform.
  space->transform_ = transform_;
  return space;
}

void CPDFICCBasedColorSpace::toGray(const CPDFColor& color, double& gray) const {
  if (transform_) {
    double r, g, b;
    toRGB(color, r, g, b);
    // Grey is derived from the managed RGB with luma weights, so grey and RGB stay consistent.
    gray = clip01(0.299 * r + 0.587 * g + 0.114 * b);
    return;
  }
  alt_->toGray(color, gray);
}

void CPDFICCBasedColorSpace::toRGB(const CPDFColor& color, double& r, double& g, double& b) const {
  if (transform_) {
    // The profile's components run 0..1 over the space's Range.
    double v[4] = {0, 0, 0, 0};
    // Range −128..127 maps 0 to 128/255 ≈ 0.502. A zero span yields 0, and only the first four
    // components are passed.
    for (int i = 0; i < n_ && i < 4; ++i) {
      const double span = high_[i] - low_[i];
      v[i] = span != 0 ? (color[i] - low_[i]) / span : 0;
    }
    transform_->toRGB(v, r, g, b);
    return;
  }
  alt_->toRGB(color, r, g, b);
}

void CPDFICCBasedColorSpace::toCMYK(const CPDFColor& color, double& c, double& m, double& y,
                                    double& k) const {
  alt_->toCMYK(color, c, m, y, k);
}

// Reports Range as low and width for each component, so Range 0..100 gives low 0, range 100. The
// sample maximum is not used.
void CPDFICCBasedColorSpace::defaultRanges(double* low, double* range, int) const {
  for (int i = 0; i < n_; ++i) {
    low[i] = low_[i];
    range[i] = high_[i] - low_[i];
  }
}

}  // namespace qv
