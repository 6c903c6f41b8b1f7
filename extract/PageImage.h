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

// The options the painter and the encoders read (a subset of the conversion options).
struct PageImageOptions {
  int32_t background = 0x00FFFFFF;        // htmlBackground, 0x00BBGGRR
  ImageFormat format = ImageFormat::Png;  // Png, Jpeg, Bmp or Gif (Any is taken as Png)
  int32_t jpegQuality = 70;               // percent; its low byte is used
  bool greyScaleJpeg = false;
};

// Paints the record and writes the page image beside pageFile (same folder and name, the
// format's extension). Returns the image path, or an empty path when no image was written.
std::filesystem::path MakePageImage(const PDFPageRecord& record,
                                    const std::filesystem::path& pageFile,
                                    const PageImageOptions& options);

// Paints the record's non-text items and rotated text onto the surface, in record order.
void PaintPageRecord(Canvas& surface, const PDFPageRecord& record);

}  // namespace qv
