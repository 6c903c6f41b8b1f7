#pragma once

// The CCITTFaxDecode filter: Group 3 or Group 4 fax data from the input, decoded by
// FaxDecoder into packed 1-bit rows. A reset reads the whole input again and restarts at the
// first line. Owns its input (and so the chain below); one thread at a time, with its
// document.

#include <memory>
#include <vector>

#include "pdf/codecs/FaxDecoder.h"
#include "pdf/codecs/RowDecodeStream.h"

namespace qv {

class CCITTFaxDecodeStream final : public RowDecodeStream<FaxDecoder> {
 public:
  CCITTFaxDecodeStream(std::unique_ptr<CPDFStream> input, const FaxParams& params)
      : RowDecodeStream(std::move(input)), params_(params) {}

  StreamKind getKind() const override { return StreamKind::CCITTFax; }

 protected:
  std::unique_ptr<FaxDecoder> makeDecoder(const std::vector<uint8_t>& data) const override {
    return std::make_unique<FaxDecoder>(data, params_);
  }

 private:
  FaxParams params_;
};

}  // namespace qv
