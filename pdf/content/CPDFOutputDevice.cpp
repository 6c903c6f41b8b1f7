/*
 * Supplies the default behaviour every output device inherits. Device pixels and default user
 * space are converted through a stored page matrix and its inverse. refreshAll replays the state
 * changes in a fixed order. The image hooks, for inline images only, read away the image's data
 * bytes so the interpreter can look for "EI" after them. setDefaultMatrix has to run before either
 * conversion, since both read the stored matrices.
 */
#include "pdf/content/CPDFOutputDevice.h"

#include <algorithm>

#include "pdf/content/CPDFGraphicsState.h"
#include "pdf/content/CPDFImageColorMap.h"
#include "pdf/core/CPDFStream.h"

namespace qv {

namespace {

// Rounds to the nearest device pixel, held within +-1e9 (a link rectangle or a page box
// of 4294967296 units would not fit an int; NaN gives 0).
int saturatedPixel(double v) {
  // NaN is the only value unequal to itself; casting NaN to int is undefined, so it is caught
  // before the clamp.
  if (!(v == v)) {
    return 0;
  }
  // Adding 0.5 and truncating rounds positive values to nearest (3.5 gives 4, 3.4 gives 3); the
  // clamp keeps the cast within int range.
  return static_cast<int>(std::clamp(v + 0.5, -1e9, 1e9));
}

}  // namespace

void CPDFOutputDevice::setDefaultMatrix(const CPDFMatrix& ctm) {
  defaultMatrix_ = ctm;
  // Inverted once per page here, so deviceToUser needs no inversion per call.
  defaultInverse_ = ctm.inverse();
}

void CPDFOutputDevice::deviceToUser(int x, int y, double& ux, double& uy) const {
  defaultInverse_.apply(x, y, ux, uy);
}

void CPDFOutputDevice::userToDevice(double ux, double uy, int& x, int& y) const {
  double dx, dy;
  defaultMatrix_.apply(ux, uy, dx, dy);
  x = saturatedPixel(dx);
  y = saturatedPixel(dy);
}

void CPDFOutputDevice::refreshAll(const CPDFGraphicsState& state) {
  // Each call is virtual, so a device's overrides see the whole state; opacity, CTM and the
  // text-state callbacks other than font are not replayed.
  lineDashChanged(state);
  flatnessChanged(state);
  lineJoinChanged(state);
  lineCapChanged(state);
  miterLimitChanged(state);
  lineWidthChanged(state);
  fillColorChanged(state);
  strokeColorChanged(state);
  fontChanged(state);
}

void CPDFOutputDevice::skipInlineImageData(CPDFStream& stream, int64_t bytes) {
  stream.reset();
  uint8_t buf[4096];
  while (bytes > 0) {
    // Reads at most one buffer at a time: 10000 bytes go as 4096, 4096 and 1808.
    size_t n = bytes > static_cast<int64_t>(sizeof buf) ? sizeof buf : static_cast<size_t>(bytes);
    size_t got = stream.read(buf, n);
    // A stream that ends early stops the loop instead of spinning on zero-length reads.
    if (got == 0) {
      break;
    }
    bytes -= static_cast<int64_t>(got);
  }
  stream.close();
}

void CPDFOutputDevice::drawStencilImage(const CPDFGraphicsState&, std::optional<CPDFRef>,
                                        CPDFStream& stream, int width, int height, bool,
                                        bool inlineImage) {
  if (inlineImage) {
    // One bit per pixel, each row padded to whole bytes: width 10 gives 2 bytes a row, so height 3
    // skips 6 bytes; int64_t keeps the product from overflowing.
    skipInlineImageData(stream, static_cast<int64_t>(height) * ((int64_t{width} + 7) / 8));
  }
}

void CPDFOutputDevice::drawImage(const CPDFGraphicsState&, std::optional<CPDFRef>,
                                 CPDFStream& stream, int width, int height,
                                 const CPDFImageColorMap& colorMap, std::span<const int>,
                                 bool inlineImage) {
  if (inlineImage) {
    // Bits per row before padding: width 5 with 3 components of 8 bits is 120 bits, which is 15
    // bytes.
    int64_t rowBits = int64_t{width} * colorMap.componentCount() * colorMap.bits();
    skipInlineImageData(stream, static_cast<int64_t>(height) * ((rowBits + 7) / 8));
  }
}

}  // namespace qv
