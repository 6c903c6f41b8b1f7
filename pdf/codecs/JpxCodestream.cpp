/*
 * Wraps OpenJPEG's decoding of one JPEG 2000 image held in memory. readHeader picks JP2 or
 * bare-codestream format from the leading bytes, creates the codec and a stream whose read, skip
 * and seek callbacks move a Cursor over the borrowed span, and reads the header into image_.
 * decode must follow a successful readHeader and fills that same image with samples. OpenJPEG
 * errors reach the CodecReport through reportMessage, while its warnings and info are dropped, and
 * the destructor frees whichever objects were created.
 */
#include "pdf/codecs/JpxCodestream.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace qv {

namespace {

constexpr uint8_t kJp2Signature[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20};

// Copies up to count bytes and advances the cursor; with nothing left it returns (OPJ_SIZE_T)-1,
// the value OpenJPEG's stream takes as the end of the data, rather than 0.
OPJ_SIZE_T readBytes(void* buffer, OPJ_SIZE_T count, void* user) {
  auto& cursor = *static_cast<JpxCodestream::Cursor*>(user);
  const size_t left = cursor.data.size() - cursor.pos;
  if (left == 0) {
    return static_cast<OPJ_SIZE_T>(-1);
  }
  const size_t n = std::min<size_t>(left, count);
  std::memcpy(buffer, cursor.data.data() + cursor.pos, n);
  cursor.pos += n;
  return n;
}

// Backward skips stop at the start and return the distance actually moved, e.g. pos 10 and count
// -25 moves back 10 and returns -10; forward skips stop at the end but report the full count.
OPJ_OFF_T skipBytes(OPJ_OFF_T count, void* user) {
  auto& cursor = *static_cast<JpxCodestream::Cursor*>(user);
  if (count < 0) {
    const size_t back = std::min<size_t>(cursor.pos, static_cast<size_t>(-count));
    cursor.pos -= back;
    return -static_cast<OPJ_OFF_T>(back);
  }
  // Skipping past the end is allowed: the next read then reports the end of the data.
  const size_t forward =
      std::min<size_t>(cursor.data.size() - cursor.pos, static_cast<size_t>(count));
  cursor.pos += forward;
  return count;
}

// Any position from 0 to the data size inclusive is accepted; the size itself is the end, where
// the next read returns -1.
OPJ_BOOL seekTo(OPJ_OFF_T pos, void* user) {
  auto& cursor = *static_cast<JpxCodestream::Cursor*>(user);
  if (pos < 0 || static_cast<uint64_t>(pos) > cursor.data.size()) {
    return OPJ_FALSE;
  }
  cursor.pos = static_cast<size_t>(pos);
  return OPJ_TRUE;
}

// user is the CodecReport given at set-up; a null message becomes empty, and trailing CR and LF
// characters are removed before the text is reported with a JPX prefix.
void reportMessage(const char* message, void* user) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text.pop_back();
  }
  (*static_cast<const CodecReport*>(user))("JPX: %s", text.c_str());
}

void ignoreMessage(const char*, void*) {}

}  // namespace

JpxCodestream::JpxCodestream(std::span<const uint8_t> data, const CodecReport& report)
    : cursor_{data, 0}, report_(report) {}

// Each handle may still be null when readHeader stopped early; they are released in the reverse of
// their creation order.
JpxCodestream::~JpxCodestream() {
  if (image_) {
    opj_image_destroy(image_);
  }
  if (stream_) {
    opj_stream_destroy(static_cast<opj_stream_t*>(stream_));
  }
  if (codec_) {
    opj_destroy_codec(static_cast<opj_codec_t*>(codec_));
  }
}

// Only the leading bytes decide: the full JP2 signature selects a JP2 file, the two-byte start
// marker a bare codestream, anything else fails with a report.
bool JpxCodestream::readHeader() {
  const std::span<const uint8_t> data = cursor_.data;
  OPJ_CODEC_FORMAT format;
  if (data.size() >= sizeof kJp2Signature &&
      std::equal(std::begin(kJp2Signature), std::end(kJp2Signature), data.begin())) {
    format = OPJ_CODEC_JP2;
  } else if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0x4F) {
    format = OPJ_CODEC_J2K;
  } else {
    report_("JPX: data is neither a JP2 file nor a JPEG 2000 codestream");
    return false;
  }
  auto* codec = opj_create_decompress(format);
  // Each handle is stored as soon as it exists, so the destructor frees it whichever later step
  // fails.
  codec_ = codec;
  if (!codec) {
    report_("JPX: decoder could not be created");
    return false;
  }
  // The const_cast is needed because OpenJPEG takes a non-const user pointer; reportMessage only
  // reads through it as const.
  opj_set_error_handler(codec, reportMessage, const_cast<CodecReport*>(&report_));
  opj_set_warning_handler(codec, ignoreMessage, nullptr);
  opj_set_info_handler(codec, ignoreMessage, nullptr);
  opj_dparameters_t params;
  opj_set_default_decoder_parameters(&params);
  if (!opj_setup_decoder(codec, &params)) {
    report_("JPX: decoder set-up failed");
    return false;
  }
  opj_codec_set_threads(codec, 1);

  // A 64 KiB internal buffer; OPJ_TRUE makes this an input stream.
  auto* stream = opj_stream_create(64 * 1024, OPJ_TRUE);
  stream_ = stream;
  if (!stream) {
    report_("JPX: stream could not be created");
    return false;
  }
  // The callbacks read through a pointer to cursor_, so this object must not move while the stream
  // lives; its copies are deleted, and no free function is given since cursor_ is owned here.
  opj_stream_set_user_data(stream, &cursor_, nullptr);
  opj_stream_set_user_data_length(stream, data.size());
  opj_stream_set_read_function(stream, readBytes);
  opj_stream_set_skip_function(stream, skipBytes);
  opj_stream_set_seek_function(stream, seekTo);

  if (!opj_read_header(stream, codec, &image_) || !image_) {
    report_("JPX: bad header");
    return false;
  }
  return true;
}

bool JpxCodestream::decode() {
  auto* codec = static_cast<opj_codec_t*>(codec_);
  auto* stream = static_cast<opj_stream_t*>(stream_);
  // Without a successful readHeader there is nothing to decode, and no further report is made.
  if (!codec || !stream || !image_) {
    return false;
  }
  if (!opj_decode(codec, stream, image_)) {
    report_("JPX: image data could not be decoded");
    return false;
  }
  if (!opj_end_decompress(codec, stream)) {
    // The samples are all there; only what follows them is damaged.
    report_("JPX: damaged data after the image");
  }
  return true;
}

}  // namespace qv
