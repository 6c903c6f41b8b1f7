#pragma once

// Reads the whole encoded input of an image filter into memory, up to
// kMaxEncodedImageBytes: the decoders work on one block of bytes, which lets a JPEG decoder
// look at markers ahead and keeps byte access out of virtual calls.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pdf/codecs/CodecLimits.h"
#include "pdf/core/CPDFStream.h"

namespace qv {

// At most `maxBytes` bytes are read (the decoders pass kMaxEncodedImageBytes, a test a bound
// it can reach); input past them is reported and left unread.
std::vector<uint8_t> readEncodedImage(CPDFStream* input, size_t maxBytes = kMaxEncodedImageBytes);

}  // namespace qv
