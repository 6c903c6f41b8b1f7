#pragma once

// The MQ arithmetic decoder of JBIG2 and the decoding procedures built on it: integers
// (the IAx decoders, with their 512 contexts each) and symbol IDs (IAID). Past the end of its
// data the decoder reads 1 bits; once it has read kMaxJbig2ArithOverrun bytes there,
// overrun() tells the region decoders to stop.

#include <cstdint>
#include <span>
#include <vector>

#include "pdf/codecs/Jbig2Limits.h"

namespace qv {

// One adaptive context: its probability state index and its more probable symbol.
struct Jbig2Context {
  uint8_t index = 0;
  uint8_t mps = 0;
};

// One state of the MQ coder's probability estimation (0 to 46), shared with the encoder of
// the tests.
struct Jbig2QeEntry {
  uint16_t qe;
  uint8_t nmps;
  uint8_t nlps;
  uint8_t switchMps;
};
const Jbig2QeEntry& jbig2Qe(int index);

class Jbig2ArithDecoder {
 public:
  explicit Jbig2ArithDecoder(std::span<const uint8_t> data);

  int decode(Jbig2Context& cx);
  bool overrun() const { return overrun_ > kMaxJbig2ArithOverrun; }

 private:
  void byteIn();
  uint8_t byteAt(size_t pos) const { return pos < data_.size() ? data_[pos] : 0xFF; }

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  uint32_t c_ = 0;
  uint32_t a_ = 0;
  int ct_ = 0;
  uint32_t overrun_ = 0;
};

// The integer decoding procedure over one set of 512 contexts. decode() gives false for OOB.
class Jbig2IntDecoder {
 public:
  Jbig2IntDecoder() : cx_(512) {}
  bool decode(Jbig2ArithDecoder& d, int32_t& value);
  void reset() { cx_.assign(512, Jbig2Context{}); }

 private:
  int bit(Jbig2ArithDecoder& d, uint32_t& prev);
  std::vector<Jbig2Context> cx_;
};

// Symbol IDs of a fixed number of bits (at most 21, see kMaxJbig2Symbols).
class Jbig2IaidDecoder {
 public:
  explicit Jbig2IaidDecoder(int codeLength)
      : length_(codeLength), cx_(size_t{1} << (codeLength + 1)) {}
  uint32_t decode(Jbig2ArithDecoder& d);

 private:
  int length_;
  std::vector<Jbig2Context> cx_;
};

}  // namespace qv
