#pragma once

// Reads the entropy-coded segments of a JPEG scan most significant bit first. Stuffed bytes
// (0xFF 0x00) become 0xFF; at a marker (0xFF followed by anything else, after any 0xFF fill
// bytes) or at the end of the data the reader stops advancing and supplies zero bits, so a
// code at the very end of a segment can still be looked at with a full-width peek. Bits
// consumed beyond the real data mark the reader as overrun, which the decoder checks after
// each MCU. Borrows the data; one thread.

#include <cstddef>
#include <cstdint>
#include <span>

namespace qv {

class JpegBitReader {
 public:
  explicit JpegBitReader(std::span<const uint8_t> data) : data_(data) {}

  // Starts reading entropy-coded data at byte position pos.
  void start(size_t pos) {
    pos_ = pos;
    buffer_ = 0;
    bits_ = 0;
    padBits_ = 0;
    atMarker_ = false;
  }

  // The next n bits (1 <= n <= 32) without consuming them.
  uint32_t peek(int n) {
    if (bits_ < n) {
      fill();
    }
    return static_cast<uint32_t>(buffer_ >> (bits_ - n)) & ((uint64_t{1} << n) - 1);
  }
  void skip(int n) { bits_ -= n; }
  uint32_t bits(int n) {
    uint32_t v = peek(n);
    bits_ -= n;
    return v;
  }
  uint32_t bit() { return bits(1); }

  // True once a bit past the real data (the next marker or the end) has been consumed.
  bool overrun() const { return bits_ < padBits_; }
  // The byte position where reading stopped: the marker that ended the segment, or the end.
  size_t position() const { return pos_; }

 private:
  void fill() {
    while (bits_ <= 56) {
      uint8_t byte = 0;
      if (atMarker_ || pos_ >= data_.size()) {
        padBits_ += 8;
      } else if (data_[pos_] != 0xFF) {
        byte = data_[pos_++];
      } else {
        size_t q = pos_ + 1;
        while (q < data_.size() && data_[q] == 0xFF) {
          ++q;
        }
        if (q < data_.size() && data_[q] == 0) {
          byte = 0xFF;
          pos_ = q + 1;
        } else {
          atMarker_ = true;
          padBits_ += 8;
        }
      }
      buffer_ = (buffer_ << 8) | byte;
      bits_ += 8;
    }
  }

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  uint64_t buffer_ = 0;
  int bits_ = 0;
  int padBits_ = 0;  // zero bits at the low end of buffer_ that stand for no data
  bool atMarker_ = false;
};

}  // namespace qv
