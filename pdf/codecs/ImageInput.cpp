#include "pdf/codecs/ImageInput.h"

#include <algorithm>

#include "pdf/core/ErrorReport.h"

namespace qv {

std::vector<uint8_t> readEncodedImage(CPDFStream* input, size_t maxBytes) {
  std::vector<uint8_t> data;
  if (!input) {
    return data;
  }
  constexpr size_t kChunk = 65536;
  for (;;) {
    const size_t used = data.size();
    const size_t want = std::min(kChunk, maxBytes - used);
    if (want == 0) {
      // Only input beyond the bound is worth a report, not data that ends right at it.
      uint8_t probe;
      if (input->read(&probe, 1) != 0) {
        reportError(input->getPos(), "Encoded image data exceeds %zu bytes; image truncated",
                    maxBytes);
      }
      break;
    }
    data.resize(used + want);
    const size_t n = input->read(data.data() + used, want);
    data.resize(used + n);
    if (n == 0) {
      break;
    }
  }
  return data;
}

}  // namespace qv
