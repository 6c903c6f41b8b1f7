// The text region segment of Jbig2Decoder: its flags, Huffman table selection and symbols.

#include "pdf/codecs/Jbig2Decoder.h"
#include "pdf/codecs/Jbig2Limits.h"
#include "pdf/codecs/Jbig2TextRegion.h"

namespace qv {

// Reads, in order, the 16-bit flags, the Huffman table selectors when Huffman coding is on, the
// two refinement AT pixels when refinement uses template 0, and the 32-bit instance count. It then
// decodes the instances into a new bitmap of the region size and places it.
bool Jbig2Decoder::textRegion(const Jbig2SegmentHeader& h, std::span<const uint8_t> body) {
  Region r;
  if (!readRegion(body, r)) {
    return false;
  }
  auto tooShort = [&]() {
    report_("JBIG2 segment %u: text region too short", h.number);
    return false;
  };
  if (body.size() < 2) {
    return tooShort();
  }
  // Big-endian flags: bit 0 Huffman, bit 1 refinement, bits 2-3 logStrips, bits 4-5 reference
  // corner, bit 6 transposed, bits 7-8 combination operator, bit 9 default pixel, bits 10-14
  // dsOffset, bit 15 refinement template.
  const uint16_t fl = uint16_t(body[0] << 8 | body[1]);
  size_t pos = 2;
  Jbig2TextParams p;
  p.huffman = fl & 1;
  p.refine = fl & 2;
  p.logStrips = (fl >> 2) & 3;
  p.refCorner = (fl >> 4) & 3;
  p.transposed = fl & 0x40;
  p.op = Jbig2Combine((fl >> 7) & 3);
  p.defaultPixel = fl & 0x200;
  p.dsOffset = (fl >> 10) & 0x1F;
  // dsOffset is a 5-bit two's-complement value: raw 31 becomes -1, raw 16 becomes -16, and 0 to 15
  // stay as they are.
  if (p.dsOffset > 15) {
    p.dsOffset -= 32;
  }
  p.refineTemplate = (fl >> 15) & 1;
  uint16_t hf = 0;
  if (p.huffman) {
    if (body.size() < pos + 2) {
      return tooShort();
    }
    hf = uint16_t(body[pos] << 8 | body[pos + 1]);
    pos += 2;
  }
  if (p.refine && p.refineTemplate == 0) {
    if (body.size() < pos + 4) {
      return tooShort();
    }
    // Each AT pixel is a signed x byte followed by a signed y byte.
    for (int i = 0; i < 2; ++i) {
      p.ratX[i] = int8_t(body[pos++]);
      p.ratY[i] = int8_t(body[pos++]);
    }
  }
  if (body.size() < pos + 4) {
    return tooShort();
  }
  p.instances = uint32_t(body[pos]) << 24 | uint32_t(body[pos + 1]) << 16 |
                uint32_t(body[pos + 2]) << 8 | body[pos + 3];
  pos += 4;
  std::vector<Jbig2Symbol> symbols;
  const Jbig2SymbolDict* last = nullptr;
  if (!referredSymbols(h, symbols, last)) {
    return false;
  }
  // p borrows symbols, which lives until this function returns.
  p.symbols = &symbols;
  p.symbolCodeLength = jbig2CodeLength(uint32_t(symbols.size()));

  // Standard or custom tables: custom ones are taken in this order from the referred tables.
  std::vector<const Jbig2HuffmanTable*> custom = referredTables(h);
  size_t next = 0;
  bool tablesOk = true;
  // Selector 0 to n-1 picks from the standard list, and 3 takes the next unused custom table. For
  // example, hf = 0x000D gives fs standard 7, ds custom[0] and dt standard 11. A selector past the
  // list, or 3 with no custom table left, clears tablesOk.
  auto pick = [&](int sel, std::initializer_list<int> standard) -> const Jbig2HuffmanTable* {
    if (sel == 3 || sel >= int(standard.size())) {
      if (sel == 3 && next < custom.size()) {
        return custom[next++];
      }
      tablesOk = false;
      return nullptr;
    }
    return &Jbig2HuffmanTable::standard(*(standard.begin() + sel));
  };
  if (p.huffman) {
    // The eight picks run in this fixed order even without refinement, because each selector of 3
    // uses up the next custom table.
    p.fs = pick(hf & 3, {6, 7});
    p.ds = pick((hf >> 2) & 3, {8, 9, 10});
    p.dt = pick((hf >> 4) & 3, {11, 12, 13});
    p.rdw = pick((hf >> 6) & 3, {14, 15});
    p.rdh = pick((hf >> 8) & 3, {14, 15});
    p.rdx = pick((hf >> 10) & 3, {14, 15});
    p.rdy = pick((hf >> 12) & 3, {14, 15});
    p.rsize = pick((hf >> 14) & 1 ? 3 : 0, {1});
    if (!tablesOk) {
      report_("JBIG2 segment %u: a Huffman table of the text region is missing", h.number);
      return false;
    }
  }
  auto bm = std::make_unique<Jbig2Bitmap>();
  if (!bm->allocate(r.width, r.height, budget_)) {
    report_("JBIG2 segment %u: region of %u x %u pixels is beyond the memory bound", h.number,
            r.width, r.height);
    return false;
  }
  bool ok;
  std::span<const uint8_t> data = body.subspan(pos);
  if (p.huffman) {
    Jbig2BitReader bits(data);
    Jbig2HuffmanTable codes;
    // The symbol ID code table comes first in the data, read with the same bit reader as the
    // instances. codes must outlive the decode call.
    if (!jbig2ReadSymbolCodes(bits, uint32_t(symbols.size()), codes)) {
      report_("JBIG2 segment %u: damaged symbol code table", h.number);
      return false;
    }
    p.symbolCodes = &codes;
    ok = jbig2DecodeText(p, nullptr, nullptr, &bits, *bm, budget_, report_);
  } else {
    Jbig2ArithDecoder d(data);
    Jbig2TextCoders coders(p.symbolCodeLength);
    ok = jbig2DecodeText(p, &d, &coders, nullptr, *bm, budget_, report_);
  }
  // The bitmap is placed even when decoding failed, so a partly decoded region still appears.
  place(h, r, std::move(bm));
  return ok;
}

}  // namespace qv
