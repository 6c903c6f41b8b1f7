#include "pdf/codecs/ImageInput.h"

#include "pdf/codecs/CodecLimits.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

std::vector<uint8_t> readEncodedImage(CPDFStream* input) {
  std::vector<uint8_t> data;
  if (!input) {
    return data;
  }
  constexpr size_t kChunk = 65536;
  for (;;) {
    size_t used = data.size();
    if (used >= kMaxEncodedImageBytes) {
      reportError(input->getPos(), "Encoded image data exceeds %zu bytes; image truncated",
                  kMaxEncodedImageBytes);
      break;
    }
    data.resize(used + kChunk);
    size_t n = input->read(data.data() + used, kChunk);
    data.resize(used + n);
    if (n == 0) {
      break;
    }
  }
  return data;
}

}  // namespace qv
