#include "extract/CPDFPageDevice.h"

#include "extract/ImageExtraction.h"
#include "pdf/content/CPDFGraphicsState.h"
#include "pdf/core/CPDFStream.h"

namespace qv {

namespace {

// Image data behind a filter the engine has no decoder for reads as nothing: drawn, it would
// cover its place on the page with a black box.
bool undecodable(const CPDFStream& stream) {
  return stream.getKind() == StreamKind::Empty;
}

}  // namespace

void CPDFPageDevice::drawStencilImage(const CPDFGraphicsState& state, std::optional<CPDFRef> ref,
                                      CPDFStream& stream, int width, int height, bool inverted,
                                      bool inlineImage) {
  const ImagePlacement placement = PlaceImage(state.ctm(), pageWidth(), pageHeight());
  if (!placement.visible || pageRecord() == nullptr || textOnly() || undecodable(stream)) {
    // Nothing to show; an inline image's data is still read past.
    CPDFDrawingDevice::drawStencilImage(state, ref, stream, width, height, inverted, inlineImage);
    return;
  }
  // JPEG-encoded masks are decoded like any other: the stream hands out decoded samples.
  const uint32_t paint = fillColorWord(state);
  const SourceRaster raster = ReadStencilSamples(stream, width, height, inverted, paint);
  DevicePixels pixels = LayOutImage(raster, state.ctm(), placement);
  if (pixels.width > 0) {
    putImagePixels(std::move(pixels.bytes), pixels.width, pixels.height, placement.destX,
                   placement.destY, placement.destWidth, placement.destHeight,
                   paint == 0x00FFFFFF ? 0x00F0FFFF : paint);
  }
}

void CPDFPageDevice::drawImage(const CPDFGraphicsState& state, std::optional<CPDFRef> ref,
                               CPDFStream& stream, int width, int height,
                               const CPDFImageColorMap& colorMap, std::span<const int> maskColors,
                               bool inlineImage) {
  const ImagePlacement placement = PlaceImage(state.ctm(), pageWidth(), pageHeight());
  if (!placement.visible || pageRecord() == nullptr || textOnly() || undecodable(stream)) {
    CPDFDrawingDevice::drawImage(state, ref, stream, width, height, colorMap, maskColors,
                                 inlineImage);
    return;
  }
  const SourceRaster raster = ReadImageSamples(stream, width, height, colorMap, maskColors);
  DevicePixels pixels = LayOutImage(raster, state.ctm(), placement);
  if (pixels.width > 0) {
    putImagePixels(std::move(pixels.bytes), pixels.width, pixels.height, placement.destX,
                   placement.destY, placement.destWidth, placement.destHeight, 0);
  }
}

}  // namespace qv
