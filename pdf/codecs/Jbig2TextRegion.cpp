/*
 * Decodes a text region. After an initial strip position, each strip gives a T delta and then
 * instances, each with an S offset, a T offset within the strip, a symbol ID and an optional
 * refinement. Each symbol is drawn where its reference corner and the transposition put it.
 * TextReader sends each integer either to a Huffman table over the bit reader or to the arithmetic
 * integer decoder picked by member pointer from Jbig2TextCoders, and keeps damage apart from OOB.
 * refineInstance builds the refined copy of one instance, and jbig2ReadSymbolCodes reads the
 * run-length coded code lengths of a Huffman region's symbol ID table.
 */
#include "pdf/codecs/Jbig2TextRegion.h"

#include "pdf/codecs/Jbig2GenericRegion.h"
#include "pdf/codecs/Jbig2Limits.h"

namespace qv {

namespace {

class TextReader {
 public:
  TextReader(const Jbig2TextParams& p, Jbig2ArithDecoder* a, Jbig2TextCoders* c, Jbig2BitReader* b)
      : p_(p), a_(a), c_(c), b_(b) {}

  // False for OOB or damaged data (`bad_` tells which).
  bool get(Jbig2IntDecoder Jbig2TextCoders::*coder, const Jbig2HuffmanTable* table, int32_t& v) {
    if (p_.huffman) {
      // A missing table in Huffman mode fails like OOB.
      return table && table->decode(*b_, v, &bad_) && !b_->atEnd();
    }
    return (c_->*coder).decode(*a_, v);
  }
  // Used for fields where OOB is not allowed: any failure, OOB included, becomes damage.
  bool must(Jbig2IntDecoder Jbig2TextCoders::*coder, const Jbig2HuffmanTable* table, int32_t& v) {
    if (!get(coder, table, v)) {
      bad_ = true;
      return false;
    }
    return true;
  }
  uint32_t symbolId() {
    if (!p_.huffman) {
      return c_->iaid.decode(*a_);
    }
    if (p_.symbolCodes) {
      int32_t v = -1;
      // On failure v stays -1, but the caller checks damaged() before it uses the ID.
      if (!p_.symbolCodes->decode(*b_, v)) {
        bad_ = true;
      }
      return uint32_t(v);
    }
    return b_->bits(p_.symbolCodeLength);
  }
  int32_t stripT() {
    // With logStrips 0 no T offset is coded at all.
    if (p_.logStrips == 0) {
      return 0;
    }
    if (p_.huffman) {
      return int32_t(b_->bits(p_.logStrips));
    }
    int32_t v = 0;
    c_->iait.decode(*a_, v);
    return v;
  }
  // Also catches arithmetic overrun and Huffman reads past the end, which get() alone does not
  // mark.
  bool damaged() const { return bad_ || (a_ && a_->overrun()) || (b_ && b_->atEnd()); }
  bool bad_ = false;

