#pragma once

// Images of a page as 32-bit pixels placed on the page: where an image's unit square lands
// in device pixels (clipped to the page), its samples read row by row and turned into
// colours through the image's colour map or a stencil's paint colour, and the pixels laid
// out the way the page device stores them (blue, green, red, 0; bottom row first) so that
// the image shows upright, mirrored or quarter-turned as its matrix says.

#include <cstdint>
#include <span>
#include <vector>

#include "pdf/content/CPDFMatrix.h"

namespace qv {

class CPDFImageColorMap;
class CPDFStream;

// An image is sampled down (every n-th row and column) when its source holds more pixels
// than this: a hostile Width × Height cannot make the device allocate without end, and no
// page image at screen resolution needs more (4096 × 4096).
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 24;

// A source pixel: 0x00RRGGBB, or kTransparentPixel.
inline constexpr uint32_t kTransparentPixel = 0xFFFFFFFFu;

struct ImagePlacement {
  bool visible = false;
  int32_t destX = 0;
  int32_t destY = 0;
  int32_t destWidth = 0;
  int32_t destHeight = 0;
  // The whole image's box in pixels (corners inclusive), before clipping to the page.
  int32_t x0 = 0;
  int32_t y0 = 0;
  int32_t x1 = 0;
  int32_t y1 = 0;
  // The image is turned a quarter (|b| > |a|): its rows run vertically on the page.
  bool quarterTurned = false;
};

// Where the unit square under `ctm` lands on a page of the given size.
ImagePlacement PlaceImage(const CPDFMatrix& ctm, int32_t pageWidth, int32_t pageHeight);

// The decoded samples of an image, possibly sampled down, top row first.
struct SourceRaster {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

// Reads an image's samples (width × height pixels through `colorMap`). Pure white becomes
// blue 250 so that the page painter, which leaves pure white out, still paints it; pixels
// inside the colour-key ranges of `maskColors` become transparent.
SourceRaster ReadImageSamples(CPDFStream& stream, int width, int height,
                              const CPDFImageColorMap& colorMap, std::span<const int> maskColors);

// Reads a stencil mask: painting bits get `paint` (pure white becomes 0x00F0FFFF), the others
// are transparent. A 0 sample paints unless `inverted`.
SourceRaster ReadStencilSamples(CPDFStream& stream, int width, int height, bool inverted,
                                uint32_t paint);

// The page device's pixel array of an image: the visible part of the raster as it shows on
// the page, rows of blue, green, red, 0, bottom row first; transparent pixels pure white.
struct DevicePixels {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bytes;
};
DevicePixels LayOutImage(const SourceRaster& raster, const CPDFMatrix& ctm,
                         const ImagePlacement& placement);

}  // namespace qv
