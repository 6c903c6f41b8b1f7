/*
 * Decodes ASCIIHex data by reading digits in pairs from the source into one byte each, skipping
 * PDF whitespace, until '>' or the end of the source.
 */
#include "pdf/filters/AsciiHexDecoder.h"

#include "pdf/core/CharClass.h"
#include "pdf/core/HexDigit.h"

namespace qv {

int AsciiHexDecoder::nextNonSpace() {
  int c;
  do {
    c = source_.nextByte();
  } while (isPdfWhite(c));
  return c;
}

int AsciiHexDecoder::digitValue(int c) {
  if (const int value = hexDigitValue(c); value >= 0) {
    return value;
  }
  report("Illegal character <%02x> in ASCIIHex stream", c);
  return -1;
}

size_t AsciiHexDecoder::produce(uint8_t* out, size_t max) {
  size_t n = 0;
  while (n < max && !ended_) {
    int c1 = nextNonSpace();
    if (c1 == '>') {
      ended_ = true;
      break;
    }
    int high = 0;
    if (c1 < 0) {
      ended_ = true;
    } else {
      high = digitValue(c1);
      // An illegal character is reported and counts as digit 0.
      if (high < 0) {
        high = 0;
      }
    }
    int c2 = nextNonSpace();
    int value;
    // An odd digit before '>' is the high half, so "A>" gives 0xA0.
    if (c2 == '>') {
      ended_ = true;
      value = high << 4;
    } else if (c2 < 0) {
      ended_ = true;
      value = 0;
    } else {
      int low = digitValue(c2);
      value = low < 0 ? high << 4 : (high << 4) | low;
    }
    out[n++] = static_cast<uint8_t>(value);
  }
  return n;
}

}  // namespace qv
