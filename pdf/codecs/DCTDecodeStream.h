#pragma once

// The DCTDecode filter: JPEG data from the input, decoded by JpegDecoder into rows of
// samples (width x height x components bytes, RGB or CMYK after the colour transform).
// getKind() answers DCT, which lets image extraction copy the JPEG data unchanged. A reset
// reads the whole input and the headers again; an image the decoder refuses reads as empty.
// Owns its input (and so the chain below); one thread at a time, with its document.

#include <memory>
#include <vector>

#include "pdf/codecs/JpegDecoder.h"
#include "pdf/core/FilterStream.h"

namespace qv {

class DCTDecodeStream final : public FilterStream {
 public:
  explicit DCTDecodeStream(std::unique_ptr<CPDFStream> input);
  ~DCTDecodeStream() override;

  StreamKind getKind() const override { return StreamKind::DCT; }

 protected:
  bool refill() override;
  void onReset() override;

 private:
  std::vector<uint8_t> data_;
  std::unique_ptr<JpegDecoder> decoder_;
};

}  // namespace qv
