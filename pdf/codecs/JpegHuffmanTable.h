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

  // The next symbol, or -1 when the bits match no code.
  int decode(JpegBitReader& reader) const {
    uint32_t look = reader.peek(16);
    uint16_t entry = fast_[look >> (16 - kFastBits)];
    if (entry != 0) {
      reader.skip(entry >> 8);
      return entry & 0xFF;
    }
    for (int length = kFastBits + 1; length <= 16; ++length) {
      int32_t code = static_cast<int32_t>(look >> (16 - length));
      if (code <= maxCode_[length]) {
        reader.skip(length);
        return symbols_[code + offset_[length]];
      }
    }
    return -1;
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
