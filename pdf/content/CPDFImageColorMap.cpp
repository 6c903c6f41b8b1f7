/*
 * Decodes image samples into colours through a table built once in the constructor, with one row
 * per possible sample value (2^bits rows). For Indexed and Separation spaces each row already
 * holds the mapped colour in the base or alternate space, and convertingSpace returns that space,
 * so conversion uses the space the table's values belong to. Any invalid input leaves ok_ false,
 * and every pixel then reads as zeros.
 */
#include "pdf/content/CPDFImageColorMap.h"

#include "pdf/content/CPDFIndexedColorSpace.h"
#include "pdf/content/CPDFSeparationColorSpace.h"
#include "pdf/content/ContentLimits.h"
#include "pdf/core/CPDFObject.h"

namespace qv {

CPDFImageColorMap::CPDFImageColorMap(int bits, const CPDFObject& decode,
                                     std::unique_ptr<CPDFColorSpace> space)
    : space_(std::move(space)), bits_(bits) {
  if (!space_ || bits < 1 || bits > kMaxImageColorMapBits) {
    return;
  }
  // For 8 bits, maxSample_ is 255, so the table has 256 rows.
  maxSample_ = (uint32_t{1} << bits) - 1;
  const int m = static_cast<int>(maxSample_);
  if (decode.isNull() || decode.isNone()) {
    count_ = space_->componentCount();
    // Without Decode, the space supplies low and width for each component from the sample maximum.
    space_->defaultRanges(decodeLow_, decodeRange_, m);
  } else if (decode.isArray()) {
    // Decode needs one (low, high) pair per component. [1 0] on a one-component image gives low 1,
    // range −1, which inverts samples.
    count_ = decode.arrayCount() / 2;
    if (count_ != space_->componentCount() || decode.arrayCount() % 2 != 0) {
      return;
    }
    for (int i = 0; i < count_; ++i) {
      CPDFObject lo = decode.arrayGet(2 * i);
      CPDFObject hi = decode.arrayGet(2 * i + 1);
      if (!lo.isNum() || !hi.isNum()) {
        return;
      }
      decodeLow_[i] = lo.getNum();
      decodeRange_[i] = hi.getNum() - lo.getNum();
    }
  } else {
    return;
  }
  if (count_ < 1 || count_ > kMaxColorComponents) {
    return;
  }
  const size_t samples = size_t{maxSample_} + 1;
  switch (space_->mode()) {
    case CPDFColorSpaceMode::Indexed: {
      auto& indexed = static_cast<const CPDFIndexedColorSpace&>(*space_);
      rowSpace_ = &indexed.base();
      rowCount_ = rowSpace_->componentCount();
      table_.resize(samples * rowCount_);
      for (size_t k = 0; k < samples; ++k) {
        // The decoded sample selects the palette row (a Decode array may reverse it).
        double x = decodeLow_[0] + static_cast<double>(k) * decodeRange_[0] / m;
        CPDFColor row;
        indexed.mapColor(CPDFColor{x}, row);
        for (int j = 0; j < rowCount_; ++j) {
          table_[k * rowCount_ + j] = row[j];
        }
      }
      break;
    }
    case CPDFColorSpaceMode::Separation: {
      auto& sep = static_cast<const CPDFSeparationColorSpace&>(*space_);
      rowSpace_ = &sep.alternate();
      rowCount_ = rowSpace_->componentCount();
      table_.resize(samples * rowCount_);
      for (size_t k = 0; k < samples; ++k) {
        double x = decodeLow_[0] + static_cast<double>(k) * decodeRange_[0] / m;
        CPDFColor row;
        // The decoded tint is mapped once per sample value, so pixels never re-run the tint
        // transform.
        sep.mapColor(CPDFColor{x}, row);
        for (int j = 0; j < rowCount_; ++j) {
          table_[k * rowCount_ + j] = row[j];
        }
      }
      break;
    }
    default:
      table_.resize(samples * count_);
      for (size_t k = 0; k < samples; ++k) {
        for (int j = 0; j < count_; ++j) {
          // With low 0, range 1 and 8 bits, sample 128 decodes to 128/255 ≈ 0.502.
          table_[k * count_ + j] = decodeLow_[j] + static_cast<double>(k) * decodeRange_[j] / m;
        }
      }
      break;
  }
  // Set only after the table is complete, so any early return above leaves the map unusable.
  ok_ = true;
}

const CPDFColorSpace& CPDFImageColorMap::convertingSpace() const {
  return rowSpace_ ? *rowSpace_ : *space_;
}

void CPDFImageColorMap::pixelColor(const uint32_t* samples, CPDFColor& color) const {
  // Zeros are the result for an unusable map and for components the loops below do not write.
  color.fill(0);
  if (!ok_) {
    return;
  }
  if (rowSpace_) {
    // Only the first sample selects a row; values above the maximum are clamped to the last row
    // rather than read past the table.
    uint32_t k = samples[0] > maxSample_ ? maxSample_ : samples[0];
    for (int j = 0; j < rowCount_; ++j) {
      color[j] = table_[size_t{k} * rowCount_ + j];
    }
    return;
  }
  for (int j = 0; j < count_; ++j) {
    uint32_t k = samples[j] > maxSample_ ? maxSample_ : samples[j];
    color[j] = table_[size_t{k} * count_ + j];
  }
}

void CPDFImageColorMap::pixelToGray(const uint32_t* samples, double& gray) const {
  CPDFColor color;
  pixelColor(samples, color);
  // The table holds colours of convertingSpace, so converting them with the image's own Indexed or
  // Separation space would map them twice.
  convertingSpace().toGray(color, gray);
}

void CPDFImageColorMap::pixelToRGB(const uint32_t* samples, double& r, double& g, double& b) const {
  CPDFColor color;
  pixelColor(samples, color);
  convertingSpace().toRGB(color, r, g, b);
}

void CPDFImageColorMap::pixelToCMYK(const uint32_t* samples, double& c, double& m, double& y,
                                    double& k) const {
  CPDFColor color;
  pixelColor(samples, color);
  convertingSpace().toCMYK(color, c, m, y, k);
}

}  // namespace qv
