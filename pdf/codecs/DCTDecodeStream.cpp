/*
 * Runs the DCTDecode filter: a reset rereads all encoded input into data_, which the JpegDecoder
 * borrows, and keeps the decoder only if start() accepts the headers. refill hands out one row per
 * call and drops the decoder after the last row, so the stream then reads as ended.
 */
#include "pdf/codecs/DCTDecodeStream.h"

#include "pdf/codecs/ImageInput.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

DCTDecodeStream::DCTDecodeStream(std::unique_ptr<CPDFStream> input)
    : FilterStream(std::move(input)) {}

DCTDecodeStream::~DCTDecodeStream() = default;

void DCTDecodeStream::onReset() {
  resetInput();
  decoder_.reset();
  data_ = readEncodedImage(input());
  auto decoder = std::make_unique<JpegDecoder>(data_);
  decoder->setErrorSink(
      [this](const std::string& message) { reportError(getPos(), "%s", message.c_str()); });
  if (decoder->start()) {
    decoder_ = std::move(decoder);
  }
}

bool DCTDecodeStream::refill() {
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

}  // namespace qv
