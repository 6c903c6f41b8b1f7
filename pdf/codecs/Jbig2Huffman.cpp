/*
 * Reads JBIG2 Huffman codes with a bit reader over bytes, tables of lines with canonical codes,
 * parsing of table segments and fifteen built-in tables. Each line covers a run of values: a
 * prefix code picks the line, then rangeLength raw bits give the offset from its low value,
 * counted downwards for a lower-range line. The constructor sorts the lines by prefix length and
 * records, for each length, the first code, the first line index and the count. decode uses these
 * to match a code as soon as its last bit is read.
 */
#include "pdf/codecs/Jbig2Huffman.h"

#include <algorithm>

#include "pdf/codecs/Jbig2Limits.h"

namespace qv {

// Reads n bits, most significant first; past the end of the data it supplies 0 bits but still
// moves the position forward.
uint32_t Jbig2BitReader::bits(int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) {
    uint64_t byte = bitPos_ >> 3;
    uint32_t b = byte < data_.size() ? (data_[byte] >> (7 - (bitPos_ & 7))) & 1 : 0;
    v = (v << 1) | b;
    ++bitPos_;
  }
  return v;
}

Jbig2HuffmanTable::Jbig2HuffmanTable(std::vector<Jbig2HuffmanLine> lines) {
  // Canonical codes: by prefix length, lines of one length in their given order.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a.prefixLength < b.prefixLength; });
  // A line with prefix length 0 gets no code and can never be decoded.
  lines.erase(
      std::remove_if(lines.begin(), lines.end(), [](const auto& l) { return l.prefixLength == 0; }),
      lines.end());
  const int maxLen = lines.empty() ? 0 : lines.back().prefixLength;
  firstCode_.assign(size_t(maxLen) + 1, 0);
  firstIndex_.assign(size_t(maxLen) + 1, 0);
  count_.assign(size_t(maxLen) + 1, 0);
  for (const auto& l : lines) {
    ++count_[l.prefixLength];
  }
  uint32_t code = 0;
  uint32_t index = 0;
  for (int len = 1; len <= maxLen; ++len) {
    // The first code of each length is the previous length's first code plus that length's count,
    // shifted left. With prefix lengths 1, 2, 3 and 3, the codes are 0, 10, 110 and 111.
    code = (code + (len > 1 ? count_[size_t(len) - 1] : 0)) << 1;
    firstCode_[size_t(len)] = code;
    firstIndex_[size_t(len)] = index;
    index += count_[size_t(len)];
  }
  lines_ = std::move(lines);
}

// Reads one bit at a time and stops at the first length whose block of codes contains the bits
// read; the line index is that length's first index plus the distance from its first code.
bool Jbig2HuffmanTable::decode(Jbig2BitReader& r, int32_t& value, bool* bad) const {
  uint32_t code = 0;
  for (size_t len = 1; len < count_.size(); ++len) {
    code = (code << 1) | uint32_t(r.bit());
    if (count_[len] && code >= firstCode_[len] && code - firstCode_[len] < count_[len]) {
      const Jbig2HuffmanLine& l = lines_[firstIndex_[len] + code - firstCode_[len]];
      // The out-of-band line returns false without setting *bad, so a caller can tell it apart
      // from a code that matches no line.
      if (l.kind == Jbig2HuffmanLine::Oob) {
        return false;
      }
      uint32_t offset = r.bits(l.rangeLength);
      // In table 1, the bits 10 pick line {16, 2, 8}, and eight more bits of value 5 give 16 + 5 =
      // 21. A lower-range line counts down from its low value instead.
      int64_t v =
          l.kind == Jbig2HuffmanLine::Lower ? int64_t(l.low) - offset : int64_t(l.low) + offset;
      // A 32-bit offset added to a low value near the limit can leave the int32 range, so the
      // result is clamped.
      value = int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
      return true;
    }
  }
  // bad is set only when no line has matched by the longest prefix length.
  if (bad) {
    *bad = true;
  }
  return false;
}

