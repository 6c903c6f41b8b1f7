#pragma once

// The DCTDecode filter: JPEG data from the input, decoded by JpegDecoder into rows of
// samples (width x height x components bytes, RGB or CMYK after the colour transform).
// getKind() answers DCT, which lets image extraction copy the JPEG data unchanged. A reset
// reads the whole input and the headers again; an image the decoder refuses reads as empty.
// Owns its input (and so the chain below); one thread at a time, with its document.

#include <memory>
#include <vector>

#include "pdf/codecs/JpegDecoder.h"
#include "pdf/codecs/RowDecodeStream.h"

namespace qv {

class DCTDecodeStream final : public RowDecodeStream<JpegDecoder> {
 public:
  explicit DCTDecodeStream(std::unique_ptr<CPDFStream> input) : RowDecodeStream(std::move(input)) {}

  StreamKind getKind() const override { return StreamKind::DCT; }

 protected:
  std::unique_ptr<JpegDecoder> makeDecoder(const std::vector<uint8_t>& data) const override {
    return std::make_unique<JpegDecoder>(data);
  }
};

}  // namespace qv
