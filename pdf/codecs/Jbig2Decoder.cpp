/*
 * Reads the segments of the globals and then of the image data, sends each one to a handler by its
 * type, and builds the first page's bitmap from the regions it decodes. readSegments walks the
 * headers with jbig2ReadSegmentHeader, cuts out each body and passes it to segment, which routes
 * it to the page, region, dictionary and table handlers. The handlers share the page bitmap and
 * the memory budget. They also share maps keyed by segment number (symbol dictionaries, Huffman
 * tables, intermediate regions), where later segments find what earlier ones left. start must run
 * before nextRow, which then hands the page out one inverted row at a time.
 */
#include "pdf/codecs/Jbig2Decoder.h"

#include <algorithm>

#include "pdf/codecs/Jbig2GenericRegion.h"
#include "pdf/codecs/Jbig2Limits.h"
#include "pdf/codecs/Jbig2TextRegion.h"

namespace qv {

namespace {

// Segment type codes, taken from the low six bits of the header's flags byte; a type not listed
// here falls to the default case of segment.
enum SegmentType : uint8_t {
  kSymbolDict = 0,
  kTextIntermediate = 4,
  kTextImmediate = 6,
  kTextLossless = 7,
  kPatternDict = 16,
  kHalftoneIntermediate = 20,
  kHalftoneImmediate = 22,
  kHalftoneLossless = 23,
  kGenericIntermediate = 36,
  kGenericImmediate = 38,
  kGenericLossless = 39,
  kRefineIntermediate = 40,
  kRefineImmediate = 42,
  kRefineLossless = 43,
  kPageInfo = 48,
  kEndOfPage = 49,
  kEndOfStripe = 50,
  kEndOfFile = 51,
  kProfiles = 52,
  kTables = 53,
  kExtension = 62,
};

// Big-endian 32-bit read with unchecked span indexing; each caller first makes sure four bytes
// remain at `at`.
uint32_t be32(std::span<const uint8_t> d, size_t at) {
  return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}

// The end of an unknown-length generic region: the position after its end marker and row
// count, with the row count; false when there is none.
bool findGenericEnd(std::span<const uint8_t> d, size_t from, bool mmr, size_t& end,
                    uint32_t& rows) {
  // Scans byte by byte from `from` for the two-byte marker chosen by the coding mode, and the
  // first match wins. The test i + 6 <= size keeps the four-byte row count inside the data: a
  // marker at i = 100 takes the rows from bytes 102 to 105 and sets end to 106.
  const uint8_t a = mmr ? 0x00 : 0xFF;
  const uint8_t b = mmr ? 0x00 : 0xAC;
  for (size_t i = from; i + 6 <= d.size(); ++i) {
    if (d[i] == a && d[i + 1] == b) {
      rows = be32(d, i + 2);
      end = i + 6;
      return true;
    }
  }
  return false;
}

}  // namespace

bool jbig2ReadSegmentHeader(std::span<const uint8_t> d, size_t& pos, Jbig2SegmentHeader& h,
                            const CodecReport& report) {
  // need(n) is true when n bytes remain after pos; its first test also covers a pos already past
  // the end, so the subtraction cannot wrap.
  auto need = [&](size_t n) { return pos <= d.size() && d.size() - pos >= n; };
  // Six bytes cover the segment number, the flags byte and the first byte of the referred-segment
  // field.
  if (!need(6)) {
    return false;
  }
  h.number = be32(d, pos);
  const uint8_t flags = d[pos + 4];
  h.type = flags & 0x3F;
  pos += 5;
  // The top three bits of that byte give the referred count; 7 selects the long form, whose count
  // is the low 29 bits of a four-byte word.
  uint32_t count = d[pos] >> 5;
  if (count == 7) {
    if (!need(4)) {
      return false;
    }
    count = be32(d, pos) & 0x1FFFFFFF;
    pos += 4;
    // In the long form the count is followed by count + 1 retain bits, rounded up to whole bytes:
    // a count of 10 needs (10 + 8) / 8 = 2 bytes.
    const size_t retainBytes = (size_t(count) + 8) / 8;
    if (!need(retainBytes)) {
      return false;
    }
    pos += retainBytes;
  } else if (count > 4) {
    report("JBIG2 segment %u: bad referred-segment count %u", h.number, count);
    return false;
  } else {
    // In the short form the count and its retain bits share the single byte already read.
    pos += 1;
  }
  if (count > kMaxJbig2ReferredSegments) {
    report("JBIG2 segment %u refers to %u segments, more than the %u allowed", h.number, count,
           kMaxJbig2ReferredSegments);
    return false;
  }
  // The width of each referred number depends on this segment's own number: segment 300 uses
  // two-byte references, segment 100 one-byte ones.
  const size_t refSize = h.number <= 256 ? 1 : h.number <= 65536 ? 2 : 4;
  if (!need(refSize * count)) {
    return false;
  }
  h.referred.clear();
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t r = refSize == 1   ? d[pos]
                 : refSize == 2 ? uint32_t(d[pos] << 8 | d[pos + 1])
                                : be32(d, pos);
    pos += refSize;
    h.referred.push_back(r);
  }
  // Flag bit 0x40 selects a four-byte page association instead of one byte; the four bytes after
  // it hold the data length.
  const size_t pageSize = (flags & 0x40) ? 4 : 1;
  if (!need(pageSize + 4)) {
    return false;
  }
  h.page = pageSize == 4 ? be32(d, pos) : d[pos];
  pos += pageSize;
  h.dataLength = be32(d, pos);
  // An all-ones length means the end of the data has to be found by scanning, which readSegments
  // does.
  h.unknownLength = h.dataLength == 0xFFFFFFFF;
  pos += 4;
  return true;
}

