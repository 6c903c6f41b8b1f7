#pragma once

// Page rasters for the tests that hold our page image against MuPDF's: `mutool draw` at
// 72 dpi run on a file (its PPM read back), and the page record of our bridge painted on a
// canvas the same way the page image is.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv::test {

struct Rgb {
  int r, g, b;
};

struct Raster {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A binary PPM (P6, maxval 255) as mutool writes it.
std::optional<Raster> readPpm(const std::filesystem::path& file);

// Page `page` of `pdf` drawn by `mutool draw -r 72`; `error` says why there is none.
std::optional<Raster> mupdfPage(const std::filesystem::path& pdf, int page,
                                const std::filesystem::path& scratch, std::string& error);

// Page `page` of `pdf` converted by our bridge and painted on a white canvas.
std::optional<Raster> ourPage(const std::filesystem::path& pdf, int page);

// A pixel that is not (near) white.
inline bool inked(const Rgb& c) {
  return c.r < 232 || c.g < 232 || c.b < 232;
}

}  // namespace qv::test
