#pragma once

// One JPEG Huffman table (T.81, Annex C): canonical codes of 1 to 16 bits built from the
// per-length code counts of a DHT segment. Codes of up to kFastBits bits decode with one
// table lookup, longer ones by comparing against the largest code of each length.

#include <cstdint>

#include "pdf/codecs/JpegBitReader.h"

namespace qv {

class JpegHuffmanTable {
 public:
  // counts[i] codes of length i + 1, then their symbols. False for a table whose counts
  // over-subscribe the code space or name more than 256 symbols.
  bool build(const uint8_t counts[16], const uint8_t* symbols, int symbolCount);
  bool defined() const { return defined_; }

  // The symbol whose code starts the 16 bits of look, and its code length; -1 when the bits
  // match no code.
  int lookup(uint32_t look, int* length) const {
    uint16_t entry = fast_[look >> (16 - kFastBits)];
    if (entry != 0) {
      *length = entry >> 8;
      return entry & 0xFF;
    }
    for (int n = kFastBits + 1; n <= 16; ++n) {
      int32_t code = static_cast<int32_t>(look >> (16 - n));
      if (code <= maxCode_[n]) {
        *length = n;
        return symbols_[code + offset_[n]];
      }
    }
    return -1;
  }

  // The next symbol, or -1 when the bits match no code.
  int decode(JpegBitReader& reader) const {
    int length = 0;
    int symbol = lookup(reader.peek(16), &length);
    if (symbol >= 0) {
      reader.skip(length);
    }
    return symbol;
  }

 private:
  static constexpr int kFastBits = 9;

  bool defined_ = false;
  uint16_t fast_[1 << kFastBits] = {};  // (length << 8) | symbol; 0 = longer code
  int32_t maxCode_[17] = {};            // largest code of each length, -1 when none
  int32_t offset_[17] = {};             // symbol index minus first code, per length
  uint8_t symbols_[256] = {};
};

}  // namespace qv
