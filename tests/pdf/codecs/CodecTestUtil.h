/*
 * Helpers for the codec tests: decodeJpeg and decodeFax drive a decoder over an in-memory buffer,
 * gather every error it reports through its sink, and return what it delivered so tests can
 * compare whole images. Each calls start first and reads dimensions and rows only after it
 * succeeds.
 */
#pragma once

// Helpers shared by the codec tests: running a decoder over memory, and running the
// reference tools.

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/codecs/FaxDecoder.h"
#include "pdf/codecs/JpegDecoder.h"

namespace qv::test {

using Bytes = std::vector<uint8_t>;

inline Bytes bytesOf(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

struct JpegImage {
  bool started = false;
  int width = 0;
  int height = 0;
  int components = 0;
  Bytes samples;  // every row delivered
  std::vector<std::string> errors;
};

// If start refuses the image, only started and errors are set. Otherwise rows are appended one
// after another into samples, rowBytes each, until nextRow returns null.
inline JpegImage decodeJpeg(const Bytes& data) {
  JpegImage image;
  JpegDecoder decoder(data);
  decoder.setErrorSink([&](const std::string& m) { image.errors.push_back(m); });
  image.started = decoder.start();
  if (!image.started) {
    return image;
  }
  image.width = decoder.width();
  image.height = decoder.height();
  image.components = decoder.components();
  while (const uint8_t* row = decoder.nextRow()) {
    image.samples.insert(image.samples.end(), row, row + decoder.rowBytes());
  }
  return image;
}

struct FaxImage {
  bool started = false;
  std::vector<Bytes> rows;
  std::vector<std::string> errors;
};

// Each row is kept as its own byte vector, so tests can compare the row count and single rows.
inline FaxImage decodeFax(const Bytes& data, const FaxParams& params) {
  FaxImage image;
  FaxDecoder decoder(data, params);
  decoder.setErrorSink([&](const std::string& m) { image.errors.push_back(m); });
  image.started = decoder.start();
  if (!image.started) {
    return image;
  }
  while (const uint8_t* row = decoder.nextRow()) {
    image.rows.emplace_back(row, row + decoder.rowBytes());
  }
  return image;
}

}  // namespace qv::test
