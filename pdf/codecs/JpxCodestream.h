#pragma once

// One JPEG 2000 image opened with OpenJPEG over bytes in memory: the codec, its stream (our
// read, skip and seek callbacks over the span) and the image it fills. OpenJPEG's messages
// go to the report (errors only; its warnings about benign quirks of real files are
// dropped). Owns the OpenJPEG objects; borrows the data; one thread.

#include <cstddef>
#include <cstdint>
#include <span>

#include "pdf/codecs/CodecReport.h"

struct opj_image;
typedef struct opj_image opj_image_t;

namespace qv {

class JpxCodestream {
 public:
  JpxCodestream(std::span<const uint8_t> data, const CodecReport& report);
  ~JpxCodestream();
  JpxCodestream(const JpxCodestream&) = delete;
  JpxCodestream& operator=(const JpxCodestream&) = delete;

  // Reads the main header (JP2 boxes or the codestream's markers); false after a report.
  // image() then holds the size, components and colour space, without samples.
  bool readHeader();
  // Decodes every sample into image(); false after a report.
  bool decode();
  const opj_image_t* image() const { return image_; }

  // Where the stream callbacks read; public for them only.
  struct Cursor {
    std::span<const uint8_t> data;
    size_t pos = 0;
  };

 private:
  Cursor cursor_;
  const CodecReport& report_;
  void* codec_ = nullptr;   // opj_codec_t
  void* stream_ = nullptr;  // opj_stream_t
  opj_image_t* image_ = nullptr;
};

}  // namespace qv
