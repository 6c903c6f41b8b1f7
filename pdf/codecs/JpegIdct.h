#pragma once

// The inverse DCT of one 8 x 8 block in integer arithmetic: the separable even/odd
// decomposition of the 8-point transform (columns, then rows) with cosines in 13-bit fixed
// point and two extra fraction bits kept between the passes. Samples come out within one
// level of the exact (floating-point) transform, rounded to nearest, level-shifted by 128
// and clamped to 0..255.
//
// Inputs are the dequantized coefficients in natural (row-major) order. Hostile data can
// hold any 16-bit value; the passes clamp their intermediate values to 16 bits, which no
// real image reaches, so the 32-bit sums cannot overflow.

#include <cstddef>
#include <cstdint>

namespace qv {

// Writes the 8 x 8 samples of the block to out, rows `stride` bytes apart.
void jpegIdct(const int16_t coefficients[64], uint8_t* out, size_t stride);

}  // namespace qv
