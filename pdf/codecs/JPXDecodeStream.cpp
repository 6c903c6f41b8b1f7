/*
 * Keeps the JPEG 2000 bytes, which encoded() reads once on first need, and decodes them at most
 * once per output setting. header() builds a throwaway decoder for the header alone.
 * setImageOutput() drops any decoded image and clears tried_, and decoded() makes one attempt,
 * keeping the decoder only on success. Resets rewind the kept decoder instead of decoding again.
 */
#include "pdf/codecs/JPXDecodeStream.h"

#include <string>

#include "pdf/codecs/ImageInput.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

JPXDecodeStream::JPXDecodeStream(std::unique_ptr<CPDFStream> input)
    : FilterStream(std::move(input)) {}

JPXDecodeStream::~JPXDecodeStream() = default;

const std::vector<uint8_t>& JPXDecodeStream::encoded() {
  if (!encoded_) {
    resetInput();
    encoded_ = readEncodedImage(input());
  }
  return *encoded_;
}

std::optional<JpxHeader> JPXDecodeStream::header(int smaskInData) {
  JpxOutput output;
  output.smaskInData = smaskInData;
  JpxDecoder decoder(encoded(), output);
  decoder.setErrorSink(
      [this](const std::string& message) { reportError(getPos(), "%s", message.c_str()); });
  return decoder.readHeader();
}

void JPXDecodeStream::setImageOutput(JpxOutput output) {
  output_ = std::move(output);
  decoder_.reset();
  tried_ = false;
}

bool JPXDecodeStream::decoded() {
  // tried_ keeps a refused image from being decoded again on every reset or check.
  if (!tried_) {
    tried_ = true;
    auto decoder = std::make_unique<JpxDecoder>(encoded(), output_);
    decoder->setErrorSink(
        [this](const std::string& message) { reportError(getPos(), "%s", message.c_str()); });
    if (decoder->start()) {
      decoder_ = std::move(decoder);
    }
  }
  return decoder_ != nullptr;
}

std::span<const uint8_t> JPXDecodeStream::alpha() const {
  return decoder_ ? decoder_->alpha() : std::span<const uint8_t>();
}

void JPXDecodeStream::onReset() {
  if (decoded()) {
    decoder_->rewind();
  }
}

bool JPXDecodeStream::refill() {
  if (!decoder_) {
    return false;
  }
  const uint8_t* row = decoder_->nextRow();
  // Unlike the other image filters, the decoder is kept at the end, because a later reset rewinds
  // it.
  if (!row) {
    return false;
  }
  setOutput(row, row + decoder_->rowBytes());
  return true;
}

}  // namespace qv
