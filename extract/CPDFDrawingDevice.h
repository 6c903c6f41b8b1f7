#pragma once

// The recording output device: every drawing operation of the interpreter becomes items of
// the current page record, through five primitives in integer device pixels (segments with
// a dash flag, filled polygons, image pixels, clip regions as rectangle sets, glyph text
// with its orientation). It paints nothing. Link annotations become link areas kept until
// the bridge copies them out.
//
// Owned by the bridge's per-document context; borrows that context's font-name map,
// marked-content stack and engine configuration. The page record it appends to is set by
// the bridge for the page being drawn; with none set the primitives append nothing. One
// document, one thread.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "extract/ClipRegion.h"
#include "extract/DevicePath.h"
#include "page/PDFLinkArea.h"
#include "page/PDFPageRecord.h"
#include "pdf/content/CPDFOutputDevice.h"
#include "pdf/core/MemoryBudget.h"

namespace qv {

class CPDFConfig;
class CPDFMarkedContentStack;
class FontNameMap;

// A colour component (0..1) as a byte of a colour word: trunc(c × 65535) >> 8.
uint8_t ColorByte(double c);
// An RGB colour as 0x00BBGGRR.
uint32_t ColorWord(double r, double g, double b);

class CPDFDrawingDevice : public CPDFOutputDevice {
 public:
  CPDFDrawingDevice(const FontNameMap& fontNames, const CPDFMarkedContentStack& markedContent,
                    const CPDFConfig* config);

  // The document's memory budget, borrowed (null: nothing is charged). Every item recorded,
  // and the page image the painter will make of the record, is charged to it for the page;
  // the charge is given back when the next page begins. Past the budget the rest of a page's
  // drawing is left out with a warning in its record, and the document goes on.
  void setMemoryBudget(MemoryBudget* budget) { pageCharge_ = MemoryCharge(budget); }
  size_t pageBytesCharged() const { return pageCharge_.bytes(); }

  // The record the primitives append to; null stops recording.
  void setPageRecord(PDFPageRecord* record) { record_ = record; }
  PDFPageRecord* pageRecord() const { return record_; }
  int32_t pageWidth() const { return pageWidth_; }
  int32_t pageHeight() const { return pageHeight_; }
  const PDFLinkAreaList& linkAreas() const { return linkAreas_; }
  void clearLinkAreas() { linkAreas_.clear(); }
  // From now on records hold only text items: lines, polygons, clips and images are neither
  // computed nor recorded (their samples are not decoded), for a caller that paints no page
  // image. Link areas are still collected. Text never depends on the clip.
  void recordTextOnly() { textOnly_ = true; }
  bool textOnly() const { return textOnly_; }

  bool isUpsideDown() override { return true; }
  // Once the page's drawing passes the memory budget nothing more of it is recorded.
  bool pageFull() const override { return recordingCut_; }
  bool wantsGlyphs() override { return true; }
  bool wantsPatternTiles() override { return true; }

  void beginPage(int pageNum, const CPDFGraphicsState& state) override;
  void saveState(const CPDFGraphicsState& state) override;
  void restoreState(const CPDFGraphicsState& state) override;
  void flatnessChanged(const CPDFGraphicsState& state) override;
  void fontChanged(const CPDFGraphicsState& state) override;

  void strokePath(const CPDFGraphicsState& state) override;
  void fillPath(const CPDFGraphicsState& state) override;
  void eoFillPath(const CPDFGraphicsState& state) override;
  void clipToPath(const CPDFGraphicsState& state) override;
  void eoClipToPath(const CPDFGraphicsState& state) override;

  void showGlyph(const CPDFGraphicsState& state, double x, double y, double dx, double dy,
                 double originX, double originY, uint32_t code, std::span<const char16_t> unicode,
                 int32_t raw) override;

  // A link annotation of the page: its area (a visible border is drawn with the annotations).
  void drawLink(const CPDFLink& link, const CPDFCatalog& catalog) override;

 protected:
  // The five primitives.
  void drawSegments(const std::vector<PDFPoint>& points, uint32_t color, int32_t width,
                    bool dashed);
  void fillPolygonArea(const std::vector<PDFPoint>& points, uint32_t color, bool evenOdd);
  void putImagePixels(std::vector<uint8_t> pixels, int32_t width, int32_t height, int32_t destX,
                      int32_t destY, int32_t destWidth, int32_t destHeight, uint32_t color);
  // The clip primitive: makes `region` the clip in force and records it as a clip item.
  void useClip(std::shared_ptr<const ClipRegion> region);
  void drawGlyphText(int32_t x, int32_t y, std::u16string text, const std::string& face,
                     int32_t advance, int32_t size, int32_t ascent, int32_t bold, int32_t italic,
                     double angle, bool vertical, uint32_t color);

  static uint32_t fillColorWord(const CPDFGraphicsState& state);
  static uint32_t strokeColorWord(const CPDFGraphicsState& state);

 private:
  void fill(const CPDFGraphicsState& state, bool evenOdd);
  void clip(const CPDFGraphicsState& state, bool evenOdd);
  // Charges `bytes` to the page without ever passing the budget's limit.
  bool charge(size_t bytes);
  // Appends the item to the record when the budget takes its `bytes`.
  void append(PDFPageItem item, size_t bytes);
  // Reserves what painting the page image will take.
  void reservePageImage();

  const FontNameMap& fontNames_;
  const CPDFMarkedContentStack& markedContent_;
  const CPDFConfig* config_;
  PDFPageRecord* record_ = nullptr;
  bool textOnly_ = false;

  int32_t pageWidth_ = 0;
  int32_t pageHeight_ = 0;
  int pageNumber_ = 0;
  // The clip in force and the ones saved below it, shared: a save copies a pointer, and a
  // region is never changed once made (a clip makes a new one).
  std::shared_ptr<const ClipRegion> clipRegion_;
  std::shared_ptr<const PDFClipItem> clipItem_;  // clipRegion_ as a clip item
  std::vector<std::shared_ptr<const ClipRegion>> savedClips_;
  int flatness_ = 0;
  // Whether the configuration names a display font for the current font: positions are
  // then rounded, else truncated. Cached by the font's identity.
  bool roundPositions_ = false;
  std::map<std::pair<int32_t, int32_t>, bool> displayFontCache_;
  bool type3Warned_ = false;
  PDFLinkAreaList linkAreas_;
  MemoryCharge pageCharge_;
  bool recordingCut_ = false;
};

}  // namespace qv
