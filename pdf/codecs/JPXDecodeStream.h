#pragma once

// The JPXDecode filter: JPEG 2000 data from the input, decoded by JpxDecoder into rows of
// 8-bit samples. An image of this filter need not say its colour space or bits per
// component, so the interpreter asks header() (which reads only the header), tells the
// filter through setImageOutput() the size and components the page wants, and checks with
// decoded() that the image can be shown before a device reads it. The decoded image is kept
// until the output asked for changes, so resets after the first do not decode again; alpha()
// holds the image's alpha plane, the soft mask of an image with SMaskInData. An image the
// decoder refuses reads as empty. Owns its input (and so the chain below); one thread at a
// time, with its document.

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "pdf/codecs/JpxDecoder.h"
#include "pdf/core/FilterStream.h"

namespace qv {

class JPXDecodeStream final : public FilterStream {
 public:
  explicit JPXDecodeStream(std::unique_ptr<CPDFStream> input);
  ~JPXDecodeStream() override;

  StreamKind getKind() const override { return StreamKind::JPX; }

  // What the image holds, from its header; nothing after a report. `smaskInData` is the image
  // dictionary's SMaskInData (a component past the colour is then alpha).
  std::optional<JpxHeader> header(int smaskInData);
  // The size and components to deliver (the decoded image is dropped when they change).
  void setImageOutput(JpxOutput output);
  // Decodes the image when that is not done yet; false when it cannot be decoded.
  bool decoded();
  // The alpha plane of the decoded image (empty when it has none or is not decoded).
  std::span<const uint8_t> alpha() const;

 protected:
  bool refill() override;
  void onReset() override;

 private:
  const std::vector<uint8_t>& encoded();

  JpxOutput output_;
  std::optional<std::vector<uint8_t>> encoded_;
  std::unique_ptr<JpxDecoder> decoder_;
  bool tried_ = false;
};

}  // namespace qv
