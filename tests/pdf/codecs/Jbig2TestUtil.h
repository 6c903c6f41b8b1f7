/*
 * Helpers that write JBIG2 segments byte by byte in big-endian order, and decode them into a
 * Jbig2Page of text rows and collected messages. segment wraps any data in a short-form header,
 * pageInfo and regionInfo build the bodies of page information and region segments, and
 * decodeJbig2 runs Jbig2Decoder over the bytes these produce.
 */
#pragma once

// Building JBIG2 segments by hand for the decoder tests.

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/codecs/Jbig2Decoder.h"

namespace qv::test {

using Bytes = std::vector<uint8_t>;

// Writes big-endian, most significant byte first: 256 becomes 00 00 01 00.
inline void put32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) {
    b.push_back(uint8_t(v >> s));
  }
}

// A segment with a short-form header (page 1, no referred segments unless given).
inline Bytes segment(uint32_t number, uint8_t type, const Bytes& data,
                     const std::vector<uint8_t>& referred = {}) {
  Bytes b;
  put32(b, number);
  b.push_back(type);
  // The count of referred segments goes in the top three bits of this byte, and each referred
  // segment number then takes one byte.
  b.push_back(uint8_t(referred.size() << 5));
  b.insert(b.end(), referred.begin(), referred.end());
  // Page association byte: types 0 and 53 get page 0, all other types page 1.
  b.push_back(type == 0 || type == 53 ? 0 : 1);
  put32(b, uint32_t(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// The body is width, height, two zero 32-bit fields, the flags byte and two zero bytes, sent as
// segment 0 of type 48.
inline Bytes pageInfo(uint32_t w, uint32_t h, uint8_t flags = 0) {
  Bytes d;
  put32(d, w);
  put32(d, h);
  put32(d, 0);
  put32(d, 0);
  d.push_back(flags);
  d.push_back(0);
  d.push_back(0);
  return segment(0, 48, d);
}

// 17 bytes in all: width, height, x and y as 32-bit values, then the combination operator.
inline Bytes regionInfo(uint32_t w, uint32_t h, uint32_t x, uint32_t y, uint8_t op) {
  Bytes d;
  put32(d, w);
  put32(d, h);
  put32(d, x);
  put32(d, y);
  d.push_back(op);
  return d;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Jbig2Page {
  bool started = false;
  int width = 0;
  int height = 0;
  std::vector<std::string> rows;  // '#' black, '.' white
  std::vector<std::string> errors;
  bool reported(const std::string& part) const {
    for (const std::string& e : errors) {
      if (e.find(part) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
};

inline Jbig2Page decodeJbig2(const Bytes& data, const Bytes& globals = {},
                             uint64_t budget = kMaxJbig2BitmapBytes) {
  Jbig2Page page;
  Jbig2Decoder d(globals, data, budget);
  // Messages are kept whether or not start succeeds, so refusals can be checked as well as damage.
  d.setErrorSink([&](const std::string& m) { page.errors.push_back(m); });
  page.started = d.start();
  if (!page.started) {
    return page;
  }
  page.width = d.width();
  page.height = d.height();
  while (const uint8_t* row = d.nextRow()) {
    std::string s;
    // Only the first 64 pixels of each row go into the string.
    for (int x = 0; x < d.width() && x < 64; ++x) {
      s += (row[x / 8] >> (7 - x % 8)) & 1 ? '.' : '#';  // the filter's 0 is black
    }
    page.rows.push_back(s);
  }
  return page;
}

}  // namespace qv::test
