#pragma once

// Bounds that keep the image decoders safe on hostile data. Each lies far above anything a
// real document needs, so no well-formed image decodes differently because of it.

#include <cstddef>
#include <cstdint>

namespace qv {

// Most bytes one decoded image may deliver (width x height x components for JPEG, the packed
// rows for fax). The same bound as every other filter's decoded output: a tiny file can
// declare a 65535 x 65535 frame, and the decoders refuse such a frame before allocating.
inline constexpr uint64_t kMaxDecodedImageBytes = uint64_t{1} << 30;

// Most encoded bytes an image decoder reads into memory from the stream below it. Encoded
// image data of real pages is a few megabytes; the bound matches the decoded one because
// the input may itself come out of a Flate stream.
inline constexpr size_t kMaxEncodedImageBytes = size_t{1} << 30;

// Most scans of one JPEG image. A progressive image has about ten; each scan visits every
// block of its components, so a hostile file of many tiny scans over a large frame could
// otherwise keep the decoder busy for minutes. Scans past the bound are ignored.
inline constexpr int kMaxJpegScans = 1000;

// Most samples (width x height x components, at full resolution) of one JPEG 2000 image.
// OpenJPEG keeps every decoded sample as a 32-bit integer, so this caps its planes at 512 MB;
// the header is read and checked before anything is decoded. A 600 dpi colour scan of an A4
// page has about 105 million samples.
inline constexpr uint64_t kMaxJpxSamples = uint64_t{1} << 27;

// Widest fax row. Change positions of a row fit in 16 bits in the classic fax decoders and
// real fax and scanner images stay below 10,000 pixels per row.
inline constexpr int kMaxFaxColumns = 32767;

// Longest run one sequence of fax make-up codes may add up to before it is cut: far above any
// real row, and it keeps the sum of a hostile string of make-up codes from overflowing.
inline constexpr int kMaxRunLength = 1 << 20;

}  // namespace qv