// Keeps views of both inputs rather than copies, so the bytes must outlive the decoder.
Jbig2Decoder::Jbig2Decoder(std::span<const uint8_t> globals, std::span<const uint8_t> data,
                           uint64_t bitmapBudget)
    : globals_(globals), data_(data), budget_(bitmapBudget) {}

bool Jbig2Decoder::start() {
  // The globals go first so that the dictionaries and tables they define are already in the maps
  // when the image's segments refer to them; if either pass sets pageDone_, the rest is skipped.
  readSegments(globals_, true);
  readSegments(data_, false);
  if (!havePage_) {
    report_("JBIG2 data holds no page information");
    return false;
  }
  // A page of unknown height that no stripe or region has grown still has zero rows, and it is
  // refused here.
  if (page_.height() == 0) {
    report_("JBIG2 page has no rows");
    return false;
  }
  return true;
}

const uint8_t* Jbig2Decoder::nextRow() {
  // nextRow_ counts the rows already handed out; once it passes the last row, the caller gets
  // null.
  if (nextRow_ >= page_.height()) {
    return nullptr;
  }
  // JBIG2 codes black as 1; the filter delivers 0 for black, as a 1-bit DeviceGray image
  // with the default Decode array expects.
  const uint8_t* row = page_.row(nextRow_++);
  // outRow_ is reused for every row, so the returned pointer holds only until the next call.
  outRow_.resize(page_.stride());
  for (size_t i = 0; i < outRow_.size(); ++i) {
    outRow_[i] = uint8_t(~row[i]);
  }
  return outRow_.data();
}

void Jbig2Decoder::readSegments(std::span<const uint8_t> data, bool global) {
  size_t pos = 0;
  // Reading stops at a damaged header, too many segments, an unknown length whose end cannot be
  // found, end of file, or a finished page. A handler that returns false does not stop the loop.
  while (pos < data.size() && !pageDone_) {
    Jbig2SegmentHeader h;
    const size_t headerPos = pos;
    if (!jbig2ReadSegmentHeader(data, pos, h, report_)) {
      report_("JBIG2 segment header at byte %zu is damaged; decoding ends there", headerPos);
      return;
    }
    // One count covers the globals and the image data together.
    if (++segments_ > kMaxJbig2Segments) {
      report_("JBIG2 data has more than %u segments; decoding ends there", kMaxJbig2Segments);
      return;
    }
    size_t length = h.dataLength;
    if (h.unknownLength) {
      uint32_t rows = 0;
      size_t end = 0;
      // In the unknown-length form, body byte 17 is the generic region's flags byte, which follows
      // 17 bytes of region information. Its bit 0 chooses MMR and so decides which end marker to
      // look for; the scan starts just after that byte.
      const bool mmr = pos + 17 < data.size() && (data[pos + 17] & 1);
      if (h.type != kGenericImmediate || !findGenericEnd(data, pos + 18, mmr, end, rows)) {
        report_("JBIG2 segment %u: data of unknown length without its end", h.number);
        return;
      }
      // The length runs up to and includes the end marker and its four-byte row count.
      length = end - pos;
    }
    // A body cut short by the end of the stream is still decoded with the bytes that are there,
    // after a report.
    if (length > data.size() - pos) {
      report_("JBIG2 segment %u: data runs past the end of the stream", h.number);
      length = data.size() - pos;
    }
    std::span<const uint8_t> body = data.subspan(pos, length);
    pos += length;
    if (h.type == kEndOfFile) {
      return;
    }
    // Segments of a later page than the first are not shown.
    if (!global && havePage_ && h.page != 0 && h.page != pageNumber_) {
      continue;
    }
    if (h.unknownLength && body.size() >= 4) {
      // The row count at the end gives the region's height.
      std::vector<uint8_t> copy(body.begin(), body.end());
      const uint32_t rows = be32(body, body.size() - 4);
      // Bytes 4 to 7 of the region information hold the height (see readRegion), so the trailing
      // row count is written there. The last six bytes (marker and count) are then dropped so they
      // are not read as coded data.
      copy[4] = uint8_t(rows >> 24), copy[5] = uint8_t(rows >> 16);
      copy[6] = uint8_t(rows >> 8), copy[7] = uint8_t(rows);
      copy.resize(copy.size() - 6);
      segment(h, copy);
      continue;
    }
    segment(h, body);
  }
}

