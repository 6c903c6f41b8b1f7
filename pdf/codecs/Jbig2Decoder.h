#pragma once

// JBIG2 decoding as PDF embeds it: segments without a file header, the shared segments of
// the JBIG2Globals stream first, then the image's own. Decodes the first page into a bitmap
// (1 black, as JBIG2 codes it) and hands it on as packed rows with 0 black, as PDF's filter
// delivers it.
//
// Handled: page information, end of stripe and end of page; generic regions (arithmetic and
// MMR, including the unknown-length form), generic refinement regions, symbol dictionaries,
// text regions and Huffman table segments, immediate or intermediate. Pattern dictionaries
// and halftone regions are reported and skipped. A damaged or unsupported segment is
// reported; what was decoded before it stays, the rest of the page stays white (the page's
// default pixel). Bounds: Jbig2Limits.h. Borrows the data; one thread.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "pdf/codecs/CodecReport.h"
#include "pdf/codecs/Jbig2Bitmap.h"
#include "pdf/codecs/Jbig2Huffman.h"
#include "pdf/codecs/Jbig2Symbols.h"

namespace qv {

struct Jbig2SegmentHeader {
  uint32_t number = 0;
  uint8_t type = 0;
  uint32_t page = 0;
  std::vector<uint32_t> referred;
  uint32_t dataLength = 0;
  bool unknownLength = false;
};

// Reads one segment header at `pos`; false when it is truncated or out of bounds.
bool jbig2ReadSegmentHeader(std::span<const uint8_t> data, size_t& pos, Jbig2SegmentHeader& h,
                            const CodecReport& report);

class Jbig2Decoder {
 public:
  Jbig2Decoder(std::span<const uint8_t> globals, std::span<const uint8_t> data,
               uint64_t bitmapBudget = kMaxJbig2BitmapBytes);

  void setErrorSink(CodecReport::Sink sink) { report_.setSink(std::move(sink)); }

  // Decodes every segment; false (after a report) when no page could be made.
  bool start();

  int width() const { return page_.width(); }
  int height() const { return page_.height(); }
  size_t rowBytes() const { return page_.stride(); }
  const uint8_t* nextRow();
  const Jbig2Bitmap& page() const { return page_; }

 private:
  struct Region {
    uint32_t width, height;
    int32_t x, y;
    Jbig2Combine op;
  };

  void readSegments(std::span<const uint8_t> data, bool global);
  bool segment(const Jbig2SegmentHeader& h, std::span<const uint8_t> body);
  bool pageInfo(std::span<const uint8_t> body);
  bool readRegion(std::span<const uint8_t>& body, Region& r);
  bool genericRegion(const Jbig2SegmentHeader& h, std::span<const uint8_t> body);
  bool refineRegion(const Jbig2SegmentHeader& h, std::span<const uint8_t> body);
  bool textRegion(const Jbig2SegmentHeader& h, std::span<const uint8_t> body);
  bool symbolDict(const Jbig2SegmentHeader& h, std::span<const uint8_t> body);
  // Appends the symbols exported by the dictionaries the segment refers to, in order, and
  // names the last such dictionary; false (reported) past kMaxJbig2Symbols.
  bool referredSymbols(const Jbig2SegmentHeader& h, std::vector<Jbig2Symbol>& symbols,
                       const Jbig2SymbolDict*& last) const;
  // Puts a decoded region on the page, or keeps it for a later refinement.
  void place(const Jbig2SegmentHeader& h, const Region& r, std::unique_ptr<Jbig2Bitmap> bm);
  bool makePageFit(const Region& r);
  std::vector<const Jbig2HuffmanTable*> referredTables(const Jbig2SegmentHeader& h) const;

  std::span<const uint8_t> globals_;
  std::span<const uint8_t> data_;
  CodecReport report_;
  Jbig2Budget budget_;
  Jbig2Bitmap page_;
  bool havePage_ = false;
  bool pageDone_ = false;
  bool pageDefault_ = false;
  bool growing_ = false;  // height unknown: grows with its stripes
  Jbig2Combine pageOp_ = Jbig2Combine::Or;
  bool opOverride_ = false;
  uint32_t pageNumber_ = 0;
  uint32_t segments_ = 0;
  std::map<uint32_t, Jbig2SymbolDict> dicts_;
  std::map<uint32_t, Jbig2HuffmanTable> tables_;
  std::map<uint32_t, std::pair<Region, std::unique_ptr<Jbig2Bitmap>>> regions_;
  int nextRow_ = 0;
  std::vector<uint8_t> outRow_;
};

}  // namespace qv