// A table segment is a flags byte, the signed lowest and highest values, then packed line fields.
// It fails on short data, on low >= high, on too many lines, or on a range length over 31.
bool Jbig2HuffmanTable::parse(std::span<const uint8_t> data, Jbig2HuffmanTable& out) {
  if (data.size() < 9) {
    return false;
  }
  const uint8_t flags = data[0];
  const bool oob = flags & 1;
  // Flag bits 1 to 3 give the width of the prefix-length field minus one, and bits 4 to 6 the
  // width of the range-length field minus one; bit 0 adds an out-of-band line.
  const int ps = ((flags >> 1) & 7) + 1;
  const int rs = ((flags >> 4) & 7) + 1;
  auto be32 = [&](size_t at) {
    return int32_t(uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
                   uint32_t(data[at + 2]) << 8 | data[at + 3]);
  };
  const int32_t low = be32(1);
  const int32_t high = be32(5);
  if (low >= high) {
    return false;
  }
  Jbig2BitReader r(data.subspan(9));
  std::vector<Jbig2HuffmanLine> lines;
  int64_t cur = low;
  // Each line covers 2^rl values, starting where the last one ended, until high is reached; cur is
  // 64-bit, so the sum cannot overflow. With low 0, high 20 and range lengths 4 and 2, the lines
  // start at 0 and 16 and together cover 0 to 19.
  while (cur < high) {
    if (lines.size() >= kMaxJbig2HuffmanLines || r.atEnd()) {
      return false;
    }
    uint8_t pl = uint8_t(r.bits(ps));
    uint8_t rl = uint8_t(r.bits(rs));
    if (rl > 31) {
      return false;
    }
    lines.push_back({int32_t(cur), pl, rl});
    cur += int64_t{1} << rl;
  }
  // The lower-range line sits at low - 1 and counts down; the upper-range line starts at high and
  // counts up; both take 32 offset bits.
  lines.push_back({low - 1, uint8_t(r.bits(ps)), 32, Jbig2HuffmanLine::Lower});
  lines.push_back({high, uint8_t(r.bits(ps)), 32, Jbig2HuffmanLine::Upper});
  if (oob) {
    lines.push_back({0, uint8_t(r.bits(ps)), 0, Jbig2HuffmanLine::Oob});
  }
  if (r.atEnd()) {
    return false;
  }
  out = Jbig2HuffmanTable(std::move(lines));
  return true;
}

