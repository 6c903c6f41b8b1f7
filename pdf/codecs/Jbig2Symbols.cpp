/*
 * Decodes one symbol dictionary segment. It reads the flags, the AT pixels, the exported and new
 * counts, then height classes one after another. Each new symbol is decoded as a generic region,
 * as a refinement or aggregate of earlier symbols, or, with Huffman coding and no refinement, only
 * as a width that is later cut out of one collective bitmap per class. SymbolReader chooses
 * between Huffman bit reading and arithmetic integer decoding and remembers damage; both readers
 * start on the same bytes, but only one is used. New symbols are stored after the input symbols,
 * and the export run list then picks the output.
 */
#include "pdf/codecs/Jbig2Symbols.h"

#include <cstring>
#include <memory>

#include "pdf/codecs/Jbig2GenericRegion.h"
#include "pdf/codecs/Jbig2Limits.h"

namespace qv {

// Counts up from 0 in 64 bits, so a count above 2^31 still ends: count 0 or 1 gives 0, count 5
// gives 3 (8 >= 5).
int jbig2CodeLength(uint32_t count) {
  int n = 0;
  while ((uint64_t{1} << n) < count) {
    ++n;
  }
  return n;
}

namespace {

struct SymbolFlags {
  bool huffman, refAgg, contextUsed, contextRetained;
  int dhSel, dwSel, bmSizeSel, aggInstSel, genTemplate, refTemplate;
};

class SymbolReader {
 public:
  SymbolReader(std::span<const uint8_t> data, const SymbolFlags& f,
               const std::vector<const Jbig2HuffmanTable*>& tables, const CodecReport& report)
      : f_(f), report_(report), bits_(data), arith_(data) {
    size_t custom = 0;
    // Selector 3, or selector 1 for a field with only one standard table (b == 0), takes the next
    // custom table, so the order of the calls below fixes which custom table serves which field.
    // Example: dhSel 0 gives B.4, 1 gives B.5, 3 gives tables[0].
    auto pick = [&](int sel, int a, int b) -> const Jbig2HuffmanTable* {
      if (sel == 3 || (b == 0 && sel == 1)) {
        return custom < tables.size() ? tables[custom++] : nullptr;
      }
      return &Jbig2HuffmanTable::standard(sel == 0 ? a : b);
    };
    dh_ = pick(f.dhSel, 4, 5);
    dw_ = pick(f.dwSel, 2, 3);
    bmSize_ = pick(f.bmSizeSel, 1, 0);
    aggInst_ = pick(f.aggInstSel, 1, 0);
    // In arithmetic mode no table is read, so any selectors pass; in Huffman mode every table must
    // exist, and selector 2 for height or width is refused.
    tablesOk_ = !f.huffman || (dh_ && dw_ && bmSize_ && aggInst_ && f.dhSel != 2 && f.dwSel != 2);
  }

  bool tablesOk() const { return tablesOk_; }
  // False for OOB; damage is remembered.
  bool get(Jbig2IntDecoder& ia, const Jbig2HuffmanTable* t, int32_t& v) {
    if (f_.huffman) {
      // A value decoded while reading past the end of the data counts as failure, so truncated
      // data is not taken as a real value.
      return t->decode(bits_, v, &bad_) && !bits_.atEnd();
    }
    return ia.decode(arith_, v);
  }
  // Tells a genuine OOB apart from damage: a code that matched no line, Huffman reads past the
  // end, or arithmetic overrun.
  bool damaged() const { return bad_ || (f_.huffman ? bits_.atEnd() : arith_.overrun()); }

  const SymbolFlags& f_;
  const CodecReport& report_;
  Jbig2BitReader bits_;
  Jbig2ArithDecoder arith_;
  const Jbig2HuffmanTable *dh_, *dw_, *bmSize_, *aggInst_;
  Jbig2IntDecoder iadh, iadw, iaex, iaai;
  bool bad_ = false;
  bool tablesOk_ = true;
};

// Splits a height class's collective bitmap into its symbols.
void splitCollective(const Jbig2Bitmap& all, const std::vector<uint32_t>& widths,
                     std::vector<Jbig2Symbol>& out, size_t first, Jbig2Budget& budget) {
  // Symbol i starts at the sum of the widths before it: widths 3 and 5 give columns 0 and 3.
  int x = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    auto s = std::make_shared<Jbig2Bitmap>();
    all.extract(*s, x, 0, widths[i], uint32_t(all.height()), budget);
    out[first + i] = s;
    x += int(widths[i]);
  }
}

}  // namespace

