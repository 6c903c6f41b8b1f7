#pragma once

// The page image: every non-text item and all rotated text of a page record painted, in
// record order, onto one bitmap the size of the page, saved beside the page file in the
// chosen image format.

#include <cstdint>
#include <filesystem>

#include "page/PDFPageRecord.h"
#include "image/CImageBuffer.h"

namespace qv {

class Canvas;

// The most pixels a page image holds. A larger page is drawn smaller, to fit (as viewers
// do): at 4 bytes a pixel for the surface and 3 for its encoded copy this keeps the painter
// within about 240 MB, and a page of 5,792 points square still gets one pixel per point.
inline constexpr int64_t kMaxPageImagePixels = int64_t{1} << 25;
// And the most pixels on either side (the surface's coordinate range).
inline constexpr int32_t kMaxPageImageSide = 32767;

// The factor a page of width x height device pixels is drawn at in its page image: 1 within
// the bounds above, below 1 past them (0 for an empty page).
double PageImageScale(int32_t width, int32_t height);

// The options the painter and the encoders read (a subset of the conversion options).
struct PageImageOptions {
  int32_t background = 0x00FFFFFF;        // htmlBackground, 0x00BBGGRR
  ImageFormat format = ImageFormat::Png;  // Png, Jpeg, Bmp or Gif (Any is taken as Png)
  int32_t jpegQuality = 70;               // percent; its low byte is used
  bool greyScaleJpeg = false;
};

// Paints the record and writes the page image beside pageFile (same folder and name, the
// format's extension), at PageImageScale of the page's size. Returns the image path, or an empty
// path when no image was written.
std::filesystem::path MakePageImage(const PDFPageRecord& record,
                                    const std::filesystem::path& pageFile,
                                    const PageImageOptions& options);

// Paints the record's non-text items and rotated text onto the surface, in record order,
// every coordinate multiplied by `scale`.
void PaintPageRecord(Canvas& surface, const PDFPageRecord& record, double scale = 1);

}  // namespace qv
