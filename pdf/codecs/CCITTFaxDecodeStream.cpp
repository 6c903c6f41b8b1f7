/*
 * Runs the CCITTFax filter: each reset rewinds the input, reads all its encoded bytes into data_
 * and starts a FaxDecoder over them, whose reports go to reportError at the stream's position.
 * refill then hands out one decoded row per call. A decoder that fails start() or runs out of rows
 * is dropped, so later refills report the end.
 */
#include "pdf/codecs/CCITTFaxDecodeStream.h"

#include "pdf/codecs/ImageInput.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

CCITTFaxDecodeStream::CCITTFaxDecodeStream(std::unique_ptr<CPDFStream> input,
                                           const FaxParams& params)
    : FilterStream(std::move(input)), params_(params) {}

CCITTFaxDecodeStream::~CCITTFaxDecodeStream() = default;

void CCITTFaxDecodeStream::onReset() {
  resetInput();
  decoder_.reset();
  // data_ is a member because the decoder borrows these bytes as a span for as long as it lives.
  data_ = readEncodedImage(input());
  auto decoder = std::make_unique<FaxDecoder>(data_, params_);
  decoder->setErrorSink(
      [this](const std::string& message) { reportError(getPos(), "%s", message.c_str()); });
  if (decoder->start()) {
    decoder_ = std::move(decoder);
  }
}

bool CCITTFaxDecodeStream::refill() {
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
