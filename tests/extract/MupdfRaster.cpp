/*
 * Produces two comparable RGB rasters of one page. mupdfPage runs `mutool draw` at 72 dpi into a
 * PPM in the scratch folder and parses it with readPpm. ourPage opens the file through the bridge,
 * fetches the page record and paints it on a white canvas. Both fill Raster row by row from the
 * top, so a test can compare them pixel by pixel with at(). Each function returns nullopt on
 * failure, and only mupdfPage says why, through its error argument.
 */
#include "MupdfRaster.h"

#include <cstdlib>
#include <fstream>

#include "extract/DocBridge.h"
#include "extract/PageImage.h"
#include "platform/Canvas.h"
#include "tests/support/OracleCache.h"

namespace qv::test {

std::optional<Raster> readPpm(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maxval = 0;
  Raster r;
  // The header is read as whitespace-separated tokens. Only P6 with maxval 255 is accepted, so
  // every sample is exactly one byte.
  if (!(in >> magic >> r.width >> r.height >> maxval) || magic != "P6" || maxval != 255) {
    return std::nullopt;
  }
  // Skips the single whitespace byte that ends the header. Without it every pixel would be read
  // one byte off.
  in.get();
  std::vector<unsigned char> bytes(static_cast<size_t>(r.width) * r.height * 3);
  // A truncated file makes read fail, so the caller gets nullopt rather than a partial raster.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    return std::nullopt;
  }
  for (size_t i = 0; i < bytes.size(); i += 3) {
    r.pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
  }
  return r;
}

std::optional<Raster> mupdfPage(const std::filesystem::path& pdf, int page,
                                const std::filesystem::path& scratch, std::string& error) {
  const auto ppm = scratch / ("mupdf-" + std::to_string(page) + ".ppm");
  // Both paths are shell-quoted. The 72 dpi matches the resolution the bridge is opened with in
  // ourPage, so the two rasters come out the same size.
  const std::string command = "mutool draw -q -r 72 -o " + shellQuote(ppm.string()) + " " +
                              shellQuote(pdf.string()) + " " + std::to_string(page) + " 2>&1";
  // Any nonzero status counts as a failure, including a shell that cannot find mutool.
  if (std::system(command.c_str()) != 0) {
    error = "the oracle failed or is missing (mutool from mupdf-tools): " + command;
    return std::nullopt;
  }
  std::optional<Raster> raster = readPpm(ppm);
  if (!raster) {
    error = "mutool wrote no readable PPM";
  }
  return raster;
}

std::optional<Raster> ourPage(const std::filesystem::path& pdf, int page) {
  DocBridgeHandlePtr handle = DocBridgeOpen(pdf, std::nullopt, std::nullopt, 72, {}).handle;
  if (!handle) {
    return std::nullopt;
  }
  std::unique_ptr<PDFPageRecord> record = DocBridgeGetPage(handle.get(), page);
  if (!record) {
    return std::nullopt;
  }
  auto canvas = Canvas::create(record->width, record->height);
  if (!canvas) {
    return std::nullopt;
  }
  // White, so the areas the record leaves unpainted match mutool's white page.
  canvas->fill(0x00FFFFFF);
  PaintPageRecord(*canvas, *record);
  Raster r;
  r.width = canvas->width();
  r.height = canvas->height();
  for (int y = 0; y < r.height; ++y) {
    for (int x = 0; x < r.width; ++x) {
      const uint32_t word = canvas->pixel(x, y);
      // Canvas words are 0x00BBGGRR: red is the low byte, then green, then blue.
      r.pixels.push_back({static_cast<int>(word & 0xFF), static_cast<int>((word >> 8) & 0xFF),
                          static_cast<int>((word >> 16) & 0xFF)});
    }
  }
  return r;
}

}  // namespace qv::test
