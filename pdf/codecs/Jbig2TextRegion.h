#pragma once

// Text regions of JBIG2: symbol instances placed strip by strip, arithmetic or Huffman coded,
// with optional refinement of each instance, transposition, the four reference corners and
// the four combination operators. Symbol dictionaries use the same procedure for their
// aggregate symbols.

#include <cstdint>
#include <memory>
#include <vector>

#include "pdf/codecs/CodecReport.h"
#include "pdf/codecs/Jbig2ArithDecoder.h"
#include "pdf/codecs/Jbig2Bitmap.h"
#include "pdf/codecs/Jbig2Huffman.h"

namespace qv {

using Jbig2Symbol = std::shared_ptr<const Jbig2Bitmap>;

struct Jbig2TextParams {
  bool huffman = false;
  bool refine = false;
  uint32_t instances = 0;
  int logStrips = 0;
  int refCorner = 1;  // 0 bottom left, 1 top left, 2 bottom right, 3 top right
  bool transposed = false;
  Jbig2Combine op = Jbig2Combine::Or;
  bool defaultPixel = false;
  int dsOffset = 0;
  int refineTemplate = 0;
  int8_t ratX[2] = {-1, -1};
  int8_t ratY[2] = {-1, -1};
  const std::vector<Jbig2Symbol>* symbols = nullptr;
  int symbolCodeLength = 0;
  // Huffman tables; symbolCodes null means fixed-length IDs of symbolCodeLength bits.
  const Jbig2HuffmanTable* fs = nullptr;
  const Jbig2HuffmanTable* ds = nullptr;
  const Jbig2HuffmanTable* dt = nullptr;
  const Jbig2HuffmanTable* rdw = nullptr;
  const Jbig2HuffmanTable* rdh = nullptr;
  const Jbig2HuffmanTable* rdx = nullptr;
  const Jbig2HuffmanTable* rdy = nullptr;
  const Jbig2HuffmanTable* rsize = nullptr;
  const Jbig2HuffmanTable* symbolCodes = nullptr;
};

// The integer decoders of arithmetic text regions (shared with a symbol dictionary's
// aggregate symbols).
struct Jbig2TextCoders {
  explicit Jbig2TextCoders(int symbolCodeLength) : iaid(symbolCodeLength) {}
  Jbig2IntDecoder iadt, iafs, iads, iait, iari, iardw, iardh, iardx, iardy;
  Jbig2IaidDecoder iaid;
  std::vector<Jbig2Context> refine;
};

// Decodes into `out` (allocated by the caller). Exactly one of arith/coders or bits is used,
// as p.huffman says. False on damaged data, with what was placed so far kept.
bool jbig2DecodeText(const Jbig2TextParams& p, Jbig2ArithDecoder* arith, Jbig2TextCoders* coders,
                     Jbig2BitReader* bits, Jbig2Bitmap& out, Jbig2Budget& budget,
                     const CodecReport& report);

// The symbol ID code table of a Huffman text region, read from `bits` (which it leaves at a
// byte boundary).
bool jbig2ReadSymbolCodes(Jbig2BitReader& bits, uint32_t symbols, Jbig2HuffmanTable& out);

}  // namespace qv
