// Fuzz target for drawing pages: the input is opened in memory as a document and each of its
// first pages runs through the whole drawing sequence (content interpreter, forms, images,
// patterns, shadings, links and annotation appearances) against a device that reads every
// glyph, path and image it is given, as a real device would.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "pdf/annots/CPDFLink.h"
#include "pdf/annots/CPDFPageDrawer.h"
#include "pdf/config/CPDFConfig.h"
#include "pdf/content/CPDFGraphicsState.h"
#include "pdf/content/CPDFImageColorMap.h"
#include "pdf/content/CPDFOutputDevice.h"
#include "pdf/core/CPDFFile.h"
#include "pdf/core/CPDFStream.h"
#include "pdf/document/CPDFCatalog.h"
#include "pdf/document/CPDFDocument.h"

namespace {

// Pages drawn per input: enough for multi-page seeds, few enough that one run stays fast.
constexpr int32_t kMaxPages = 8;

class ReadingDevice : public qv::CPDFOutputDevice {
 public:
  bool isUpsideDown() override { return true; }
  bool wantsGlyphs() override { return true; }
  void fillPath(const qv::CPDFGraphicsState& state) override { readPath(state); }
  void strokePath(const qv::CPDFGraphicsState& state) override {
    readPath(state);
    state.transformedLineWidth();
  }
  void fillColorChanged(const qv::CPDFGraphicsState& state) override {
    double r, g, b;
    state.fillRGB(r, g, b);
    sink_ += r + g + b;
  }
  void showGlyph(const qv::CPDFGraphicsState& state, double x, double y, double, double, double,
                 double, uint32_t, std::span<const char16_t> unicode, int32_t) override {
    double dx, dy;
    state.transform(x, y, dx, dy);
    sink_ += dx + dy + static_cast<double>(unicode.size()) + state.transformedFontSize();
  }
  void drawImage(const qv::CPDFGraphicsState& state, std::optional<qv::CPDFRef> ref,
                 qv::CPDFStream& stream, int width, int height,
                 const qv::CPDFImageColorMap& colorMap, std::span<const int> maskColors,
                 bool inlineImage) override {
    if (!inlineImage) {
      // Read the first pixels through the colour map, a bounded amount.
      stream.reset();
      uint32_t samples[qv::kMaxColorComponents] = {};
      for (int i = 0; i < 64; ++i) {
        int c = stream.nextChar();
        if (c < 0) {
          break;
        }
        samples[0] = static_cast<uint32_t>(c);
        double r, g, b;
        colorMap.pixelToRGB(samples, r, g, b);
        sink_ += r;
      }
      stream.close();
    }
    qv::CPDFOutputDevice::drawImage(state, ref, stream, width, height, colorMap, maskColors,
                                    inlineImage);
  }
  double sink() const { return sink_; }

 private:
  void readPath(const qv::CPDFGraphicsState& state) {
    for (const qv::CPDFSubpath& sub : state.path().subpaths()) {
      for (const qv::CPDFPathPoint& p : sub.points) {
        double x, y;
        state.transform(p.x, p.y, x, y);
        sink_ += x + y;
      }
    }
  }
  double sink_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  qv::CPDFDocument doc(qv::CPDFFile::fromBytes(bytes), std::nullopt, std::nullopt);
  qv::CPDFCatalog* catalog = doc.getCatalog();
  if (catalog == nullptr) {
    return 0;
  }
  qv::CPDFConfig config("", qv::CPDFConfigLocations{});
  qv::CPDFContentContext context;
  context.xref = doc.getXRef();
  context.fonts.xref = doc.getXRef();
  context.fonts.config = &config;
  ReadingDevice device;
  for (int32_t n = 1; n <= doc.getNumPages() && n <= kMaxPages; ++n) {
    qv::CPDFPage* page = catalog->getPage(n);
    if (page == nullptr) {
      continue;
    }
    qv::CPDFLinks links(page->annots(), catalog->getBaseURI());
    qv::drawPage(context, *page, *catalog, device, 72, n % 2 ? 0 : 90, &links);
  }
  return device.sink() == 12345.678 ? 1 : 0;
}
