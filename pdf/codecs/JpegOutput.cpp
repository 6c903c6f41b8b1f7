// The samples of a JPEG image, one MCU row at a time: blocks to sample rows (decoded now
// for a sequential image, taken from the coefficient store otherwise), replication of
// subsampled components, and the colour transform.

#include <algorithm>
#include <cstring>

#include "pdf/codecs/JpegDecoder.h"

namespace qv {

namespace {

inline uint8_t clampSample(int32_t v) {
  return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// One row of a component's samples stretched to the image width by repeating each
// sample `factor` times.
void replicate(const uint8_t* in, uint8_t* out, int width, int factor) {
  switch (factor) {
    case 2:
      for (int x = 0; x < width; x += 2) {
        out[x] = out[x + 1] = in[x >> 1];
      }
      break;
    default:
      for (int x = 0; x < width; ++x) {
        out[x] = in[x / factor];
      }
      break;
  }
}

}  // namespace

const uint8_t* JpegDecoder::nextRow() {
  if (failed_ || row_ >= height_) {
    return nullptr;
  }
  if (rowInMcu_ >= mcuRowsReady_) {
    if (!produceMcuRow()) {
      failed_ = true;
      return nullptr;
    }
  }
  const uint8_t* row = out_.data() + static_cast<size_t>(rowInMcu_) * rowBytes();
  ++rowInMcu_;
  ++row_;
  if (row_ == height_ && !buffered_) {
    // The trailer: what was delivered stands either way.
    pos_ = bits_.position();
    if (readMarker() != 0xD9) {
      report_("Bad DCT trailer");
    }
  }
  return row;
}

bool JpegDecoder::produceMcuRow() {
  if (mcuRow_ >= mcusDown_) {
    return false;
  }
  if (buffered_) {
    for (Component& c : comps_) {
      for (int y = 0; y < c.v; ++y) {
        for (int bx = 0; bx < c.blocksAcross; ++bx) {
          blockToSamples(c, blockAt(c, bx, mcuRow_ * c.v + y), bx, y);
        }
      }
    }
  } else if (!decodeMcuRow(mcuRow_)) {
    return false;
  }
  int rows = std::min(8 * maxV_, height_ - mcuRow_ * 8 * maxV_);
  for (int y = 0; y < rows; ++y) {
    convertRow(y, out_.data() + static_cast<size_t>(y) * rowBytes());
  }
  ++mcuRow_;
  rowInMcu_ = 0;
  mcuRowsReady_ = rows;
  return true;
}

void JpegDecoder::convertRow(int y, uint8_t* out) {
  const uint8_t* src[4] = {};
  int hf[4] = {};
  size_t n = comps_.size();
  for (size_t i = 0; i < n; ++i) {
    Component& c = comps_[i];
    hf[i] = maxH_ / c.h;
    src[i] = c.rows.data() + static_cast<size_t>(y / (maxV_ / c.v)) * c.blocksAcross * 8;
  }
  if (n == 3 && colorTransform_ != 0 && hf[0] == 1 && hf[1] == 2 && hf[2] == 2) {
    convertPairs(src[0], src[1], src[2], out);  // 4:2:0 and 4:2:2, the common case
    return;
  }
  const uint8_t* planes[4] = {};
  for (size_t i = 0; i < n; ++i) {
    if (hf[i] == 1) {
      planes[i] = src[i];
    } else {
      replicate(src[i], comps_[i].wide.data(), width_, hf[i]);
      planes[i] = comps_[i].wide.data();
    }
  }
  const int w = width_;
  if (n == 1) {
    std::memcpy(out, planes[0], static_cast<size_t>(w));
    return;
  }
  if (colorTransform_ != 0 && n >= 3) {
    const uint8_t* Y = planes[0];
    const uint8_t* Cb = planes[1];
    const uint8_t* Cr = planes[2];
    if (n == 3) {
      for (int x = 0; x < w; ++x, out += 3) {
        int32_t y0 = Y[x];
        out[0] = clampSample(y0 + crR_[Cr[x]]);
        out[1] = clampSample(y0 + ((cbG_[Cb[x]] + crG_[Cr[x]]) >> 16));
        out[2] = clampSample(y0 + cbB_[Cb[x]]);
      }
    } else {
      const uint8_t* K = planes[3];
      for (int x = 0; x < w; ++x, out += 4) {
        int32_t y0 = Y[x];
        out[0] = static_cast<uint8_t>(255 - clampSample(y0 + crR_[Cr[x]]));
        out[1] = static_cast<uint8_t>(255 - clampSample(y0 + ((cbG_[Cb[x]] + crG_[Cr[x]]) >> 16)));
        out[2] = static_cast<uint8_t>(255 - clampSample(y0 + cbB_[Cb[x]]));
        out[3] = K[x];
      }
    }
    return;
  }
  for (int x = 0; x < w; ++x) {
    for (size_t i = 0; i < n; ++i) {
      *out++ = planes[i][x];
    }
  }
}

// YCbCr to RGB where two neighbouring pixels share their chroma: the chroma terms are
// computed once per pair.
void JpegDecoder::convertPairs(const uint8_t* Y, const uint8_t* Cb, const uint8_t* Cr,
                               uint8_t* out) {
  const int w = width_;
  for (int x = 0; x < w; x += 2) {
    int cb = Cb[x >> 1];
    int cr = Cr[x >> 1];
    int32_t r = crR_[cr];
    int32_t g = (cbG_[cb] + crG_[cr]) >> 16;
    int32_t b = cbB_[cb];
    int32_t y0 = Y[x];
    out[0] = clampSample(y0 + r);
    out[1] = clampSample(y0 + g);
    out[2] = clampSample(y0 + b);
    if (x + 1 < w) {
      int32_t y1 = Y[x + 1];
      out[3] = clampSample(y1 + r);
      out[4] = clampSample(y1 + g);
      out[5] = clampSample(y1 + b);
    }
    out += 6;
  }
}

}  // namespace qv
