/*
 * Builds canonical Huffman codes from per-length counts. Codes of one length are consecutive, and
 * each length starts at the next code of the previous length, doubled. Codes of up to kFastBits
 * bits fill fast_, and every length records maxCode_ and offset_ for lookup.
 */
#include "pdf/codecs/JpegHuffmanTable.h"

#include <cstring>

namespace qv {

bool JpegHuffmanTable::build(const uint8_t counts[16], const uint8_t* symbols, int symbolCount) {
  defined_ = false;
  if (symbolCount > 256) {
    return false;
  }
  std::memset(fast_, 0, sizeof fast_);
  std::memcpy(symbols_, symbols, static_cast<size_t>(symbolCount));
  int32_t code = 0;
  int index = 0;
  for (int length = 1; length <= 16; ++length) {
    int count = counts[length - 1];
    maxCode_[length] = -1;
    // offset_ maps a code to its symbol index. Counts of 0 then 3 give codes 00, 01 and 10 for
    // symbols 0 to 2, and length 3 then starts at 110.
    offset_[length] = index - code;
    if (count > 0) {
      // Codes of one length are consecutive; they must fit in `length` bits.
      if (code + count > (int32_t{1} << length)) {
        return false;
      }
      if (length <= kFastBits) {
        for (int i = 0; i < count; ++i) {
          int shift = kFastBits - length;
          uint32_t first = static_cast<uint32_t>(code + i) << shift;
          uint16_t entry = static_cast<uint16_t>((length << 8) | symbols_[index + i]);
          for (uint32_t k = 0; k < (1u << shift); ++k) {
            fast_[first + k] = entry;
          }
        }
      }
      code += count;
      index += count;
      maxCode_[length] = code - 1;
    }
    code <<= 1;
  }
  defined_ = true;
  return true;
}

}  // namespace qv
