/*
 * Parses and applies an Indexed colour space. parse() builds the palette from a four-element array
 * by reading hival + 1 rows of base-space bytes from a stream or a string. Each conversion rounds
 * the colour value to a palette row with mapColor(), looks that row up as base components and
 * hands them to the base space. The base space is owned, and copy() deep-copies it together with
 * the table.
 */
#include "pdf/content/CPDFIndexedColorSpace.h"

#include <cmath>

#include "pdf/core/CPDFStream.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

std::unique_ptr<CPDFColorSpace> CPDFIndexedColorSpace::parse(const CPDFArray& array, int depth,
                                                             CPDFColorContext* colors) {
  // The array must be exactly [name, base, hival, lookup]; every failure reports and returns null,
  // so no half-built space escapes.
  if (array.count() != 4) {
    reportError(-1, "Bad Indexed color space");
    return nullptr;
  }
  auto space = std::make_unique<CPDFIndexedColorSpace>();
  // The base is parsed one nesting level deeper, and a base that fails to parse makes the whole
  // Indexed space fail.
  space->base_ = CPDFColorSpace::parse(array.get(1), depth + 1, colors);
  if (!space->base_) {
    reportError(-1, "Bad Indexed color space (base color space)");
    return nullptr;
  }
  CPDFObject hival = array.get(2);
  if (!hival.isInt() || hival.getInt() < 0) {
    reportError(-1, "Bad Indexed color space (hival)");
    return nullptr;
  }
  space->hival_ = hival.getInt();
  // Too large an hival is lowered, not refused, so parsing goes on with 256 rows.
  if (space->hival_ > kMaxHival) {
    reportError(-1, "Bad Indexed color space (hival %d lowered to %d)", space->hival_, kMaxHival);
    space->hival_ = kMaxHival;
  }
  // The table holds rows times base components. For example, hival 255 over a three-component base
  // needs 256 × 3 = 768 bytes. Bytes past n in the stream or string are never read.
  const size_t n =
      static_cast<size_t>(space->hival_ + 1) * static_cast<size_t>(space->base_->componentCount());
  space->table_.resize(n);
  CPDFObject lookup = array.get(3);
  if (lookup.isStream()) {
    CPDFStream* stream = lookup.getStream();
    stream->reset();
    size_t got = stream->read(space->table_.data(), n);
    stream->close();
    if (got < n) {
      reportError(-1, "Bad Indexed color space (lookup table stream too short)");
      return nullptr;
    }
  } else if (lookup.isString()) {
    const CPDFString& s = lookup.getString();
    if (s.size() < n) {
      reportError(-1, "Bad Indexed color space (lookup table string too short)");
      return nullptr;
    }
    for (size_t i = 0; i < n; ++i) {
      space->table_[i] = s.at(i);
    }
  } else {
    reportError(-1, "Bad Indexed color space (lookup table)");
    return nullptr;
  }
  return space;
}

std::unique_ptr<CPDFColorSpace> CPDFIndexedColorSpace::copy() const {
  auto space = std::make_unique<CPDFIndexedColorSpace>();
  space->base_ = base_->copy();
  space->hival_ = hival_;
  space->table_ = table_;
  return space;
}

void CPDFIndexedColorSpace::lookup(int index, CPDFColor& out) const {
  // Clamps the index into 0..hival before it is used as a row offset into table_.
  if (index < 0) {
    index = 0;
  } else if (index > hival_) {
    index = hival_;
  }
  // Components past the base's count are zeroed first. Each table byte is then scaled to 0..1, so
  // 204 becomes 0.8.
  out.fill(0);
  const int n = base_->componentCount();
  for (int i = 0; i < n; ++i) {
    out[i] = table_[static_cast<size_t>(index) * n + i] / 255.0;
  }
}

void CPDFIndexedColorSpace::mapColor(const CPDFColor& color, CPDFColor& out) const {
  // Rounds half up, then clamps: 2.4 gives row 2, 2.5 gives row 3, any value at or below 0 gives
  // row 0, and anything above hival gives hival.
  double x = std::floor(color[0] + 0.5);
  int index = 0;
  if (x > hival_) {
    index = hival_;
  } else if (x > 0) {
    index = static_cast<int>(x);
  }
  lookup(index, out);
}

void CPDFIndexedColorSpace::toGray(const CPDFColor& color, double& gray) const {
  CPDFColor base;
  mapColor(color, base);
  base_->toGray(base, gray);
}

void CPDFIndexedColorSpace::toRGB(const CPDFColor& color, double& r, double& g, double& b) const {
  CPDFColor base;
  mapColor(color, base);
  base_->toRGB(base, r, g, b);
}

void CPDFIndexedColorSpace::toCMYK(const CPDFColor& color, double& c, double& m, double& y,
                                   double& k) const {
  CPDFColor base;
  mapColor(color, base);
  base_->toCMYK(base, c, m, y, k);
}

// An index spans 0..maxSample rather than a 0..1 colour range, so the single component gets low 0
// and range maxSample.
void CPDFIndexedColorSpace::defaultRanges(double* low, double* range, int maxSample) const {
  low[0] = 0;
  range[0] = maxSample;
}

}  // namespace qv
