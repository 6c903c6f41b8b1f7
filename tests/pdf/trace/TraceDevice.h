/*
 * Provides a test device that reports the interpreter's callbacks as text lines. A test configures
 * the three public flags, runs a content stream against the device, and then compares `lines` with
 * the expected sequence. Every line is appended through the private add, in the order the calls
 * arrive. pathText and nums are also public so tests can build expected lines in the same format.
 */
#pragma once

// A device for tests that writes one line per call it receives, so the interpreter can be
// checked alone on small content streams. Inline image data is consumed by the base class,
// as every device must.

#include <string>
#include <vector>

#include "pdf/content/CPDFOutputDevice.h"

namespace qv::test {

// Most of the callbacks below only record what they receive; the few that also delegate to
// CPDFOutputDevice are noted in the implementation.
class TraceDevice : public CPDFOutputDevice {
 public:
  // These flags are read back unchanged by isUpsideDown, wantsGlyphs and wantsPatternTiles. A test
  // sets them before interpreting so it can choose how the interpreter sees the device.
  bool upsideDown = false;
  bool glyphs = true;
  bool tiles = true;
  // This holds one entry per recorded callback, oldest first. It is never cleared by the device,
  // so a test that reuses it must empty it itself.
  std::vector<std::string> lines;

  bool isUpsideDown() override { return upsideDown; }
  bool wantsGlyphs() override { return glyphs; }
  bool wantsPatternTiles() override { return tiles; }
  void setDefaultMatrix(const CPDFMatrix& ctm) override;
  void beginPage(int pageNum, const CPDFGraphicsState& state) override;
  void endPage() override;
  void flush() override;
  void drawLink(const CPDFLink& link, const CPDFCatalog& catalog) override;
  void saveState(const CPDFGraphicsState& state) override;
  void restoreState(const CPDFGraphicsState& state) override;
  void refreshAll(const CPDFGraphicsState& state) override;
  void ctmChanged(const CPDFGraphicsState& state, const CPDFMatrix& m) override;
  void lineDashChanged(const CPDFGraphicsState& state) override;
  void flatnessChanged(const CPDFGraphicsState& state) override;
  void lineJoinChanged(const CPDFGraphicsState& state) override;
  void lineCapChanged(const CPDFGraphicsState& state) override;
  void miterLimitChanged(const CPDFGraphicsState& state) override;
  void lineWidthChanged(const CPDFGraphicsState& state) override;
  void fillColorChanged(const CPDFGraphicsState& state) override;
  void strokeColorChanged(const CPDFGraphicsState& state) override;
  void fillOpacityChanged(const CPDFGraphicsState& state) override;
  void strokeOpacityChanged(const CPDFGraphicsState& state) override;
  void fontChanged(const CPDFGraphicsState& state) override;
  void textMatrixChanged(const CPDFGraphicsState& state) override;
  void charSpacingChanged(const CPDFGraphicsState& state) override;
  void renderModeChanged(const CPDFGraphicsState& state) override;
  void riseChanged(const CPDFGraphicsState& state) override;
  void wordSpacingChanged(const CPDFGraphicsState& state) override;
  void horizScalingChanged(const CPDFGraphicsState& state) override;
  void textPositionChanged(const CPDFGraphicsState& state) override;
  void textAdjusted(const CPDFGraphicsState& state, double adjustment) override;
  void strokePath(const CPDFGraphicsState& state) override;
  void fillPath(const CPDFGraphicsState& state) override;
  void eoFillPath(const CPDFGraphicsState& state) override;
  void clipToPath(const CPDFGraphicsState& state) override;
  void eoClipToPath(const CPDFGraphicsState& state) override;
  void beginShowString(const CPDFGraphicsState& state, const CPDFString& s) override;
  void endShowString(const CPDFGraphicsState& state) override;
  void showGlyph(const CPDFGraphicsState& state, double x, double y, double dx, double dy,
                 double originX, double originY, uint32_t code, std::span<const char16_t> unicode,
                 int32_t raw) override;
  void showWholeString(const CPDFGraphicsState& state, const CPDFString& s) override;
  void drawStencilImage(const CPDFGraphicsState& state, std::optional<CPDFRef> ref,
                        CPDFStream& stream, int width, int height, bool inverted,
                        bool inlineImage) override;
  void drawImage(const CPDFGraphicsState& state, std::optional<CPDFRef> ref, CPDFStream& stream,
                 int width, int height, const CPDFImageColorMap& colorMap,
                 std::span<const int> maskColors, bool inlineImage) override;

  // The path of `state` as "m x y l x y c ... h".
  static std::string pathText(const CPDFGraphicsState& state);

 private:
  // The line is taken by value and moved into the vector, so callers can pass the temporaries they
  // build without an extra copy.
  void add(std::string line) { lines.push_back(std::move(line)); }
};

// "%g" of each number, joined by spaces.
std::string nums(std::initializer_list<double> values);

}  // namespace qv::test
