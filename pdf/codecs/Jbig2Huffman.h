#pragma once

// Huffman decoding of JBIG2: the bit reader over segment data, the standard tables B.1 to
// B.15, custom tables from table segments (at most kMaxJbig2HuffmanLines lines) and the
// symbol ID tables that text regions carry.

#include <cstdint>
#include <span>
#include <vector>

namespace qv {

class Jbig2BitReader {
 public:
  explicit Jbig2BitReader(std::span<const uint8_t> data) : data_(data) {}
  // Past the end of the data bits read as 0 and atEnd() turns true.
  uint32_t bits(int n);
  int bit() { return int(bits(1)); }
  void alignToByte() { bitPos_ = (bitPos_ + 7) & ~uint64_t{7}; }
  size_t bytePos() const { return size_t(bitPos_ >> 3); }
  void skipBytes(size_t n) { bitPos_ += uint64_t{n} * 8; }
  bool atEnd() const { return bitPos_ > uint64_t{data_.size()} * 8; }
  std::span<const uint8_t> rest() const {
    size_t p = bytePos();
    return p < data_.size() ? data_.subspan(p) : std::span<const uint8_t>();
  }

 private:
  std::span<const uint8_t> data_;
  uint64_t bitPos_ = 0;
};

struct Jbig2HuffmanLine {
  int32_t low;
  uint8_t prefixLength;
  uint8_t rangeLength;
  enum Kind : uint8_t { Normal, Lower, Upper, Oob } kind = Normal;
};

class Jbig2HuffmanTable {
 public:
  Jbig2HuffmanTable() = default;
  explicit Jbig2HuffmanTable(std::vector<Jbig2HuffmanLine> lines);

  // Standard table B.n, n from 1 to 15.
  static const Jbig2HuffmanTable& standard(int n);
  // A table segment's data; false when it is damaged or past the line bound.
  static bool parse(std::span<const uint8_t> data, Jbig2HuffmanTable& out);

  // False for OOB, and for a code that matches no line (with `bad` set).
  bool decode(Jbig2BitReader& r, int32_t& value, bool* bad = nullptr) const;
  bool valid() const { return !lines_.empty(); }
  size_t size() const { return lines_.size(); }

 private:
  std::vector<Jbig2HuffmanLine> lines_;  // in code order
  std::vector<uint32_t> firstCode_;      // by prefix length
  std::vector<uint32_t> firstIndex_;     // by prefix length, into lines_
  std::vector<uint32_t> count_;          // by prefix length
};

}  // namespace qv
