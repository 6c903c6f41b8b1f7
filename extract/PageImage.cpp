#include "extract/PageImage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "image/CImageBuffer.h"
#include "platform/Canvas.h"

namespace qv {

namespace {

// Image pixels of exactly this colour are left out. The page device turns the white pixels
// of images into a near-white, so only the pixels it marks as see-through carry it.
constexpr uint32_t kTransparentColor = 0x00FFFFFF;

// Device pixels of the record to pixels of a page image drawn at `factor` (1 on almost every
// page). Starts round down and ends round up, so nothing drawn shrinks to nothing.
struct PaintScale {
  double factor = 1;
  int32_t start(int32_t v) const {
    return factor == 1 ? v : static_cast<int32_t>(std::floor(v * factor));
  }
  int32_t end(int32_t v) const {
    return factor == 1 ? v : static_cast<int32_t>(std::ceil(v * factor));
  }
  int32_t length(int32_t v) const {
    return factor == 1 || v == 0 ? v : std::max(1, static_cast<int32_t>(std::lround(v * factor)));
  }
};

void paintText(Canvas& surface, const PDFTextItem& text, const PaintScale& scale) {
  // Horizontal text is written as HTML text over the image, never painted.
  if (text.orientation == 0) {
    return;
  }
  CanvasFont font;
  font.face = text.fontName;
  font.height = scale.length(text.size);
  // The face keeps its own proportions. The recorded advance is only the horizontal part of
  // the glyph's advance, which shrinks with the rotation (and turns negative past 90
  // degrees), so a width derived from it squeezes each rotated glyph by its own amount.
  font.width = 0;
  font.weight = text.bold != 0 ? 700 : 400;
  font.italic = (text.italic & 0xFF) != 0;
  font.escapement = text.orientation;
  const size_t units =
      text.count > 0 ? std::min(static_cast<size_t>(text.count), text.text.size()) : 0;
  surface.drawText(font, {scale.start(text.x), scale.start(text.y)},
                   std::u16string_view(text.text).substr(0, units), text.color);
}

void paintImage(Canvas& surface, const PDFImageItem& image, const PaintScale& scale) {
  const int32_t height = image.header.height;
  if (image.header.bitCount != 32 || image.header.width <= 0 || height == 0 ||
      height == INT32_MIN) {
    return;
  }
  CanvasPixels pixels;
  pixels.bytes = image.pixels;
  pixels.width = image.header.width;
  // A negative height is the top-down row order of device-independent bitmaps.
  pixels.height = std::abs(height);
  pixels.bottomUp = height > 0;
  pixels.stride = image.rowBytes();
  const int64_t right = static_cast<int64_t>(image.destX) + image.destWidth;
  const int64_t bottom = static_cast<int64_t>(image.destY) + image.destHeight;
  if (right > INT32_MAX || bottom > INT32_MAX) {
    return;
  }
  const CanvasRect dest{scale.start(image.destX), scale.start(image.destY),
                        scale.end(static_cast<int32_t>(right)),
                        scale.end(static_cast<int32_t>(bottom))};
  surface.drawPixels(pixels, dest, kTransparentColor);
}

void paintPolygon(Canvas& surface, const PDFPolygonItem& polygon, const PaintScale& scale) {
  std::vector<CanvasPoint> points;
  points.reserve(polygon.points.size());
  for (const PDFPoint& p : polygon.points) {
    points.push_back({scale.start(p.x), scale.start(p.y)});
  }
  surface.fillPolygon(points,
                      polygon.fillMode == 2 ? CanvasFillRule::Winding : CanvasFillRule::EvenOdd,
                      polygon.color);
}

// `current` is the clip in force (null: none); a save and restore records the same clip
// again, which a page of millions of "q Q" would otherwise have set millions of times.
void paintClip(Canvas& surface, const PDFPageItem& item, const PaintScale& scale,
               const PDFClipItem*& current) {
  const PDFClipItem* clip = item.as<PDFClipItem>();
  if (clip == nullptr) {
    surface.removeClip();
    current = nullptr;
    return;
  }
  if (current != nullptr && current->rects == clip->rects) {
    return;
  }
  current = clip;
  std::vector<CanvasRect> rects;
  rects.reserve(clip->rects.size());
  for (const PDFRect& r : clip->rects) {
    rects.push_back(
        {scale.start(r.left), scale.start(r.top), scale.end(r.right), scale.end(r.bottom)});
  }
  surface.setClip(rects);
}

}  // namespace

double PageImageScale(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) {
    return 0;
  }
  const double pixels = static_cast<double>(width) * height;
  double factor = 1;
  if (pixels > static_cast<double>(kMaxPageImagePixels)) {
    factor = std::sqrt(static_cast<double>(kMaxPageImagePixels) / pixels);
  }
  factor = std::min(factor, static_cast<double>(kMaxPageImageSide) / width);
  factor = std::min(factor, static_cast<double>(kMaxPageImageSide) / height);
  return std::min(factor, 1.0);
}

