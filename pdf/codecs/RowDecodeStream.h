#pragma once

// The shape both image filters share: a reset reads the whole encoded input (bounded by
// readEncodedImage), makes a decoder over it and starts it; each refill hands on one decoded
// row. A decoder that refuses its headers leaves the stream empty; its messages go to the
// engine's error report at the stream's position.

#include <memory>
#include <string>
#include <vector>

#include "pdf/codecs/ImageInput.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/core/FilterStream.h"

namespace qv {

// Decoder: start(), nextRow() (null at the end), rowBytes() and setErrorSink().
template <class Decoder>
class RowDecodeStream : public FilterStream {
 public:
  ~RowDecodeStream() override = default;

 protected:
  explicit RowDecodeStream(std::unique_ptr<CPDFStream> input) : FilterStream(std::move(input)) {}

  // A decoder over `data`, which outlives it.
  virtual std::unique_ptr<Decoder> makeDecoder(const std::vector<uint8_t>& data) const = 0;

  void onReset() override {
    resetInput();
    decoder_.reset();
    data_ = readEncodedImage(input());
    auto decoder = makeDecoder(data_);
    decoder->setErrorSink(
        [this](const std::string& message) { reportError(getPos(), "%s", message.c_str()); });
    if (decoder->start()) {
      decoder_ = std::move(decoder);
    }
  }

  bool refill() override {
    if (!decoder_) {
      return false;
    }
    const uint8_t* row = decoder_->nextRow();
    if (!row) {
      decoder_.reset();
      return false;
    }
    setOutput(row, row + decoder_->rowBytes());
    return true;
  }

 private:
  std::vector<uint8_t> data_;
  std::unique_ptr<Decoder> decoder_;
};

}  // namespace qv
