#include "pdf/codecs/JpegIdct.h"

#include <cstring>

// The vector helpers below are internal to this file, so the ABI note GCC gives for
// vector arguments without AVX does not concern any caller.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace qv {

namespace {

// Eight lanes of 32-bit values: one pass transforms eight columns (or rows) at once, which
// the compiler maps to SIMD registers where the target has them.
typedef int32_t Lanes __attribute__((vector_size(32)));
typedef int16_t ShortLanes __attribute__((vector_size(16)));

// cos(k * pi / 16) scaled by 2^13.
constexpr int32_t kC1 = 8035;
constexpr int32_t kC2 = 7568;
constexpr int32_t kC3 = 6811;
constexpr int32_t kC4 = 5793;
constexpr int32_t kC5 = 4551;
constexpr int32_t kC6 = 3135;
constexpr int32_t kC7 = 1598;

// After the column pass values carry 3 extra bits (2 kept fraction bits and the factor 2
// of the unnormalised transform); after the row pass 17 (13 + 3 + 1).
constexpr int kPass1Shift = 11;
constexpr int kPass2Shift = 17;

inline Lanes clampLanes(Lanes v, int32_t lo, int32_t hi) {
  v = v < lo ? lo : v;
  return v > hi ? hi : v;
}

// The unnormalised 8-point transform on every lane: y[n] = sum over k of C(k) x[k]
// cos((2n + 1) k pi / 16) with C(0) = 1 / sqrt 2, times 2^13. Even and odd halves.
inline void transform(const Lanes x[8], Lanes y[8]) {
  Lanes e0 = (x[0] + x[4]) * kC4;
  Lanes e1 = (x[0] - x[4]) * kC4;
  Lanes t2 = x[2] * kC2 + x[6] * kC6;
  Lanes t3 = x[2] * kC6 - x[6] * kC2;
  Lanes E0 = e0 + t2;
  Lanes E3 = e0 - t2;
  Lanes E1 = e1 + t3;
  Lanes E2 = e1 - t3;
  Lanes O0 = x[1] * kC1 + x[3] * kC3 + x[5] * kC5 + x[7] * kC7;
  Lanes O1 = x[1] * kC3 - x[3] * kC7 - x[5] * kC1 - x[7] * kC5;
  Lanes O2 = x[1] * kC5 - x[3] * kC1 + x[5] * kC7 + x[7] * kC3;
  Lanes O3 = x[1] * kC7 - x[3] * kC5 + x[5] * kC3 - x[7] * kC1;
  y[0] = E0 + O0;
  y[7] = E0 - O0;
  y[1] = E1 + O1;
  y[6] = E1 - O1;
  y[2] = E2 + O2;
  y[5] = E2 - O2;
  y[3] = E3 + O3;
  y[4] = E3 - O3;
}

inline uint8_t dcSample(int16_t dc) {
  int32_t v = (dc * kC4 + (1 << (kPass1Shift - 1))) >> kPass1Shift;
  v = v < -32768 ? -32768 : (v > 32767 ? 32767 : v);
  v = ((v * kC4 + (1 << (kPass2Shift - 1))) >> kPass2Shift) + 128;
  return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace

// With GCC the function is also built for AVX2, picked at load time where the processor has
// it: eight 32-bit lanes are then one register, multiplied in one instruction.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void jpegIdct(const int16_t in[64], uint8_t* out, size_t stride) {
  // Blocks of smooth areas carry only their DC coefficient: one level for all 64 samples,
  // computed as the full transform would.
  int16_t ac = static_cast<int16_t>(in[1] | in[2] | in[3] | in[4] | in[5] | in[6] | in[7]);
  for (int i = 8; i < 64; ++i) {
    ac = static_cast<int16_t>(ac | in[i]);
  }
  if (ac == 0) {
    uint8_t v = dcSample(in[0]);
    for (int row = 0; row < 8; ++row) {
      std::memset(out + row * stride, v, 8);
    }
    return;
  }
  // Columns: lane l is column l, x[k] the coefficients of row k.
  Lanes x[8];
  Lanes y[8];
  for (int k = 0; k < 8; ++k) {
    ShortLanes s;
    std::memcpy(&s, in + k * 8, sizeof s);
    x[k] = __builtin_convertvector(s, Lanes);
  }
  transform(x, y);
  // Rows: transposed, so that lane l is row l and x[k] holds column k.
  for (int n = 0; n < 8; ++n) {
    Lanes v = clampLanes((y[n] + (1 << (kPass1Shift - 1))) >> kPass1Shift, -32768, 32767);
    for (int l = 0; l < 8; ++l) {
      x[l][n] = v[l];
    }
  }
  transform(x, y);
  for (int n = 0; n < 8; ++n) {
    Lanes v = clampLanes(((y[n] + (1 << (kPass2Shift - 1))) >> kPass2Shift) + 128, 0, 255);
    for (int l = 0; l < 8; ++l) {
      out[l * stride + n] = static_cast<uint8_t>(v[l]);
    }
  }
}

}  // namespace qv
