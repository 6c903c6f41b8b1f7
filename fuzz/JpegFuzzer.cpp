// Fuzz target for the JPEG decoder: the input is the JPEG data. Rows are read until the
// image ends or 16 MB have come out, which keeps each run short (the decoded-size bound
// itself is tested).

#include <cstddef>
#include <cstdint>
#include <span>

#include "pdf/codecs/JpegDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::JpegDecoder decoder(std::span<const uint8_t>(data, size));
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
