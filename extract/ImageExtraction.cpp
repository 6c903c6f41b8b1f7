/*
 * Turns an image's samples into device pixels for a page. PlaceImage maps the unit square through
 * the image matrix to an integer device box and clips it to the page. ReadImageSamples and
 * ReadStencilSamples read the stream row by row into a SourceRaster of 0x00RRGGBB words, keeping
 * every step-th row and column so the raster stays within kMaxImagePixels. LayOutImage then fills
 * the clipped box by mapping each output pixel's centre back through the inverse transform to a
 * raster pixel.
 */
#include "extract/ImageExtraction.h"

#include <algorithm>
#include <cmath>

#include "pdf/content/CPDFImageColorMap.h"
#include "pdf/core/CPDFStream.h"

namespace qv {

namespace {

int32_t roundHalfUp(double v) {
  // The clamp keeps the cast within int32 range for huge or infinite-scaled coordinates.
  return static_cast<int32_t>(std::clamp(v + 0.5, -2e9, 2e9));
}

uint8_t sampleByte(double c) {
  const double v = std::clamp(std::isfinite(c) ? c : 0.0, 0.0, 1.0);
  // The 0..1 value is scaled to 16 bits and the high byte is kept: 1.0 gives 65535 >> 8 = 255, and
  // 0.5 gives 32768 >> 8 = 128. NaN and infinities count as 0.
  return static_cast<uint8_t>(static_cast<uint32_t>(v * 65535 + 0.5) >> 8);
}

// One step of sampling down so that the kept pixels stay within kMaxImagePixels.
int32_t sampleStep(int width, int height) {
  const int64_t pixels = int64_t{width} * height;
  int32_t step = 1;
  // The smallest step s for which width × height / s² is within the limit; one source pixel in s
  // is kept along each axis. The product is taken in 64 bits so large images do not overflow.
  while (pixels / (int64_t{step} * step) > kMaxImagePixels) {
    ++step;
  }
  return step;
}

// Reads rows of packed samples; a short stream leaves the rest of the rows zero.
class RowReader {
 public:
  RowReader(CPDFStream& stream, int64_t rowBytes) : stream_(stream), row_(rowBytes) {
    // The constructor rewinds the stream and the destructor closes it, so each reader owns one
    // pass over the data.
    stream_.reset();
  }
  ~RowReader() { stream_.close(); }
  const std::vector<uint8_t>& next() {
    // Once a read comes up short, the reader stops reading, and this row and every later row are
    // zero past what was read.
    const size_t got = ended_ ? 0 : stream_.read(row_.data(), row_.size());
    if (got < row_.size()) {
      ended_ = true;
      std::fill(row_.begin() + static_cast<std::ptrdiff_t>(got), row_.end(), 0);
    }
    return row_;
  }

