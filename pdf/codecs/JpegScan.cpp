// The entropy-coded data of a JPEG scan: Huffman decoding of sequential blocks and of the
// four kinds of progressive scan (T.81, Annex G), restart intervals, and the two ways the
// decoded blocks are used: straight into the sample rows of the current MCU row
// (sequential images) or into the coefficient store (everything else).

#include <cstring>

#include "pdf/codecs/JpegDecoder.h"
#include "pdf/codecs/JpegIdct.h"

namespace qv {

namespace {

constexpr uint8_t kNatural[64 + 16] = {
    0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20,
    13, 6, 7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59,
    52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
    // Positions past 63 that a damaged run can reach land on a scratch slot.
    63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

// The value of an s-bit amplitude (T.81, F.2.2.1: EXTEND).
inline int extend(uint32_t v, int s) {
  return v < (1u << (s - 1)) ? static_cast<int>(v) - (1 << s) + 1 : static_cast<int>(v);
}

inline int16_t dequantize(int value, uint16_t q) {
  int32_t v = value * static_cast<int32_t>(q);
  return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

inline int receiveExtend(JpegBitReader& bits, int s) {
  return s == 0 ? 0 : extend(bits.bits(s), s);
}

}  // namespace

void JpegDecoder::startScan() {
  bits_.start(pos_);
  for (Component& c : comps_) {
    c.dcPredictor = 0;
  }
  for (int i = 0; i < scan_.count; ++i) {
    latchQuant(comps_[static_cast<size_t>(scan_.comps[i])]);
  }
  eobRun_ = 0;
  restartsLeft_ = restartInterval_;
  nextRestart_ = 0;
}

void JpegDecoder::latchQuant(Component& c) {
  // A component keeps the table in force at its first scan (T.81, B.2.4.1: a table may be
  // redefined once the scans that use it are done).
  if (c.quantLatched) {
    return;
  }
  if (!quantDefined_[c.quantTable]) {
    report_("Bad DCT quantization table");
  }
  std::memcpy(c.quant, quant_[c.quantTable], sizeof c.quant);
  c.quantLatched = true;
}

bool JpegDecoder::restartIfDue() {
  if (restartInterval_ == 0) {
    return true;
  }
  if (restartsLeft_ == 0) {
    pos_ = bits_.position();
    int marker = readMarker();
    if (marker != 0xD0 + nextRestart_) {
      report_("Bad DCT data: incorrect restart marker");
      return false;
    }
    nextRestart_ = (nextRestart_ + 1) & 7;
    bits_.start(pos_);
    for (Component& c : comps_) {
      c.dcPredictor = 0;
    }
    eobRun_ = 0;
    restartsLeft_ = restartInterval_;
  }
  --restartsLeft_;
  return true;
}

// The quantized coefficients of a sequential block, or with `quant` their dequantized
// values (clamped to 16 bits, which only damaged data reaches).
bool JpegDecoder::decodeBaselineBlock(Component& c, int16_t* block, const uint16_t* quant) {
  // A code and the amplitude bits after it are taken from one 32-bit look: a code has at
  // most 16 bits and an amplitude at most 15.
  int length = 0;
  uint32_t look = bits_.peek(32);
  int s = dc_[c.dcTable].lookup(look >> 16, &length);
  if (s < 0 || s > 15) {
    report_("Bad Huffman code in DCT stream");
    return false;
  }
  int diff = s == 0 ? 0 : extend((look << length) >> (32 - s), s);
  bits_.skip(length + s);
  // The predictor wraps at 16 bits, as a coefficient does; only damaged data gets there.
  c.dcPredictor = static_cast<int16_t>(c.dcPredictor + diff);
  block[0] = static_cast<int16_t>(c.dcPredictor);
  if (quant) {
    block[0] = dequantize(block[0], quant[0]);
  }
  const JpegHuffmanTable& ac = ac_[c.acTable];
  for (int k = 1; k < 64;) {
    look = bits_.peek(32);
    int rs = ac.lookup(look >> 16, &length);
    if (rs < 0) {
      report_("Bad Huffman code in DCT stream");
      return false;
    }
    int run = rs >> 4;
    s = rs & 15;
    if (s == 0) {
      bits_.skip(length);
      if (run != 15) {
        break;
      }
      k += 16;
      continue;
    }
    int value = extend((look << length) >> (32 - s), s);
    bits_.skip(length + s);
    k += run;
    if (k > 63) {
      break;  // a run past the end of the block: damaged data, nothing stored
    }
    int index = kNatural[k];
    block[index] = quant ? dequantize(value, quant[index]) : static_cast<int16_t>(value);
    ++k;
  }
  return true;
}

bool JpegDecoder::decodeDcFirst(Component& c, int16_t* block) {
  int s = dc_[c.dcTable].decode(bits_);
  if (s < 0 || s > 15) {
    report_("Bad Huffman code in DCT stream");
    return false;
  }
  c.dcPredictor = static_cast<int16_t>(c.dcPredictor + receiveExtend(bits_, s));
  block[0] = static_cast<int16_t>(static_cast<uint32_t>(c.dcPredictor) << scan_.al);
  return true;
}

bool JpegDecoder::decodeDcRefine(int16_t* block) {
  if (bits_.bit()) {
    block[0] = static_cast<int16_t>(block[0] | (1 << scan_.al));
  }
  return true;
}

bool JpegDecoder::decodeAcFirst(Component& c, int16_t* block) {
  if (eobRun_ > 0) {
    --eobRun_;
    return true;
  }
  const JpegHuffmanTable& ac = ac_[c.acTable];
  for (int k = scan_.ss; k <= scan_.se;) {
    int rs = ac.decode(bits_);
    if (rs < 0) {
      report_("Bad Huffman code in DCT stream");
      return false;
    }
    int run = rs >> 4;
    int s = rs & 15;
    if (s == 0) {
      if (run < 15) {
        eobRun_ = (1 << run) - 1;
        if (run > 0) {
          eobRun_ += static_cast<int>(bits_.bits(run));
        }
        break;
      }
      k += 16;
      continue;
    }
    k += run;
    int value = receiveExtend(bits_, s);
    if (k > scan_.se) {
      break;
    }
    block[kNatural[k]] = static_cast<int16_t>(static_cast<uint32_t>(value) << scan_.al);
    ++k;
  }
  return true;
}

bool JpegDecoder::decodeAcRefine(Component& c, int16_t* block) {
  const int p1 = 1 << scan_.al;
  const int m1 = -p1;
  // A coefficient that already has history gets one correction bit.
  auto refine = [&](int16_t& coef) {
    if (bits_.bit() && (coef & p1) == 0) {
      coef = static_cast<int16_t>(coef + (coef >= 0 ? p1 : m1));
    }
  };
  int k = scan_.ss;
  if (eobRun_ == 0) {
    const JpegHuffmanTable& ac = ac_[c.acTable];
    for (; k <= scan_.se; ++k) {
      int rs = ac.decode(bits_);
      if (rs < 0) {
        report_("Bad Huffman code in DCT stream");
        return false;
      }
      int run = rs >> 4;
      int s = rs & 15;
      int value = 0;
      if (s != 0) {
        // A newly significant coefficient is always +-1 at this bit position.
        value = bits_.bit() ? p1 : m1;
      } else if (run != 15) {
        eobRun_ = 1 << run;
        if (run > 0) {
          eobRun_ += static_cast<int>(bits_.bits(run));
        }
        break;
      }
      // Skip `run` coefficients without history, refining those with history on the way.
      for (; k <= scan_.se; ++k) {
        int16_t& coef = block[kNatural[k]];
        if (coef != 0) {
          refine(coef);
        } else {
          if (run == 0) {
            break;
          }
          --run;
        }
      }
      if (value != 0 && k <= scan_.se) {
        block[kNatural[k]] = static_cast<int16_t>(value);
      }
    }
  }
  if (eobRun_ > 0) {
    for (; k <= scan_.se; ++k) {
      int16_t& coef = block[kNatural[k]];
      if (coef != 0) {
        refine(coef);
      }
    }
    --eobRun_;
  }
  return true;
}

bool JpegDecoder::decodeBlock(Component& c, int16_t* block) {
  if (!progressive_) {
    return decodeBaselineBlock(c, block, nullptr);
  }
  if (scan_.ss == 0) {
    return scan_.ah == 0 ? decodeDcFirst(c, block) : decodeDcRefine(block);
  }
  return scan_.ah == 0 ? decodeAcFirst(c, block) : decodeAcRefine(c, block);
}

int16_t* JpegDecoder::blockAt(Component& c, int bx, int by) {
  size_t index = static_cast<size_t>(by) * static_cast<size_t>(c.blocksAcross) + bx;
  return c.coefficients.get() + index * 64;
}

bool JpegDecoder::decodeScanIntoCoefficients() {
  if (scan_.count == 1) {
    // A scan of one component codes its blocks one by one, row by row, without the
    // padding blocks an interleaved MCU would carry (T.81, A.2.2).
    Component& c = comps_[static_cast<size_t>(scan_.comps[0])];
    for (int by = 0; by < c.scanHeight; ++by) {
      for (int bx = 0; bx < c.scanWidth; ++bx) {
        if (!restartIfDue() || !decodeBlock(c, blockAt(c, bx, by))) {
          return false;
        }
        if (bits_.overrun()) {
          report_("Bad DCT data: unexpected end of the scan data");
          return false;
        }
      }
    }
  } else {
    for (int my = 0; my < mcusDown_; ++my) {
      for (int mx = 0; mx < mcusAcross_; ++mx) {
        if (!restartIfDue()) {
          return false;
        }
        for (int i = 0; i < scan_.count; ++i) {
          Component& c = comps_[static_cast<size_t>(scan_.comps[i])];
          for (int y = 0; y < c.v; ++y) {
            for (int x = 0; x < c.h; ++x) {
              if (!decodeBlock(c, blockAt(c, mx * c.h + x, my * c.v + y))) {
                return false;
              }
            }
          }
        }
        if (bits_.overrun()) {
          report_("Bad DCT data: unexpected end of the scan data");
          return false;
        }
      }
    }
  }
  pos_ = bits_.position();
  return true;
}

void JpegDecoder::blockToSamples(Component& c, const int16_t* block, int bx, int by) {
  int16_t dequantized[64];
  for (int i = 0; i < 64; ++i) {
    dequantized[i] = dequantize(block[i], c.quant[i]);
  }
  writeSamples(c, dequantized, bx, by);
}

void JpegDecoder::writeSamples(Component& c, const int16_t* dequantized, int bx, int by) {
  size_t stride = static_cast<size_t>(c.blocksAcross) * 8;
  jpegIdct(dequantized, c.rows.data() + static_cast<size_t>(by) * 8 * stride + bx * 8, stride);
}

bool JpegDecoder::decodeMcuRow(int mcuY) {
  (void)mcuY;
  int16_t block[64];
  for (int mx = 0; mx < mcusAcross_; ++mx) {
    if (!restartIfDue()) {
      return false;
    }
    for (int i = 0; i < scan_.count; ++i) {
      Component& c = comps_[static_cast<size_t>(scan_.comps[i])];
      for (int y = 0; y < c.v; ++y) {
        for (int x = 0; x < c.h; ++x) {
          std::memset(block, 0, sizeof block);
          if (!decodeBaselineBlock(c, block, c.quant)) {
            return false;
          }
          writeSamples(c, block, mx * c.h + x, y);
        }
      }
    }
    if (bits_.overrun()) {
      report_("Bad DCT data: unexpected end of the scan data");
      return false;
    }
  }
  return true;
}

}  // namespace qv