bool jbig2DecodeSymbols(std::span<const uint8_t> data, const std::vector<Jbig2Symbol>& inputs,
                        const std::vector<const Jbig2HuffmanTable*>& tables,
                        const Jbig2SymbolDict* previous, Jbig2Budget& budget,
                        const CodecReport& report, Jbig2SymbolDict& out) {
  if (data.size() < 2) {
    report("JBIG2 symbol dictionary: segment too short");
    return false;
  }
  // Big-endian flags: bit 0 Huffman, bit 1 refinement/aggregate, bits 2–7 table selectors, bits
  // 8–9 context use and retention, bits 10–12 templates.
  const uint16_t fl = uint16_t(data[0] << 8 | data[1]);
  SymbolFlags f{bool(fl & 1),  bool(fl & 2),  bool(fl & 0x100), bool(fl & 0x200), (fl >> 2) & 3,
                (fl >> 4) & 3, (fl >> 6) & 1, (fl >> 7) & 1,    (fl >> 10) & 3,   (fl >> 12) & 1};
  size_t pos = 2;
  Jbig2GenericParams gp;
  gp.templateId = f.genTemplate;
  Jbig2TextParams tp;
  if (!f.huffman) {
    // Template 0 carries four AT pixels and the others one, each two signed bytes.
    const int n = f.genTemplate == 0 ? 4 : 1;
    if (data.size() < pos + size_t(2 * n)) {
      report("JBIG2 symbol dictionary: segment too short");
      return false;
    }
    for (int i = 0; i < n; ++i) {
      gp.atX[i] = int8_t(data[pos++]);
      gp.atY[i] = int8_t(data[pos++]);
    }
  }
  // Refinement AT pixels are present only for refinement template 0.
  if (f.refAgg && f.refTemplate == 0) {
    if (data.size() < pos + 4) {
      report("JBIG2 symbol dictionary: segment too short");
      return false;
    }
    for (int i = 0; i < 2; ++i) {
      tp.ratX[i] = int8_t(data[pos++]);
      tp.ratY[i] = int8_t(data[pos++]);
    }
  }
  if (data.size() < pos + 8) {
    report("JBIG2 symbol dictionary: segment too short");
    return false;
  }
  auto be32 = [&](size_t at) {
    return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 |
           data[at + 3];
  };
  const uint32_t numExported = be32(pos);
  const uint32_t numNew = be32(pos + 4);
  pos += 8;
  // Summed in 64 bits, so numNew near 2^32 cannot wrap before the bound check.
  const uint64_t total = uint64_t(inputs.size()) + numNew;
  if (total > kMaxJbig2Symbols || numExported > total) {
    report(
        "JBIG2 symbol dictionary: %u new symbols on %zu input symbols, more than the %u "
        "allowed or fewer than the %u exported",
        numNew, inputs.size(), kMaxJbig2Symbols, numExported);
    return false;
  }
  SymbolReader in(data.subspan(pos), f, tables, report);
  if (!in.tablesOk()) {
    report("JBIG2 symbol dictionary: a Huffman table is missing or not allowed");
    return false;
  }
  // Input symbols keep IDs 0..base-1, and new symbols fill null slots after them as they are
  // decoded.
  std::vector<Jbig2Symbol> syms(inputs);
  syms.resize(size_t(total));
  // Example: 3 inputs plus 6 new symbols give 9 IDs and 4 bits.
  const int codeLength = jbig2CodeLength(uint32_t(total));
  std::vector<Jbig2Context> gcx;
  std::vector<Jbig2Context> rcx;
  if (f.contextUsed && previous) {
    gcx = previous->genericContexts;
    rcx = previous->refineContexts;
  }
  // One set of coders serves every aggregate symbol of the segment, so arithmetic state carries
  // from one symbol to the next.
  Jbig2TextCoders coders(codeLength);
  coders.refine = rcx;
  const size_t base = inputs.size();
  uint32_t decoded = 0;
  int64_t height = 0;
  bool ok = true;
  while (decoded < numNew && ok) {
    int32_t dh;
    // Height is a running sum of class deltas kept in 64 bits so that the range check comes before
    // any cast; any failure here, OOB included, ends decoding.
    if (!in.get(in.iadh, in.dh_, dh) || (height += dh) < 0 || height > 0x7FFFFFFF) {
      ok = false;
      break;
    }
    int64_t width = 0;
    int64_t totalWidth = 0;
    const uint32_t firstInClass = decoded;
    std::vector<uint32_t> widths;
    for (;;) {
      int32_t dw;
      // OOB ends the height class normally; only a failure that the reader marked as damage is an
      // error.
      if (!in.get(in.iadw, in.dw_, dw)) {
        ok = !in.damaged();
        break;
      }
      width += dw;
      totalWidth += width;
      // A class that runs past numNew is damage; totalWidth is the width of the class's collective
      // bitmap.
      if (decoded >= numNew || width < 0 || width > 0x7FFFFFFF || totalWidth > 0x7FFFFFFF) {
        ok = false;
        break;
      }
      // Only the widths are recorded here; the bitmaps are filled from the collective bitmap once
      // the class ends.
      if (f.huffman && !f.refAgg) {
        widths.push_back(uint32_t(width));
        ++decoded;
        continue;
      }
      auto sym = std::make_shared<Jbig2Bitmap>();
      if (!sym->allocate(uint32_t(width), uint32_t(height), budget)) {
        ok = false;
        break;
      }
      if (!f.refAgg) {
        ok = jbig2DecodeGeneric(in.arith_, gcx, gp, *sym);
      } else {
        int32_t instances;
        if (!in.get(in.iaai, in.aggInst_, instances) || instances < 1) {
          ok = false;
          break;
        }
        tp.symbols = &syms;
        tp.refineTemplate = f.refTemplate;
        tp.symbolCodeLength = codeLength;
        // Aggregates of several instances are decoded as a text region with fixed standard tables,
        // and tp.symbols points at syms, so earlier new symbols of this dictionary can be used.
        if (instances > 1) {
          tp.huffman = f.huffman;
          tp.refine = true;
          tp.instances = uint32_t(instances);
          tp.fs = &Jbig2HuffmanTable::standard(6);
          tp.ds = &Jbig2HuffmanTable::standard(8);
          tp.dt = &Jbig2HuffmanTable::standard(11);
          tp.rdw = tp.rdh = tp.rdx = tp.rdy = &Jbig2HuffmanTable::standard(15);
          tp.rsize = &Jbig2HuffmanTable::standard(1);
          ok = jbig2DecodeText(tp, f.huffman ? nullptr : &in.arith_, &coders,
                               f.huffman ? &in.bits_ : nullptr, *sym, budget, report);
        } else {
          uint32_t id;
          int32_t rdx = 0;
          int32_t rdy = 0;
          int32_t size = 0;
          if (f.huffman) {
            // The iadw argument is ignored in Huffman mode; B.15 gives the offsets and B.1 the
            // byte length of the refinement data that follows the byte alignment.
            id = in.bits_.bits(codeLength);
            const auto& b15 = Jbig2HuffmanTable::standard(15);
            ok = in.get(in.iadw, &b15, rdx) && in.get(in.iadw, &b15, rdy) &&
                 in.get(in.iadw, &Jbig2HuffmanTable::standard(1), size);
            in.bits_.alignToByte();
          } else {
            id = coders.iaid.decode(in.arith_);
            ok = coders.iardx.decode(in.arith_, rdx) && coders.iardy.decode(in.arith_, rdy);
          }
          // The ID must name an input or a new symbol decoded before this one, and its slot must
          // not be null.
          if (!ok || id >= base + decoded || !syms[id]) {
            ok = false;
            break;
          }
          Jbig2RefineParams rp;
          rp.templateId = f.refTemplate;
          rp.reference = syms[id].get();
          rp.dx = rdx;
          rp.dy = rdy;
          for (int i = 0; i < 2; ++i) {
            rp.atX[i] = tp.ratX[i];
            rp.atY[i] = tp.ratY[i];
          }
          if (f.huffman) {
            std::span<const uint8_t> rest = in.bits_.rest();
            if (uint32_t(size) > rest.size()) {
              ok = false;
              break;
            }
            // In Huffman mode the refinement is a separate arithmetic-coded block of `size` bytes
            // with its own decoder; the bit reader then skips it.
            Jbig2ArithDecoder d(rest.first(uint32_t(size)));
            ok = jbig2DecodeRefine(d, coders.refine, rp, *sym);
            in.bits_.skipBytes(uint32_t(size));
          } else {
            ok = jbig2DecodeRefine(in.arith_, coders.refine, rp, *sym);
          }
        }
      }
      // Stored and counted even when decoding failed, so a partly decoded bitmap is kept.
      syms[base + decoded] = sym;
      ++decoded;
      if (!ok) {
        break;
      }
    }
    // Collective bitmap size 0 means uncompressed rows follow; otherwise `size` bytes of MMR data
    // follow.
    if (ok && f.huffman && !f.refAgg && !widths.empty()) {
      int32_t size;
      Jbig2Bitmap all;
      if (!in.get(in.iadw, in.bmSize_, size) || size < 0 ||
          !all.allocate(uint32_t(totalWidth), uint32_t(height), budget)) {
        ok = false;
        break;
      }
      in.bits_.alignToByte();
      std::span<const uint8_t> rest = in.bits_.rest();
      if (size == 0) {
        const size_t bytes = all.stride() * size_t(all.height());
        if (bytes > rest.size()) {
          ok = false;
          break;
        }
        for (int y = 0; y < all.height(); ++y) {
          std::memcpy(all.row(y), rest.data() + size_t(y) * all.stride(), all.stride());
        }
        in.bits_.skipBytes(bytes);
      } else {
        if (uint32_t(size) > rest.size() ||
            !jbig2DecodeMmr(rest.first(uint32_t(size)), all, report)) {
          ok = false;
          break;
        }
        in.bits_.skipBytes(uint32_t(size));
      }
      splitCollective(all, widths, syms, base + firstInClass, budget);
    }
  }
  // Only reported: the export list is still read, so symbols decoded before the damage can still
  // be exported.
  if (!ok || decoded < numNew) {
    report("JBIG2 symbol dictionary: damaged data after %u of %u new symbols", decoded, numNew);
  }
  // Export flags: alternating runs, the first of symbols not exported.
  size_t index = 0;
  // Runs alternate, and the first run is not exported: for 5 symbols, runs 2 and 3 skip symbols 0
  // and 1 and export symbols 2 to 4.
  bool exportFlag = false;
  const auto& b1 = Jbig2HuffmanTable::standard(1);
  while (index < syms.size()) {
    int32_t run;
    // A run longer than the symbols left is refused, so the runs cannot index past syms.
    if (!in.get(in.iaex, &b1, run) || run < 0 || uint64_t(run) > syms.size() - index) {
      report("JBIG2 symbol dictionary: damaged export list");
      return false;
    }
    for (int32_t i = 0; i < run; ++i, ++index) {
      if (exportFlag) {  // a symbol lost to damage stays a gap, so later IDs keep their place
        out.exported.push_back(syms[index]);
      }
    }
    exportFlag = !exportFlag;
  }
  // Contexts are handed out only when the segment asks for them to be retained, for a later
  // dictionary that refers to this one.
  if (f.contextRetained) {
    out.genericContexts = std::move(gcx);
    out.refineContexts = std::move(coders.refine);
  }
  // Exports are written even on failure; true means every new symbol was decoded without damage.
  return ok && decoded == numNew;
}

}  // namespace qv