// The return value reports success, but readSegments ignores it, so a failed segment keeps
// whatever it already drew and decoding goes on.
bool Jbig2Decoder::segment(const Jbig2SegmentHeader& h, std::span<const uint8_t> body) {
  switch (h.type) {
    case kSymbolDict:
      return symbolDict(h, body);
    case kTextIntermediate:
    case kTextImmediate:
    case kTextLossless:
      return textRegion(h, body);
    case kGenericIntermediate:
    case kGenericImmediate:
    case kGenericLossless:
      return genericRegion(h, body);
    case kRefineIntermediate:
    case kRefineImmediate:
    case kRefineLossless:
      return refineRegion(h, body);
    case kPageInfo:
      // Only the first page information names the page whose segments are kept; pageInfo ends
      // decoding at a second one.
      if (!havePage_) {
        pageNumber_ = h.page;
      }
      return pageInfo(body);
    case kEndOfPage:
      // An end of page seen before any page information has no effect.
      pageDone_ = havePage_;
      return true;
    case kEndOfStripe:
      if (body.size() >= 4 && havePage_ && growing_) {
        const uint32_t row = be32(body, 0);
        // The stripe's end row is inclusive, so the page grows to row + 1 rows; the bound keeps
        // row + 1 inside the int range. A failed growth is reported, but the segment still counts
        // as handled.
        if (row < 0x7FFFFFFF && !page_.growTo(row + 1, pageDefault_, budget_)) {
          report_("JBIG2 page of %u rows is beyond the memory bound", row + 1);
        }
      }
      return true;
    case kTables: {
      Jbig2HuffmanTable t;
      if (!Jbig2HuffmanTable::parse(body, t)) {
        report_("JBIG2 segment %u: damaged Huffman table (or over %u lines)", h.number,
                kMaxJbig2HuffmanLines);
        return false;
      }
      // Stored under its segment number for referredTables; a later table with the same number
      // replaces it.
      tables_[h.number] = std::move(t);
      return true;
    }
    case kProfiles:
    case kExtension:
      return true;
    case kPatternDict:
    case kHalftoneIntermediate:
    case kHalftoneImmediate:
    case kHalftoneLossless:
      report_("JBIG2 segment %u: halftone coding is not supported; its area stays white", h.number);
      return false;
    default:
      report_("JBIG2 segment %u: unknown segment type %u", h.number, h.type);
      return false;
  }
}

// Reads the width (bytes 0 to 3), the height (bytes 4 to 7) and the flags byte at 16 from a body
// of at least 19 bytes, then allocates the page filled with its default pixel.
bool Jbig2Decoder::pageInfo(std::span<const uint8_t> body) {
  if (havePage_) {
    pageDone_ = true;  // a second page: only the first is shown
    return true;
  }
  if (body.size() < 19) {
    report_("JBIG2 page information is too short");
    return false;
  }
  const uint32_t w = be32(body, 0);
  uint32_t hgt = be32(body, 4);
  const uint8_t flags = body[16];
  // Flag bit 4 is the default pixel: when it is set, the page starts black, and rows added later
  // by growTo are black too.
  pageDefault_ = flags & 4;
  pageOp_ = Jbig2Combine((flags >> 3) & 3);
  opOverride_ = flags & 0x40;
  // An all-ones height means the height is unknown. The page then starts with zero rows and grows
  // through end-of-stripe segments and through makePageFit.
  growing_ = hgt == 0xFFFFFFFF;
  if (growing_) {
    hgt = 0;
  }
  if (!page_.allocate(w, hgt, budget_, pageDefault_)) {
    report_("JBIG2 page of %u x %u pixels is beyond the memory bound", w, hgt);
    return false;
  }
  havePage_ = true;
  return true;
}