namespace {

using L = Jbig2HuffmanLine;
constexpr auto kLo = Jbig2HuffmanLine::Lower;
constexpr auto kUp = Jbig2HuffmanLine::Upper;
constexpr auto kOob = Jbig2HuffmanLine::Oob;

std::vector<Jbig2HuffmanTable> makeStandardTables() {
  // Entry 0 stays empty; tables 1 to 15 are given as lines and get their codes from the same
  // canonical constructor as parsed tables.
  std::vector<std::vector<L>> t(16);
  t[1] = {{0, 1, 4}, {16, 2, 8}, {272, 3, 16}, {65808, 3, 32, kUp}};
  t[2] = {{0, 1, 0},  {1, 2, 0},        {2, 3, 0},      {3, 4, 3},
          {11, 5, 6}, {75, 6, 32, kUp}, {0, 6, 0, kOob}};
  t[3] = {{-256, 8, 8}, {0, 1, 0},          {1, 2, 0},        {2, 3, 0},      {3, 4, 3},
          {11, 5, 6},   {-257, 8, 32, kLo}, {75, 7, 32, kUp}, {0, 6, 0, kOob}};
  t[4] = {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 3}, {12, 5, 6}, {76, 5, 32, kUp}};
  t[5] = {{-255, 7, 8}, {1, 1, 0},  {2, 2, 0},          {3, 3, 0},
          {4, 4, 3},    {12, 5, 6}, {-256, 7, 32, kLo}, {76, 6, 32, kUp}};
  t[6] = {{-2048, 5, 10}, {-1024, 4, 9}, {-512, 4, 8},        {-256, 4, 7},      {-128, 5, 6},
          {-64, 5, 5},    {-32, 4, 5},   {0, 2, 7},           {128, 3, 7},       {256, 3, 8},
          {512, 4, 9},    {1024, 4, 10}, {-2049, 6, 32, kLo}, {2048, 6, 32, kUp}};
  t[7] = {{-1024, 4, 9}, {-512, 3, 8}, {-256, 4, 7},  {-128, 5, 6},        {-64, 5, 5},
          {-32, 4, 5},   {0, 4, 5},    {32, 5, 5},    {64, 5, 6},          {128, 4, 7},
          {256, 3, 8},   {512, 3, 9},  {1024, 3, 10}, {-1025, 5, 32, kLo}, {2048, 5, 32, kUp}};
  t[8] = {{-15, 8, 3},    {-7, 9, 1},  {-5, 8, 1},   {-3, 9, 0},        {-2, 7, 0},
          {-1, 4, 0},     {0, 2, 1},   {2, 5, 0},    {3, 6, 0},         {4, 3, 4},
          {20, 6, 1},     {22, 4, 4},  {38, 4, 5},   {70, 5, 6},        {134, 5, 7},
          {262, 6, 7},    {390, 7, 8}, {646, 6, 10}, {-16, 9, 32, kLo}, {1670, 9, 32, kUp},
          {0, 2, 0, kOob}};
  t[9] = {{-31, 8, 4},        {-15, 9, 2},    {-11, 8, 2}, {-7, 9, 1},    {-5, 7, 1},
          {-3, 4, 1},         {-1, 3, 1},     {1, 3, 1},   {3, 5, 1},     {5, 6, 1},
          {7, 3, 5},          {39, 6, 2},     {43, 4, 5},  {75, 4, 6},    {139, 5, 7},
          {267, 5, 8},        {523, 6, 8},    {779, 7, 9}, {1291, 6, 11}, {-32, 9, 32, kLo},
          {3339, 9, 32, kUp}, {0, 2, 0, kOob}};
  t[10] = {{-21, 7, 4},    {-5, 8, 0},    {-4, 7, 0},    {-3, 5, 0},        {-2, 2, 2},
           {2, 5, 0},      {3, 6, 0},     {4, 7, 0},     {5, 8, 0},         {6, 2, 6},
           {70, 5, 5},     {102, 6, 5},   {134, 6, 6},   {198, 6, 7},       {326, 6, 8},
           {582, 6, 9},    {1094, 6, 10}, {2118, 7, 11}, {-22, 8, 32, kLo}, {4166, 8, 32, kUp},
           {0, 2, 0, kOob}};
  t[11] = {{1, 1, 0},  {2, 2, 1},  {4, 4, 0},  {5, 4, 1},  {7, 5, 1},  {9, 5, 2},        {13, 6, 2},
           {17, 7, 2}, {21, 7, 3}, {29, 7, 4}, {45, 7, 5}, {77, 7, 6}, {141, 7, 32, kUp}};
  t[12] = {{1, 1, 0},  {2, 2, 0},  {3, 3, 1},  {5, 5, 0},  {6, 5, 1},  {8, 6, 1},       {10, 7, 0},
           {11, 7, 1}, {13, 7, 2}, {17, 7, 3}, {25, 7, 4}, {41, 8, 5}, {73, 8, 32, kUp}};
  t[13] = {{1, 1, 0},  {2, 3, 0},  {3, 4, 0},  {4, 5, 0},  {5, 4, 1},  {7, 3, 3},        {15, 6, 1},
           {17, 6, 2}, {21, 6, 3}, {29, 6, 4}, {45, 6, 5}, {77, 7, 6}, {141, 7, 32, kUp}};
  t[14] = {{-2, 3, 0}, {-1, 3, 0}, {0, 1, 0}, {1, 3, 0}, {2, 3, 0}};
  t[15] = {{-24, 7, 4}, {-8, 6, 2},        {-4, 5, 1},      {-2, 4, 0}, {-1, 3, 0},
           {0, 1, 0},   {1, 3, 0},         {2, 4, 0},       {3, 5, 1},  {5, 6, 2},
           {9, 7, 4},   {-25, 7, 32, kLo}, {25, 7, 32, kUp}};
  std::vector<Jbig2HuffmanTable> out(16);
  for (int i = 1; i <= 15; ++i) {
    out[size_t(i)] = Jbig2HuffmanTable(t[size_t(i)]);
  }
  return out;
}

}  // namespace

const Jbig2HuffmanTable& Jbig2HuffmanTable::standard(int n) {
  // Built once, on first use; C++11 and later make the initialisation of a function-local static
  // thread-safe. Numbers outside 1 to 15 are clamped, so 0 gives table 1 and 20 gives table 15.
  static const std::vector<Jbig2HuffmanTable> tables = makeStandardTables();
  return tables[size_t(std::clamp(n, 1, 15))];
}

}  // namespace qv
