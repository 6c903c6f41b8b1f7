// Fuzz target for the fax decoder. The first four bytes give the parameters: K (-1, 0 or a
// positive value from byte 0), the flags EndOfLine, EncodedByteAlign, EndOfBlock and
// BlackIs1 (bits of byte 1), Columns (1 + bytes 2-3 modulo 4096), and Rows (byte 1's high
// bits times 16). The rest is the fax data. Rows are read until the data ends or 16 MB have
// come out.

#include <cstddef>
#include <cstdint>
#include <span>

#include "pdf/codecs/FaxDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) {
    return 0;
  }
  qv::FaxParams p;
  p.k = data[0] % 3 == 0 ? -1 : (data[0] % 3 == 1 ? 0 : 1 + data[0] / 3);
  p.endOfLine = data[1] & 1;
  p.byteAlign = data[1] & 2;
  p.endOfBlock = data[1] & 4;
  p.blackIs1 = data[1] & 8;
  p.rows = (data[1] >> 4) * 16;
  p.columns = 1 + ((data[2] << 8) | data[3]) % 4096;
  qv::FaxDecoder decoder(std::span<const uint8_t>(data + 4, size - 4), p);
  if (!decoder.start()) {
    return 0;
  }
  size_t delivered = 0;
  while (delivered < (size_t{16} << 20)) {
    const uint8_t* row = decoder.nextRow();
    if (!row) {
      break;
    }
    delivered += decoder.rowBytes();
  }
  return 0;
}