// On success body has moved past the 17 bytes of region information, so body[0] is the region's
// own flags byte; the 18-byte minimum guarantees that byte exists.
bool Jbig2Decoder::readRegion(std::span<const uint8_t>& body, Region& r) {
  // The region information and at least the first byte of the region's own flags.
  if (body.size() < 18) {
    report_("JBIG2 region segment is too short");
    return false;
  }
  r.width = be32(body, 0);
  r.height = be32(body, 4);
  r.x = int32_t(be32(body, 8));
  r.y = int32_t(be32(body, 12));
  // The low three bits name the combination operator; the values 5 to 7 are clamped to Replace.
  r.op = Jbig2Combine(std::min(body[16] & 7, 4));
  body = body.subspan(17);
  return true;
}

// Only a growing page is enlarged. A page of fixed height is left as it is, and compose cuts off
// any part of a region that falls outside it.
bool Jbig2Decoder::makePageFit(const Region& r) {
  if (!havePage_) {
    report_("JBIG2 region before the page information");
    return false;
  }
  if (growing_) {
    // Computed in 64 bits because y is signed and the height unsigned: a region at y = 100 with 50
    // rows needs a page of 150 rows.
    const int64_t bottom = int64_t(r.y) + r.height;
    if (bottom > page_.height() && bottom < 0x7FFFFFFF &&
        !page_.growTo(uint32_t(bottom), pageDefault_, budget_)) {
      report_("JBIG2 page of %lld rows is beyond the memory bound", (long long)bottom);
      return false;
    }
  }
  return true;
}

void Jbig2Decoder::place(const Jbig2SegmentHeader& h, const Region& r,
                         std::unique_ptr<Jbig2Bitmap> bm) {
  const bool intermediate = h.type == kTextIntermediate || h.type == kGenericIntermediate ||
                            h.type == kRefineIntermediate;
  // An intermediate result is kept under its segment number, replacing any earlier entry with that
  // number, until a refinement takes it. Any other result is drawn at once with the region's
  // operator.
  if (intermediate) {
    regions_[h.number] = {r, std::move(bm)};
    return;
  }
  if (makePageFit(r)) {
    page_.compose(*bm, r.x, r.y, r.op);
  }
}

// Reads the region information and the flags (bit 0 MMR, bits 1 to 2 the template, bit 3 typical
// prediction). For arithmetic coding it also reads the adaptive pixel offsets, then decodes into a
// fresh bitmap and places it.
bool Jbig2Decoder::genericRegion(const Jbig2SegmentHeader& h, std::span<const uint8_t> body) {
  Region r;
  if (!readRegion(body, r)) {
    return false;
  }
  const uint8_t flags = body[0];
  const bool mmr = flags & 1;
  Jbig2GenericParams p;
  p.templateId = (flags >> 1) & 3;
  p.typicalPrediction = flags & 8;
  size_t pos = 1;
  if (!mmr) {
    // Template 0 has four adaptive pixels and the others one, each stored as an x byte then a y
    // byte; so template 0 needs 1 + 8 = 9 bytes before its coded data.
    const int n = p.templateId == 0 ? 4 : 1;
    if (body.size() < 1 + size_t(2 * n)) {
      report_("JBIG2 segment %u: generic region too short", h.number);
      return false;
    }
    for (int i = 0; i < n; ++i) {
      p.atX[i] = int8_t(body[pos++]);
      p.atY[i] = int8_t(body[pos++]);
    }
  }
  auto bm = std::make_unique<Jbig2Bitmap>();
  if (!bm->allocate(r.width, r.height, budget_)) {
    report_("JBIG2 segment %u: region of %u x %u pixels is beyond the memory bound", h.number,
            r.width, r.height);
    return false;
  }
  bool ok;
  if (mmr) {
    ok = jbig2DecodeMmr(body.subspan(pos), *bm, report_);
  } else {
    Jbig2ArithDecoder d(body.subspan(pos));
    std::vector<Jbig2Context> cx = jbig2GenericContexts(p.templateId);
    ok = jbig2DecodeGeneric(d, cx, p, *bm);
  }
  if (!ok) {
    report_("JBIG2 segment %u: generic region data is damaged; the rest stays white", h.number);
  }
  // A damaged region is still placed: the rows decoded before the damage show, and the rest stay
  // white.
  place(h, r, std::move(bm));
  return ok;
}

