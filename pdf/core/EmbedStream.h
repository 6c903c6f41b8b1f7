#pragma once

// The source of an inline image: reads straight from the content stream the lexer stands in
// (borrowed; the lexer outlives the image's decoding), carrying the image's dictionary.
// reset() and close() do nothing, since the content stream is already being read.
// Data that a decoder reads to its end (DCT, CCITT fax: nothing in the data tells where it
// stops) is delimited: the data then ends before white space followed by "EI" and by white
// space or the end of the content, and the delimiter is consumed.

#include <array>

#include "pdf/core/SourceStream.h"

namespace qv {

class EmbedStream : public SourceStream {
 public:
  EmbedStream(CPDFStream& input, CPDFObject dict);

  StreamKind getKind() const override { return input_.getKind(); }
  int64_t getPos() const override;
  void setPos(int64_t pos) override;
  std::unique_ptr<SourceStream> makeSubStream(int64_t start, int64_t length,
                                              CPDFObject dict) override;
  int64_t getStart() const override;
  void moveStart(int64_t delta) override;

  // The data ends at the "EI" delimiter (see above).
  void endAtDelimiter() { delimited_ = true; }
  // The delimiter was found and consumed: the content goes on right after "EI".
  bool reachedDelimiter() const { return reachedDelimiter_; }

 protected:
  bool refill() override;
  void onReset() override {}

 private:
  CPDFStream& input_;
  uint8_t byte_ = 0;
  bool delimited_ = false;
  bool reachedDelimiter_ = false;
  // Bytes taken from the content while looking for the delimiter, not yet handed on.
  std::array<uint8_t, 2> held_{};
  size_t heldCount_ = 0;
};

}  // namespace qv
