/*
 * Decodes JBIG2's MQ arithmetic code. The decoder keeps the code register c_, the interval a_ and
 * the count ct_ of bits left in the current byte. decode() yields one bit per call under an
 * adaptive context, which it moves through the kQe states. Jbig2IntDecoder reads integers as a
 * sign, a length prefix and that many bits, each under a context picked by the bits before it.
 * Jbig2IaidDecoder reads fixed-width symbol IDs the same way.
 */
#include "pdf/codecs/Jbig2ArithDecoder.h"

namespace qv {

namespace {

// Probability estimates and state transitions of the MQ coder.
constexpr Jbig2QeEntry kQe[47] = {
    {0x5601, 1, 1, 1},   {0x3401, 2, 6, 0},   {0x1801, 3, 9, 0},   {0x0AC1, 4, 12, 0},
    {0x0521, 5, 29, 0},  {0x0221, 38, 33, 0}, {0x5601, 7, 6, 1},   {0x5401, 8, 14, 0},
    {0x4801, 9, 14, 0},  {0x3801, 10, 14, 0}, {0x3001, 11, 17, 0}, {0x2401, 12, 18, 0},
    {0x1C01, 13, 20, 0}, {0x1601, 29, 21, 0}, {0x5601, 15, 14, 1}, {0x5401, 16, 14, 0},
    {0x5101, 17, 15, 0}, {0x4801, 18, 16, 0}, {0x3801, 19, 17, 0}, {0x3401, 20, 18, 0},
    {0x3001, 21, 19, 0}, {0x2801, 22, 19, 0}, {0x2401, 23, 20, 0}, {0x2201, 24, 21, 0},
    {0x1C01, 25, 22, 0}, {0x1801, 26, 23, 0}, {0x1601, 27, 24, 0}, {0x1401, 28, 25, 0},
    {0x1201, 29, 26, 0}, {0x1101, 30, 27, 0}, {0x0AC1, 31, 28, 0}, {0x09C1, 32, 29, 0},
    {0x08A1, 33, 30, 0}, {0x0521, 34, 31, 0}, {0x0441, 35, 32, 0}, {0x02A1, 36, 33, 0},
    {0x0221, 37, 34, 0}, {0x0141, 38, 35, 0}, {0x0111, 39, 36, 0}, {0x0085, 40, 37, 0},
    {0x0049, 41, 38, 0}, {0x0025, 42, 39, 0}, {0x0015, 43, 40, 0}, {0x0009, 44, 41, 0},
    {0x0005, 45, 42, 0}, {0x0001, 45, 43, 0}, {0x5601, 46, 46, 0},
};

}  // namespace

const Jbig2QeEntry& jbig2Qe(int index) {
  return kQe[index];
}

// The first byte goes into bits 16 to 23 and byteIn adds the next. The shift by 7 and the interval
// of 0x8000 prepare the first decode.
Jbig2ArithDecoder::Jbig2ArithDecoder(std::span<const uint8_t> data) : data_(data) {
  c_ = uint32_t(byteAt(0)) << 16;
  byteIn();
  c_ <<= 7;
  ct_ -= 7;
  a_ = 0x8000;
}

// Each call made at or past the end is counted for overrun(), while byteAt supplies 0xFF there.
void Jbig2ArithDecoder::byteIn() {
  if (pos_ >= data_.size()) {
    ++overrun_;
  }
  if (byteAt(pos_) == 0xFF) {
    uint8_t next = byteAt(pos_ + 1);
    if (next > 0x8F) {
      // A marker (or the end of the data): the coder is fed 1 bits from here on.
      c_ += 0xFF00;
      ct_ = 8;
    } else {
      // A byte after 0xFF carries only seven bits, its top bit being a stuffed zero, so it enters
      // one place higher and ct_ is 7.
      ++pos_;
      c_ += uint32_t(next) << 9;
      ct_ = 7;
    }
  } else {
    ++pos_;
    c_ += uint32_t(byteAt(pos_)) << 8;
    ct_ = 8;
  }
}

int Jbig2ArithDecoder::decode(Jbig2Context& cx) {
  // Qe is subtracted from a_ first. The test on c_ then picks the symbol, and MPS and LPS swap
  // when the reduced interval is smaller than Qe.
  const Jbig2QeEntry& e = kQe[cx.index];
  int d;
  a_ -= e.qe;
  // The less probable symbol takes the lower part of the interval, [0, Qe).
  if ((c_ >> 16) < e.qe) {
    if (a_ < e.qe) {
      a_ = e.qe;
      d = cx.mps;
      cx.index = e.nmps;
    } else {
      a_ = e.qe;
      d = 1 - cx.mps;
      if (e.switchMps) {
        cx.mps = uint8_t(1 - cx.mps);
      }
      cx.index = e.nlps;
    }
  } else {
    c_ -= uint32_t(e.qe) << 16;
    // The interval is still at least 0x8000, so neither renormalisation nor a state change is
    // needed.
    if (a_ & 0x8000) {
      return cx.mps;
    }
    if (a_ < e.qe) {
      d = 1 - cx.mps;
      if (e.switchMps) {
        cx.mps = uint8_t(1 - cx.mps);
      }
      cx.index = e.nlps;
    } else {
      d = cx.mps;
      cx.index = e.nmps;
    }
  }
  // Renormalises: doubles a_ and c_ until a_ reaches 0x8000 again, fetching a byte whenever ct_
  // runs out.
  do {
    if (ct_ == 0) {
      byteIn();
    }
    a_ <<= 1;
    c_ <<= 1;
    --ct_;
  } while ((a_ & 0x8000) == 0);
  return d;
}

int Jbig2IntDecoder::bit(Jbig2ArithDecoder& d, uint32_t& prev) {
  int b = d.decode(cx_[prev]);
  // prev holds the bits decoded so far behind a leading 1. Once past eight bits only the last
  // eight are kept, with bit 256 set, so the context index stays below 512.
  prev = prev < 256 ? (prev << 1) | uint32_t(b) : (((prev << 1) | uint32_t(b)) & 511) | 256;
  return b;
}

bool Jbig2IntDecoder::decode(Jbig2ArithDecoder& d, int32_t& value) {
  uint32_t prev = 1;
  const int s = bit(d, prev);
  int bits;
  uint32_t offset;
  // A unary prefix picks the width and the offset: for example, prefix bits 1 then 0 read four
  // bits and add 4, so 0011 gives 7.
  if (!bit(d, prev)) {
    bits = 2;
    offset = 0;
  } else if (!bit(d, prev)) {
    bits = 4;
    offset = 4;
  } else if (!bit(d, prev)) {
    bits = 6;
    offset = 20;
  } else if (!bit(d, prev)) {
    bits = 8;
    offset = 84;
  } else if (!bit(d, prev)) {
    bits = 12;
    offset = 340;
  } else {
    bits = 32;
    offset = 4436;
  }
  uint32_t v = 0;
  for (int i = 0; i < bits; ++i) {
    v = (v << 1) | uint32_t(bit(d, prev));
  }
  uint64_t total = uint64_t(v) + offset;
  // Negative zero is the out-of-band value.
  if (s && total == 0) {
    return false;
  }
  // Values past 32 bits only come from damaged data; they are clamped.
  if (total > 0x7FFFFFFF) {
    total = 0x7FFFFFFF;
  }
  value = s ? -int32_t(total) : int32_t(total);
  return true;
}

uint32_t Jbig2IaidDecoder::decode(Jbig2ArithDecoder& d) {
  uint32_t prev = 1;
  // prev starts at 1, so after length_ bits it is that 1 followed by the ID; subtracting 1 <<
  // length_ leaves the ID, e.g. length 3 and bits 101 give 13 - 8 = 5.
  for (int i = 0; i < length_; ++i) {
    prev = (prev << 1) | uint32_t(d.decode(cx_[prev]));
  }
  return prev - (uint32_t{1} << length_);
}

}  // namespace qv
