#pragma once

// The CCITTFaxDecode filter: Group 3 or Group 4 fax data from the input, decoded by
// FaxDecoder into packed 1-bit rows. A reset reads the whole input again and restarts at the
// first line. Owns its input (and so the chain below); one thread at a time, with its
// document.

#include <memory>
#include <vector>

#include "pdf/codecs/FaxDecoder.h"
#include "pdf/core/FilterStream.h"

namespace qv {

class CCITTFaxDecodeStream final : public FilterStream {
 public:
  CCITTFaxDecodeStream(std::unique_ptr<CPDFStream> input, const FaxParams& params);
  ~CCITTFaxDecodeStream() override;

  StreamKind getKind() const override { return StreamKind::CCITTFax; }

 protected:
  bool refill() override;
  void onReset() override;

 private:
  FaxParams params_;
  std::vector<uint8_t> data_;
  std::unique_ptr<FaxDecoder> decoder_;
};

}  // namespace qv
