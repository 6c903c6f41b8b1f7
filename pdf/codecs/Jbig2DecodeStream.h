#pragma once

// The JBIG2Decode filter: the embedded JBIG2 segments of the input, with the shared segments
// of the JBIG2Globals stream read first, decoded by Jbig2Decoder into packed 1-bit rows,
// 1 black. A reset reads the whole input again and decodes it anew. Owns its input (and so
// the chain below); one thread at a time, with its document.

#include <memory>
#include <vector>

#include "pdf/codecs/Jbig2Decoder.h"
#include "pdf/codecs/RowDecodeStream.h"

namespace qv {

class Jbig2DecodeStream final : public RowDecodeStream<Jbig2Decoder> {
 public:
  // `globals` holds the decoded data of the JBIG2Globals stream (empty without one).
  Jbig2DecodeStream(std::unique_ptr<CPDFStream> input, std::vector<uint8_t> globals)
      : RowDecodeStream(std::move(input)), globals_(std::move(globals)) {}

  StreamKind getKind() const override { return StreamKind::JBIG2; }

 protected:
  std::unique_ptr<Jbig2Decoder> makeDecoder(const std::vector<uint8_t>& data) const override {
    return std::make_unique<Jbig2Decoder>(globals_, data);
  }

 private:
  std::vector<uint8_t> globals_;
};

}  // namespace qv