void PaintPageRecord(Canvas& surface, const PDFPageRecord& record, double factor) {
  const PaintScale scale{factor};
  surface.removeClip();
  const PDFClipItem* clip = nullptr;
  for (const PDFPageItem& item : record.items) {
    switch (item.kind) {
      case PDFPageItemKind::Text:
        if (const auto* text = item.as<PDFTextItem>()) {
          paintText(surface, *text, scale);
        }
        break;
      case PDFPageItemKind::Image:
        if (const auto* image = item.as<PDFImageItem>()) {
          paintImage(surface, *image, scale);
        }
        break;
      case PDFPageItemKind::Line:
        if (const auto* line = item.as<PDFLineItem>()) {
          surface.drawLine({scale.start(line->x1), scale.start(line->y1)},
                           {scale.start(line->x2), scale.start(line->y2)},
                           scale.length(line->width), line->color, line->style != 0);
        }
        break;
      case PDFPageItemKind::Polygon:
        if (const auto* polygon = item.as<PDFPolygonItem>()) {
          paintPolygon(surface, *polygon, scale);
        }
        break;
      case PDFPageItemKind::Clip:
        paintClip(surface, item, scale, clip);
        break;
    }
  }
}

std::filesystem::path MakePageImage(const PDFPageRecord& record,
                                    const std::filesystem::path& pageFile,
                                    const PageImageOptions& options) {
  // A zero-sized page gets no bitmap and so no image; a page past the bounds is drawn smaller
  // (the page writer shows the image at the page's size).
  const double factor = record.imageLeftOut ? 0 : PageImageScale(record.width, record.height);
  const auto side = [factor](int32_t v) {
    return std::max(1, static_cast<int32_t>(std::floor(v * factor)));
  };
  std::unique_ptr<Canvas> surface =
      factor > 0 ? Canvas::create(side(record.width), side(record.height)) : nullptr;
  if (surface == nullptr) {
    return {};
  }
  surface->fill(static_cast<uint32_t>(options.background) & 0x00FFFFFF);
  PaintPageRecord(*surface, record, factor);

  std::filesystem::path imagePath = pageFile;
  if (options.format == ImageFormat::Bmp) {
    imagePath.replace_extension(".bmp");
    return surface->saveBmp(imagePath) ? imagePath : std::filesystem::path();
  }

  // The other formats are encoded from a 24-bit copy of the surface in memory, the same
  // pixels and resolution that the bitmap file holds.
  CImageBuffer image;
  image.setResolution(Canvas::kDotsPerInch, Canvas::kDotsPerInch);
  bool ok = image.create(surface->width(), surface->height(), 24);
  if (ok) {
    surface->copyBgrRowsBottomUp(image.row(0), image.stride());
  }
  surface.reset();
  ImageFormat format = ImageFormat::Png;
  switch (options.format) {
    case ImageFormat::Jpeg:
      imagePath.replace_extension(".jpg");
      format = ImageFormat::Jpeg;
      if (ok) {
        ok = image.setJpegQuality(options.jpegQuality & 0xFF);
      }
      if (ok && options.greyScaleJpeg) {
        ok = image.convertToGrey();
      }
      break;
    case ImageFormat::Gif:
      imagePath.replace_extension(".gif");
      format = ImageFormat::Gif;
      if (ok) {
        ok = image.reduceTo8Bit();
      }
      break;
    default:
      imagePath.replace_extension(".png");
      break;
  }
  if (ok) {
    ok = image.saveFile(imagePath, format);
  }
  return ok ? imagePath : std::filesystem::path();
}

}  // namespace qv
