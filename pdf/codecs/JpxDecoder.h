#pragma once

// JPEG 2000 decoding (JP2 files and bare codestreams) through OpenJPEG, from bytes to rows of
// 8-bit samples, as PDF's JPXDecode filter delivers them.
//
// The image is read from memory (OpenJPEG's stream with our own read, skip and seek over the
// bytes); its header is checked against kMaxJpxSamples before anything is decoded. Every
// component is brought to 8 bits (samples of an Indexed image are kept as they are, since they
// are palette indices), subsampled components are replicated to the image grid, sYCC is
// turned into RGB, and the grid is mapped onto the size the PDF gives the image. An alpha
// component (a JP2 channel definition, or the one left over after the colour components)
// leaves as a separate plane; with premultiplied data and a Matte colour the colour is
// divided back out of it. OpenJPEG's failures are reported and make the image empty.
//
// Borrows the data; one thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pdf/codecs/CodecLimits.h"
#include "pdf/codecs/CodecReport.h"

namespace qv {

// What the codestream says its colour components are.
enum class JpxColor { Unknown, Gray, RGB, YCC, CMYK };

struct JpxHeader {
  int width = 0;
  int height = 0;
  int components = 0;       // all components, alpha included
  int colorComponents = 0;  // those that carry colour
  JpxColor color = JpxColor::Unknown;
  bool hasAlpha = false;
  std::vector<uint8_t> iccProfile;  // the JP2 colour box's profile, when it has one
};

// How the decoded image leaves: the PDF's view of it.
struct JpxOutput {
  int width = 0;  // 0: the image's own size
  int height = 0;
  int components = 0;    // colour components per pixel; 0: those of the codestream
  bool indexed = false;  // samples are palette indices: not scaled to 8 bits
  int smaskInData = 0;   // the image dictionary's SMaskInData
  std::optional<std::vector<double>> matte;  // its Matte colour (components 0..1)
};

class JpxDecoder {
 public:
  JpxDecoder(std::span<const uint8_t> data, JpxOutput output, uint64_t maxSamples = kMaxJpxSamples);

  void setErrorSink(CodecReport::Sink sink) { report_.setSink(std::move(sink)); }

  // Reads the header only (cheap): what the image holds, or nothing after a report.
  std::optional<JpxHeader> readHeader();

  // Decodes the whole image; false (after a report) when it cannot be decoded.
  bool start();

  int width() const { return outWidth_; }
  int height() const { return outHeight_; }
  int components() const { return outComponents_; }
  size_t rowBytes() const { return static_cast<size_t>(outWidth_) * outComponents_; }
  const uint8_t* nextRow();
  // Starts the rows again from the top.
  void rewind() { row_ = 0; }
  // The alpha plane (width() x height() bytes, 255 opaque); empty when the image has none.
  std::span<const uint8_t> alpha() const { return alpha_; }

 private:
  std::span<const uint8_t> data_;
  JpxOutput output_;
  uint64_t maxSamples_;
  CodecReport report_;
  int outWidth_ = 0;
  int outHeight_ = 0;
  int outComponents_ = 0;
  int row_ = 0;
  std::vector<uint8_t> pixels_;
  std::vector<uint8_t> alpha_;
};

}  // namespace qv
