#pragma once

// The page device the bridge draws every page on: the recording device plus the two image
// operations, which turn images and stencil masks into image items placed on the page.
// Owned by the bridge's per-document context, like its base.

#include "extract/CPDFDrawingDevice.h"

namespace qv {

class CPDFPageDevice : public CPDFDrawingDevice {
 public:
  using CPDFDrawingDevice::CPDFDrawingDevice;

  void drawStencilImage(const CPDFGraphicsState& state, std::optional<CPDFRef> ref,
                        CPDFStream& stream, int width, int height, bool inverted,
                        bool inlineImage) override;
  void drawImage(const CPDFGraphicsState& state, std::optional<CPDFRef> ref, CPDFStream& stream,
                 int width, int height, const CPDFImageColorMap& colorMap,
                 std::span<const int> maskColors, bool inlineImage) override;
};

}  // namespace qv
