#include "pdf/codecs/JpegIdct.h"

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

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

inline int32_t clamp16(int32_t v) {
  return std::clamp(v, int32_t{-32768}, int32_t{32767});
}

inline uint8_t toSample(int32_t v) {
  return static_cast<uint8_t>(std::clamp(v + 128, int32_t{0}, int32_t{255}));
}

// The unnormalised 8-point transform: x[n] = sum of C(k) X[k] cos((2n + 1) k pi / 16) with
// C(0) = 1 / sqrt 2, times 2^13.
struct Idct8 {
  int32_t x[8];

  Idct8(int32_t X0, int32_t X1, int32_t X2, int32_t X3, int32_t X4, int32_t X5, int32_t X6,
        int32_t X7) {
    int32_t e0 = (X0 + X4) * kC4;
    int32_t e1 = (X0 - X4) * kC4;
    int32_t t2 = X2 * kC2 + X6 * kC6;
    int32_t t3 = X2 * kC6 - X6 * kC2;
    int32_t E0 = e0 + t2;
    int32_t E3 = e0 - t2;
    int32_t E1 = e1 + t3;
    int32_t E2 = e1 - t3;
    int32_t O0 = X1 * kC1 + X3 * kC3 + X5 * kC5 + X7 * kC7;
    int32_t O1 = X1 * kC3 - X3 * kC7 - X5 * kC1 - X7 * kC5;
    int32_t O2 = X1 * kC5 - X3 * kC1 + X5 * kC7 + X7 * kC3;
    int32_t O3 = X1 * kC7 - X3 * kC5 + X5 * kC3 - X7 * kC1;
    x[0] = E0 + O0;
    x[7] = E0 - O0;
    x[1] = E1 + O1;
    x[6] = E1 - O1;
    x[2] = E2 + O2;
    x[5] = E2 - O2;
    x[3] = E3 + O3;
    x[4] = E3 - O3;
  }
};

}  // namespace

void jpegIdct(const int16_t in[64], uint8_t* out, size_t stride) {
  int32_t ws[64];
  for (int col = 0; col < 8; ++col) {
    const int16_t* c = in + col;
    if ((c[8] | c[16] | c[24] | c[32] | c[40] | c[48] | c[56]) == 0) {
      int32_t dc = clamp16((c[0] * kC4 + (1 << (kPass1Shift - 1))) >> kPass1Shift);
      for (int row = 0; row < 8; ++row) {
        ws[row * 8 + col] = dc;
      }
      continue;
    }
    Idct8 t(c[0], c[8], c[16], c[24], c[32], c[40], c[48], c[56]);
    for (int row = 0; row < 8; ++row) {
      ws[row * 8 + col] = clamp16((t.x[row] + (1 << (kPass1Shift - 1))) >> kPass1Shift);
    }
  }
  constexpr int32_t kRound = 1 << (kPass2Shift - 1);
  for (int row = 0; row < 8; ++row) {
    const int32_t* r = ws + row * 8;
    uint8_t* o = out + row * stride;
    if ((r[1] | r[2] | r[3] | r[4] | r[5] | r[6] | r[7]) == 0) {
      std::memset(o, toSample((r[0] * kC4 + kRound) >> kPass2Shift), 8);
      continue;
    }
    Idct8 t(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
    for (int i = 0; i < 8; ++i) {
      o[i] = toSample((t.x[i] + kRound) >> kPass2Shift);
    }
  }
}

}  // namespace qv