bool Jbig2Decoder::refineRegion(const Jbig2SegmentHeader& h, std::span<const uint8_t> body) {
  Region r;
  if (!readRegion(body, r)) {
    return false;
  }
  Jbig2RefineParams p;
  // Bit 0 picks template 0 or 1 and bit 1 turns on typical prediction. Only template 0 carries
  // adaptive pixels, two of them, so it needs 1 + 4 = 5 bytes.
  p.templateId = body[0] & 1;
  p.typicalPrediction = body[0] & 2;
  size_t pos = 1;
  if (p.templateId == 0) {
    if (body.size() < 5) {
      report_("JBIG2 segment %u: refinement region too short", h.number);
      return false;
    }
    for (int i = 0; i < 2; ++i) {
      p.atX[i] = int8_t(body[pos++]);
      p.atY[i] = int8_t(body[pos++]);
    }
  }
  Jbig2Bitmap fromPage;
  std::unique_ptr<Jbig2Bitmap> referred;
  // The first referred segment that is a kept intermediate region becomes the reference. It is
  // moved out of the map, so it serves one refinement only.
  for (uint32_t n : h.referred) {
    auto it = regions_.find(n);
    if (it != regions_.end()) {
      referred = std::move(it->second.second);
      regions_.erase(it);
      break;
    }
  }
  if (referred) {
    p.reference = referred.get();
  } else {
    // Without such a region, the page area under the region is copied out, after the page has
    // grown to cover it, and serves as the reference. The refined result is then drawn back with
    // the region's operator.
    if (!makePageFit(r) || !page_.extract(fromPage, r.x, r.y, r.width, r.height, budget_)) {
      report_("JBIG2 segment %u: no reference for the refinement", h.number);
      return false;
    }
    // fromPage lives until the function returns, so the pointer stays valid through the decode.
    p.reference = &fromPage;
  }
  auto bm = std::make_unique<Jbig2Bitmap>();
  if (!bm->allocate(r.width, r.height, budget_)) {
    report_("JBIG2 segment %u: region of %u x %u pixels is beyond the memory bound", h.number,
            r.width, r.height);
    return false;
  }
  Jbig2ArithDecoder d(body.subspan(pos));
  std::vector<Jbig2Context> cx = jbig2RefineContexts(p.templateId);
  const bool ok = jbig2DecodeRefine(d, cx, p, *bm);
  if (!ok) {
    report_("JBIG2 segment %u: refinement data is damaged", h.number);
  }
  place(h, r, std::move(bm));
  return ok;
}

std::vector<const Jbig2HuffmanTable*> Jbig2Decoder::referredTables(
    const Jbig2SegmentHeader& h) const {
  // Collects pointers into tables_ in referred order and skips numbers that name no table;
  // std::map keeps them valid while later tables are inserted.
  std::vector<const Jbig2HuffmanTable*> out;
  for (uint32_t n : h.referred) {
    auto it = tables_.find(n);
    if (it != tables_.end()) {
      out.push_back(&it->second);
    }
  }
  return out;
}

bool Jbig2Decoder::referredSymbols(const Jbig2SegmentHeader& h, std::vector<Jbig2Symbol>& symbols,
                                   const Jbig2SymbolDict*& last) const {
  for (uint32_t n : h.referred) {
    auto it = dicts_.find(n);
    if (it == dicts_.end()) {
      continue;
    }
    // Checked before appending, so the symbol list never grows past the bound.
    if (symbols.size() + it->second.exported.size() > kMaxJbig2Symbols) {
      report_("JBIG2 segment %u: more than %u symbols", h.number, kMaxJbig2Symbols);
      return false;
    }
    symbols.insert(symbols.end(), it->second.exported.begin(), it->second.exported.end());
    last = &it->second;
  }
  return true;
}

bool Jbig2Decoder::symbolDict(const Jbig2SegmentHeader& h, std::span<const uint8_t> body) {
  std::vector<Jbig2Symbol> inputs;
  const Jbig2SymbolDict* last = nullptr;
  if (!referredSymbols(h, inputs, last)) {
    return false;
  }
  Jbig2SymbolDict dict;
  const bool ok = jbig2DecodeSymbols(body, inputs, referredTables(h), last, budget_, report_, dict);
  // The dictionary is stored even when decoding failed, so later segments that refer to it get
  // whatever it holds.
  dicts_[h.number] = std::move(dict);
  return ok;
}

}  // namespace qv
