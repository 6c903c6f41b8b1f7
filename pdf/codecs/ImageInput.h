#pragma once

// Reads the whole encoded input of an image filter into memory, up to
// kMaxEncodedImageBytes: the decoders work on one block of bytes, which lets a JPEG decoder
// look at markers ahead and keeps byte access out of virtual calls.

#include <cstdint>
#include <vector>

#include "pdf/core/CPDFStream.h"

namespace qv {

std::vector<uint8_t> readEncodedImage(CPDFStream* input);

}  // namespace qv
