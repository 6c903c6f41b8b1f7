#pragma once

// The error channel of the image decoders: finished messages go to an optional sink (the
// stream filters forward them to reportError, tests collect them). A decoder never throws
// for bad data; it reports and ends its image.

#include <functional>
#include <string>

namespace qv {

class CodecReport {
 public:
  using Sink = std::function<void(const std::string& message)>;

  void setSink(Sink sink) { sink_ = std::move(sink); }
  [[gnu::format(printf, 2, 3)]] void operator()(const char* format, ...) const;

 private:
  Sink sink_;
};

}  // namespace qv