 private:
  const Jbig2TextParams& p_;
  Jbig2ArithDecoder* a_;
  Jbig2TextCoders* c_;
  Jbig2BitReader* b_;
};

// The refined bitmap of one instance; null when refinement fails.
std::unique_ptr<Jbig2Bitmap> refineInstance(const Jbig2TextParams& p, TextReader& in,
                                            Jbig2ArithDecoder* arith, Jbig2TextCoders* coders,
                                            Jbig2BitReader* bits, const Jbig2Bitmap& base,
                                            Jbig2Budget& budget) {
  using C = Jbig2TextCoders;
  int32_t rdw, rdh, rdx, rdy;
  // All four deltas are required; in Huffman mode rsize (the iardx coder is then ignored) gives
  // the byte length of the refinement data.
  if (!in.must(&C::iardw, p.rdw, rdw) || !in.must(&C::iardh, p.rdh, rdh) ||
      !in.must(&C::iardx, p.rdx, rdx) || !in.must(&C::iardy, p.rdy, rdy)) {
    return nullptr;
  }
  int32_t rsize = 0;
  if (p.huffman) {
    if (!in.must(&C::iardx, p.rsize, rsize)) {
      return nullptr;
    }
    bits->alignToByte();
  }
  // Example: a 10×12 base with rdw -2 and rdh 3 gives 8×15; the 64-bit sums catch negative sizes
  // before the cast.
  const int64_t w = int64_t(base.width()) + rdw;
  const int64_t h = int64_t(base.height()) + rdh;
  auto out = std::make_unique<Jbig2Bitmap>();
  if (w < 0 || h < 0 || !out->allocate(uint32_t(w), uint32_t(h), budget)) {
    in.bad_ = true;
    return nullptr;
  }
  Jbig2RefineParams rp;
  rp.templateId = p.refineTemplate;
  rp.reference = &base;
  // Halves rounded towards minus infinity.
  rp.dx = (rdw >> 1) + rdx;
  rp.dy = (rdh >> 1) + rdy;
  rp.atX[0] = p.ratX[0], rp.atY[0] = p.ratY[0], rp.atX[1] = p.ratX[1], rp.atY[1] = p.ratY[1];
  std::vector<Jbig2Context> local;
  // Refinement contexts are shared across instances through the coders; without coders a fresh
  // local set serves this instance alone.
  std::vector<Jbig2Context>& cx = coders ? coders->refine : local;
  if (p.huffman) {
    std::span<const uint8_t> data = bits->rest();
    if (uint32_t(rsize) > data.size()) {
      in.bad_ = true;
      return nullptr;
    }
    // The refinement data is a separate arithmetic block of rsize bytes; the reader skips it even
    // when refinement fails.
    Jbig2ArithDecoder d(data.first(size_t(uint32_t(rsize))));
    if (!jbig2DecodeRefine(d, cx, rp, *out)) {
      in.bad_ = true;
    }
    bits->skipBytes(size_t(uint32_t(rsize)));
  } else if (!jbig2DecodeRefine(*arith, cx, rp, *out)) {
    in.bad_ = true;
  }
  // A failed refinement still returns its partial bitmap with bad_ set, so the caller draws it and
  // then stops.
  return out;
}

}  // namespace

bool jbig2DecodeText(const Jbig2TextParams& p, Jbig2ArithDecoder* arith, Jbig2TextCoders* coders,
                     Jbig2BitReader* bits, Jbig2Bitmap& out, Jbig2Budget& budget,
                     const CodecReport& report) {
  using C = Jbig2TextCoders;
  // Filled first, so a region that fails early still has its default pixel.
  out.fill(p.defaultPixel);
  if (p.instances > kMaxJbig2TextInstances) {
    report("JBIG2 text region: %u symbol instances, more than the %u allowed", p.instances,
           kMaxJbig2TextInstances);
    return false;
  }
  if (!p.huffman && (!arith || !coders)) {
    return false;
  }
  Jbig2TextCoders* cx = coders;
  std::unique_ptr<Jbig2TextCoders> own;
  // Huffman regions need coders only for their refinement contexts, so a private set is made when
  // none is given.
  if (p.huffman && !cx) {
    own = std::make_unique<Jbig2TextCoders>(0);
    cx = own.get();
  }
  TextReader in(p, arith, cx, bits);
  const std::vector<Jbig2Symbol>& syms = *p.symbols;
  const int32_t strips = 1 << p.logStrips;
  int32_t v = 0;
  if (!in.must(&C::iadt, p.dt, v)) {
    report("JBIG2 text region: damaged strip position");
    return false;
  }
  // T counts in strips: with logStrips 2, a first dt of 1 starts at -4, and a strip dt of 2 moves
  // to 4.
  int64_t stripT = -int64_t(v) * strips;
  // firstS carries across strips: each strip's first S is a delta from the previous strip's first
  // S.
  int64_t firstS = 0;
  uint32_t placed = 0;
  while (placed < p.instances) {
    if (!in.must(&C::iadt, p.dt, v)) {
      break;
    }
    stripT += int64_t(v) * strips;
    bool first = true;
    int64_t curS = 0;
    while (placed < p.instances) {
      if (first) {
        if (!in.must(&C::iafs, p.fs, v)) {
          break;
        }
        firstS += v;
        curS = firstS;
        first = false;
      } else {
        if (!in.get(&C::iads, p.ds, v)) {
          break;  // OOB ends the strip
        }
        // curS was already moved to the far edge of the previous symbol, so dsOffset plus the
        // delta gives the gap between symbols.
        curS += int64_t(v) + p.dsOffset;
      }
      const int64_t t = stripT + in.stripT();
      const uint32_t id = in.symbolId();
      if (in.damaged()) {
        break;
      }
      if (id >= syms.size() || !syms[id]) {
        report("JBIG2 text region: symbol %u of %zu does not exist", id, syms.size());
        in.bad_ = true;
        break;
      }
      int32_t ri = 0;
      if (p.refine) {
        if (p.huffman) {
          ri = bits->bit();
        } else {
          cx->iari.decode(*arith, ri);
        }
      }
      const Jbig2Bitmap* sym = syms[id].get();
      std::unique_ptr<Jbig2Bitmap> refined;
      if (ri) {
        refined = refineInstance(p, in, arith, cx, bits, *sym, budget);
        if (!refined) {
          break;
        }
        sym = refined.get();
      }
      const int64_t wi = sym->width();
      const int64_t hi = sym->height();
      const bool right = p.refCorner == 2 || p.refCorner == 3;
      const bool bottom = p.refCorner == 0 || p.refCorner == 2;
      // For right or bottom corners along S, curS moves to the far edge before placement: width 5
      // at curS 10 gives curS 14 and x = 10.
      if (!p.transposed && right) {
        curS += wi - 1;
      } else if (p.transposed && bottom) {
        curS += hi - 1;
      }
      int64_t x;
      int64_t y;
      if (!p.transposed) {
        x = right ? curS - wi + 1 : curS;
        y = bottom ? t - hi + 1 : t;
      } else {
        x = right ? t - wi + 1 : t;
        y = bottom ? curS - hi + 1 : curS;
      }
      // The overlap area is charged to the stream's drawing budget before any pixel is composed.
      if (!budget.draw(out.overlap(*sym, x, y))) {
        report("JBIG2 text region: more than %llu pixels drawn by symbols; the rest is left out",
               static_cast<unsigned long long>(kMaxJbig2DrawnPixels));
        return false;
      }
      out.compose(*sym, x, y, p.op);
      // Left and top corners advance after placement, so each instance moves curS by its extent
      // minus one exactly once.
      if (!p.transposed && !right) {
        curS += wi - 1;
      } else if (p.transposed && !bottom) {
        curS += hi - 1;
      }
      ++placed;
      if (in.damaged()) {
        break;
      }
    }
    if (in.damaged()) {
      break;
    }
  }
  if (in.damaged()) {
    report("JBIG2 text region: damaged data after %u of %u symbol instances", placed, p.instances);
    return false;
  }
  return true;
}

bool jbig2ReadSymbolCodes(Jbig2BitReader& bits, uint32_t symbols, Jbig2HuffmanTable& out) {
  std::vector<Jbig2HuffmanLine> runLines;
  // 35 run codes with 4-bit prefix lengths and no range bits form the table that codes the
  // lengths.
  for (int i = 0; i < 35; ++i) {
    runLines.push_back({i, uint8_t(bits.bits(4)), 0});
  }
  Jbig2HuffmanTable runs(std::move(runLines));
  std::vector<Jbig2HuffmanLine> lines;
  lines.reserve(symbols);
  uint8_t previous = 0;
  while (lines.size() < symbols) {
    int32_t rc = 0;
    if (!runs.decode(bits, rc) || bits.atEnd()) {
      return false;
    }
    uint32_t repeat = 1;
    uint8_t len = 0;
    // Codes 0–31 are literal lengths; 32 repeats the previous length 3–6 times; 33 gives 3–10
    // zeros and 34 gives 11–138 zeros.
    if (rc < 32) {
      len = uint8_t(rc);
    } else if (rc == 32) {
      // A repeat with no earlier length is damage.
      if (lines.empty()) {
        return false;
      }
      len = previous;
      repeat = 3 + bits.bits(2);
    } else if (rc == 33) {
      repeat = 3 + bits.bits(3);
    } else {
      repeat = 11 + bits.bits(7);
    }
    // Runs are cut at the symbol count, so they cannot add extra lines.
    for (uint32_t i = 0; i < repeat && lines.size() < symbols; ++i) {
      lines.push_back({int32_t(lines.size()), len, 0});
    }
    // After a zero run previous becomes 0, so a following code 32 repeats zeros.
    previous = len;
  }
  bits.alignToByte();
  out = Jbig2HuffmanTable(std::move(lines));
  return true;
}

}  // namespace qv