 private:
  CPDFStream& stream_;
  std::vector<uint8_t> row_;
  bool ended_ = false;
};

uint32_t sampleAt(const std::vector<uint8_t>& row, int64_t index, int bits) {
  switch (bits) {
    case 8:
      return row[static_cast<size_t>(index)];
    case 16:
      // 16-bit samples are big-endian pairs of bytes.
      return (uint32_t{row[static_cast<size_t>(2 * index)]} << 8) |
             row[static_cast<size_t>(2 * index + 1)];
    default: {
      // Samples are packed most significant bit first and may cross byte boundaries (3, 5,
      // 7, 9, 12 or 15 bits); gather the bytes the sample touches, then take its bits.
      const int64_t first = index * bits;
      const int64_t last = first + bits - 1;
      uint32_t window = 0;
      for (int64_t b = first / 8; b <= last / 8; ++b) {
        window = (window << 8) | row[static_cast<size_t>(b)];
      }
      // Example with 12 bits and index 1: bits 12 to 23 lie in bytes 1 and 2, the window is row[1]
      // << 8 | row[2], the shift is 7 − 23 % 8 = 0, and the mask keeps the low 12 bits.
      const int shift = 7 - static_cast<int>(last % 8);
      return (window >> shift) & ((1u << bits) - 1);
    }
  }
}

}  // namespace

ImagePlacement PlaceImage(const CPDFMatrix& m, int32_t pageWidth, int32_t pageHeight) {
  ImagePlacement p;
  // The corners of the unit square (0,0), (0,1), (1,1) and (1,0) mapped through m.
  const double xs[4] = {m.e, m.e + m.c, m.e + m.c + m.a, m.e + m.a};
  const double ys[4] = {m.f, m.f + m.d, m.f + m.d + m.b, m.f + m.b};
  for (const double v : xs) {
    if (!std::isfinite(v)) {
      // Any non-finite corner returns the placement as default-constructed.
      return p;
    }
  }
  for (const double v : ys) {
    if (!std::isfinite(v)) {
      return p;
    }
  }
  p.x0 = p.x1 = roundHalfUp(xs[0]);
  p.y0 = p.y1 = roundHalfUp(ys[0]);
  for (int i = 1; i < 4; ++i) {
    p.x0 = std::min(p.x0, roundHalfUp(xs[i]));
    p.x1 = std::max(p.x1, roundHalfUp(xs[i]));
    p.y0 = std::min(p.y0, roundHalfUp(ys[i]));
    p.y1 = std::max(p.y1, roundHalfUp(ys[i]));
  }
  const auto clip = [](int32_t lo, int32_t hi, int32_t limit, int32_t& dest, int32_t& size) {
    // The box runs from lo to hi inclusive and is cut at the page edge. Example: lo −10, hi 49,
    // limit 40 gives s = 40 + 10 = 50, then 10 is removed for the part left of 0, so dest 0 and
    // size 40 cover pixels 0 to 39.
    int64_t s = hi < limit ? int64_t{hi} - lo + 1 : int64_t{limit} - lo;
    dest = lo;
    if (lo < 0) {
      s -= -int64_t{lo};
      dest = 0;
    }
    // A size below 1 means nothing of the image lies on the page; visible needs at least 1 on both
    // axes.
    size = static_cast<int32_t>(std::clamp<int64_t>(s, -1, INT32_MAX));
  };
  clip(p.x0, p.x1, pageWidth, p.destX, p.destWidth);
  clip(p.y0, p.y1, pageHeight, p.destY, p.destHeight);
  p.visible = p.destWidth >= 1 && p.destHeight >= 1;
  // When |b| exceeds |a|, the image's x axis runs more up the page than across it.
  p.quarterTurned = std::fabs(m.b) > std::fabs(m.a);
  return p;
}

SourceRaster ReadImageSamples(CPDFStream& stream, int width, int height,
                              const CPDFImageColorMap& colorMap, std::span<const int> maskColors) {
  SourceRaster raster;
  const int comps = colorMap.componentCount();
  const int bits = colorMap.bits();
  // An empty raster is returned for empty sizes or more components than the samples buffer holds.
  if (width <= 0 || height <= 0 || comps <= 0 || comps > kMaxColorComponents) {
    return raster;
  }
  const int32_t step = sampleStep(width, height);
  raster.width = (width + step - 1) / step;
  raster.height = (height + step - 1) / step;
  raster.pixels.resize(static_cast<size_t>(raster.width) * raster.height);
  // One-component images of up to 8 bits (grey, indexed, separation) look their colours up.
  std::vector<uint32_t> table;
  if (comps == 1 && bits <= 8) {
    // There are 2^bits table entries, one per possible sample value, so samples[0] always indexes
    // within the table.
    table.resize(size_t{1} << bits);
    for (uint32_t s = 0; s < table.size(); ++s) {
      double r, g, b;
      colorMap.pixelToRGB(&s, r, g, b);
      table[s] = (uint32_t{sampleByte(r)} << 16) | (uint32_t{sampleByte(g)} << 8) | sampleByte(b);
    }
  }
  // Rows are padded to whole bytes: width 10, 3 components, 4 bits gives 120 bits, which is 15
  // bytes.
  const int64_t rowBytes = (int64_t{width} * comps * bits + 7) / 8;
  RowReader reader(stream, rowBytes);
  uint32_t samples[kMaxColorComponents];
  for (int y = 0; y < height; ++y) {
    // Every row is read, even one that is skipped, because the stream can only be read forward.
    const std::vector<uint8_t>& row = reader.next();
    if (y % step != 0) {
      continue;
    }
    uint32_t* out = &raster.pixels[static_cast<size_t>(y / step) * raster.width];
    for (int x = 0; x < width; x += step) {
      bool keyed = !maskColors.empty();
      for (int c = 0; c < comps; ++c) {
        samples[c] = sampleAt(row, int64_t{x} * comps + c, bits);
        // A pixel is colour-keyed only if every component lies within its [min, max] pair; a mask
        // with too few pairs keys nothing.
        if (keyed && (2 * c + 1 >= static_cast<int>(maskColors.size()) ||
                      static_cast<int64_t>(samples[c]) < maskColors[2 * c] ||
                      static_cast<int64_t>(samples[c]) > maskColors[2 * c + 1])) {
          keyed = false;
        }
      }
      uint32_t pixel;
      if (keyed) {
        pixel = kTransparentPixel;
      } else if (!table.empty()) {
        pixel = table[samples[0]];
      } else {
        double r, g, b;
        colorMap.pixelToRGB(samples, r, g, b);
        pixel = (uint32_t{sampleByte(r)} << 16) | (uint32_t{sampleByte(g)} << 8) | sampleByte(b);
      }
      if (pixel == 0x00FFFFFF) {
        pixel = 0x00FFFFFA;  // blue 250: painted, unlike the painter's transparent pure white
      }
      *out++ = pixel;
    }
  }
  return raster;
}

SourceRaster ReadStencilSamples(CPDFStream& stream, int width, int height, bool inverted,
                                uint32_t paint) {
  SourceRaster raster;
  if (width <= 0 || height <= 0) {
    return raster;
  }
  // White paint is nudged to blue 240 (0x00BBGGRR), so it is painted rather than taken for
  // left-out white.
  if (paint == 0x00FFFFFF) {
    paint = 0x00F0FFFF;
  }
  // The colour word is 0x00BBGGRR; raster pixels are 0x00RRGGBB.
  const uint32_t pixel = ((paint & 0xFF) << 16) | (paint & 0xFF00) | ((paint >> 16) & 0xFF);
  const int32_t step = sampleStep(width, height);
  raster.width = (width + step - 1) / step;
  raster.height = (height + step - 1) / step;
  raster.pixels.resize(static_cast<size_t>(raster.width) * raster.height);
  RowReader reader(stream, (int64_t{width} + 7) / 8);
  for (int y = 0; y < height; ++y) {
    const std::vector<uint8_t>& row = reader.next();
    if (y % step != 0) {
      continue;
    }
    uint32_t* out = &raster.pixels[static_cast<size_t>(y / step) * raster.width];
    for (int x = 0; x < width; x += step) {
      const bool bit = sampleAt(row, x, 1) != 0;
      *out++ = (bit == inverted) ? pixel : kTransparentPixel;
    }
  }
  return raster;
}

DevicePixels LayOutImage(const SourceRaster& raster, const CPDFMatrix& ctm,
                         const ImagePlacement& placement) {
  DevicePixels out;
  if (!placement.visible || raster.width <= 0 || raster.height <= 0) {
    return out;
  }
  // The array keeps the source's resolution (its rows run across the page when the image
  // is turned a quarter), cut to the part that lies on the page.
  const int32_t fullW = placement.quarterTurned ? raster.height : raster.width;
  const int32_t fullH = placement.quarterTurned ? raster.width : raster.height;
  const double boxW = static_cast<double>(placement.x1) - placement.x0 + 1;
  const double boxH = static_cast<double>(placement.y1) - placement.y0 + 1;
  // The source resolution is scaled by the share of the box that lies on the page: fullW 200, box
  // width 100 and destWidth 50 give ceil(200 × 50 / 100) = 100. The result is held between 1 and
  // fullW.
  out.width = std::clamp<int32_t>(
      static_cast<int32_t>(std::ceil(fullW * placement.destWidth / boxW)), 1, fullW);
  out.height = std::clamp<int32_t>(
      static_cast<int32_t>(std::ceil(fullH * placement.destHeight / boxH)), 1, fullH);
  // Pure white with a zero fourth byte: what the painter leaves out.
  out.bytes.resize(static_cast<size_t>(out.width) * out.height * 4);
  for (size_t k = 0; k < out.bytes.size(); k += 4) {
    out.bytes[k] = out.bytes[k + 1] = out.bytes[k + 2] = 0xFF;
    out.bytes[k + 3] = 0;
  }
  const CPDFMatrix inverse = ctm.inverse();
  // Device pixels per output pixel; devX and devY are the device coordinates of the centre of each
  // output pixel.
  const double sx = static_cast<double>(placement.destWidth) / out.width;
  const double sy = static_cast<double>(placement.destHeight) / out.height;
  for (int32_t j = 0; j < out.height; ++j) {
    // Device row j from the top is stored row height - 1 - j (bottom row first).
    uint8_t* row = &out.bytes[static_cast<size_t>(out.height - 1 - j) * out.width * 4];
    const double devY = placement.destY + (j + 0.5) * sy - 0.5;
    for (int32_t i = 0; i < out.width; ++i) {
      const double devX = placement.destX + (i + 0.5) * sx - 0.5;
      double u, v;
      inverse.apply(devX, devY, u, v);
      // Image space: column u × width from the left, row (1 − v) × height from the top.
      const int64_t col = static_cast<int64_t>(std::floor(std::clamp(u, -2.0, 2.0) * raster.width));
      const int64_t line =
          static_cast<int64_t>(std::floor(std::clamp(1 - v, -2.0, 2.0) * raster.height));
      // A margin of one pixel beyond each edge is kept, and those pixels are clamped to the
      // border; anything farther lies outside the image.
      if (col < -1 || col > raster.width || line < -1 || line > raster.height) {
        continue;  // outside a skewed or turned image: transparent
      }
      const uint32_t pixel =
          raster.pixels[static_cast<size_t>(std::clamp<int64_t>(line, 0, raster.height - 1)) *
                            raster.width +
                        static_cast<size_t>(std::clamp<int64_t>(col, 0, raster.width - 1))];
      if (pixel == kTransparentPixel) {
        continue;
      }
      uint8_t* p = row + static_cast<size_t>(i) * 4;
      // Bytes are stored blue, green, red, then a zero fourth byte.
      p[0] = pixel & 0xFF;
      p[1] = (pixel >> 8) & 0xFF;
      p[2] = (pixel >> 16) & 0xFF;
      p[3] = 0;
    }
  }
  return out;
}

}  // namespace qv
