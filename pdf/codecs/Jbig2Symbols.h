#pragma once

// Symbol dictionary segments of JBIG2: height classes of symbols coded as generic regions
// (arithmetic), as one collective bitmap per class (Huffman, MMR or uncompressed), or as
// refinements and aggregates of earlier symbols; then the run-length list of exported
// symbols.

#include <cstdint>
#include <span>
#include <vector>

#include "pdf/codecs/CodecReport.h"
#include "pdf/codecs/Jbig2Bitmap.h"
#include "pdf/codecs/Jbig2Huffman.h"
#include "pdf/codecs/Jbig2TextRegion.h"

namespace qv {

struct Jbig2SymbolDict {
  std::vector<Jbig2Symbol> exported;
  // The arithmetic contexts, kept when the segment asks for them to be retained.
  std::vector<Jbig2Context> genericContexts;
  std::vector<Jbig2Context> refineContexts;
};

// `inputs` are the exported symbols of the dictionaries the segment refers to, `tables` the
// custom Huffman tables it refers to (in order), `previous` the last referred dictionary
// (for its retained contexts, may be null). False when the segment is unusable; symbols
// decoded before damage are kept and exported as far as the export list could be read.
bool jbig2DecodeSymbols(std::span<const uint8_t> data, const std::vector<Jbig2Symbol>& inputs,
                        const std::vector<const Jbig2HuffmanTable*>& tables,
                        const Jbig2SymbolDict* previous, Jbig2Budget& budget,
                        const CodecReport& report, Jbig2SymbolDict& out);

// Bits of a symbol ID for `count` symbols: the smallest n with 2^n >= count.
int jbig2CodeLength(uint32_t count);

}  // namespace qv
