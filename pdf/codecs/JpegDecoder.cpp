/*
 * Reads JPEG marker segments up to the first scan and prepares the frame for decoding. start()
 * loops over markers. Each segment reader checks the segment's length word against the data and
 * moves pos_, the cursor shared with readMarker and readWord, past the segment. At SOS, setUpFrame
 * derives the MCU grid and row buffers. It then either readies the first scan for row-by-row
 * output, or allocates whole-image coefficient stores and decodes every scan, taking table
 * segments between scans through readToNextScan. Huffman and quantization tables each have four
 * slots, and a later segment overwrites a slot.
 */
#include "pdf/codecs/JpegDecoder.h"

#include <algorithm>
#include <cstring>

#include "pdf/codecs/CodecLimits.h"

namespace qv {

namespace {

// Zig-zag position to natural (row-major) index.
constexpr uint8_t kNatural[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                  35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                  58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

constexpr int kSOF0 = 0xC0, kSOF1 = 0xC1, kSOF2 = 0xC2, kDHT = 0xC4, kSOI = 0xD8, kEOI = 0xD9,
              kSOS = 0xDA, kDQT = 0xDB, kDRI = 0xDD, kAPP0 = 0xE0, kAPP14 = 0xEE;

}  // namespace

JpegDecoder::JpegDecoder(std::span<const uint8_t> data) : data_(data), bits_(data) {
  // YCbCr to RGB in 16.16 fixed point, rounding to nearest.
  for (int i = 0; i < 256; ++i) {
    int x = i - 128;
    // crR and cbB are rounded and shifted here. crG and cbG stay unshifted so the two green terms
    // can be summed and shifted once, with the 0x8000 rounding carried only in cbG. For i = 128, x
    // = 0: crR, cbB and crG are 0, and cbG is 0x8000.
    crR_[i] = (91881 * x + 0x8000) >> 16;
    cbB_[i] = (116130 * x + 0x8000) >> 16;
    crG_[i] = -46802 * x;
    cbG_[i] = -22553 * x + 0x8000;
  }
}

JpegDecoder::~JpegDecoder() = default;

// Skips to the next 0xFF and past any fill bytes, then returns the code after them. A code of 0 is
// a stuffed byte, not a marker, so the search goes on. For FF FF D8 it returns 0xD8; at the end of
// the data it returns -1.
int JpegDecoder::readMarker() {
  for (;;) {
    while (pos_ < data_.size() && data_[pos_] != 0xFF) {
      ++pos_;
    }
    while (pos_ < data_.size() && data_[pos_] == 0xFF) {
      ++pos_;
    }
    if (pos_ >= data_.size()) {
      return -1;
    }
    int code = data_[pos_++];
    if (code != 0) {
      return code;
    }
  }
}

int JpegDecoder::readWord() {
  // On short data the cursor moves to the end, so every later read fails too.
  if (pos_ + 2 > data_.size()) {
    pos_ = data_.size();
    return -1;
  }
  int v = (data_[pos_] << 8) | data_[pos_ + 1];
  pos_ += 2;
  return v;
}

// SOI is accepted anywhere, and tables may come before or after the frame header. EOI or the end
// of the data before SOS is an error.
bool JpegDecoder::start() {
  for (;;) {
    int marker = readMarker();
    bool ok = true;
    switch (marker) {
      case -1:
      case kEOI:
        report_("Bad DCT header");
        return false;
      case kSOI:
        break;
      case kSOF0:
      case kSOF1:
      case kSOF2:
        ok = readFrame(marker);
        break;
      case kDHT:
        ok = readHuffmanTables();
        break;
      case kDQT:
        ok = readQuantTables();
        break;
      case kDRI:
        ok = readRestartInterval();
        break;
      case kSOS:
        if (!frameSeen_) {
          report_("Bad DCT header");
          return false;
        }
        if (!readScanHeader()) {
          return false;
        }
        return setUpFrame();
      default:
        if (marker >= kAPP0) {
          ok = readApp(marker);
        } else {
          // Lossless, hierarchical and arithmetic-coded frames, and stray markers.
          report_("Unknown DCT marker <%02x>", marker);
          return false;
        }
    }
    if (!ok) {
      return false;
    }
  }
}

bool JpegDecoder::readFrame(int marker) {
  int length = readWord();
  // The length word counts itself, so the body is length - 2 bytes. 8 is the smallest length: the
  // length word plus precision, height, width and component count. A second frame header is
  // rejected.
  if (frameSeen_ || length < 8 || pos_ + static_cast<size_t>(length) - 2 > data_.size()) {
    report_("Bad DCT header");
    return false;
  }
  int precision = data_[pos_];
  if (precision != 8) {
    report_("Bad DCT precision %d", precision);
    return false;
  }
  height_ = (data_[pos_ + 1] << 8) | data_[pos_ + 2];
  width_ = (data_[pos_ + 3] << 8) | data_[pos_ + 4];
  int count = data_[pos_ + 5];
  // Each component adds 3 bytes, so 3 components need a length of exactly 17.
  if (count < 1 || count > 4 || length != 8 + 3 * count || width_ == 0 || height_ == 0) {
    // A height of 0 would come later in a DNL segment, which PDF producers never write.
    report_("Bad DCT header");
    return false;
  }
  comps_.resize(static_cast<size_t>(count));
  const uint8_t* p = data_.data() + pos_ + 6;
  for (int i = 0; i < count; ++i, p += 3) {
    Component& c = comps_[static_cast<size_t>(i)];
    c.id = p[0];
    c.h = p[1] >> 4;
    c.v = p[1] & 15;
    c.quantTable = p[2];
    if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.quantTable > 3) {
      report_("Bad DCT header");
      return false;
    }
  }
  pos_ += static_cast<size_t>(length) - 2;
  progressive_ = marker == kSOF2;
  frameSeen_ = true;
  return true;
}

bool JpegDecoder::readHuffmanTables() {
  int length = readWord();
  if (length < 2 || pos_ + static_cast<size_t>(length) - 2 > data_.size()) {
    report_("Bad DCT Huffman table");
    return false;
  }
  size_t end = pos_ + static_cast<size_t>(length) - 2;
  // One DHT segment may hold several tables, each an info byte, 16 counts and then the symbols.
  while (pos_ < end) {
    int info = data_[pos_];
    int index = info & 15;
    if (index > 3 || (info >> 4) > 1 || pos_ + 17 > end) {
      report_("Bad DCT Huffman table");
      return false;
    }
    const uint8_t* counts = data_.data() + pos_ + 1;
    int total = 0;
    for (int i = 0; i < 16; ++i) {
      total += counts[i];
    }
    pos_ += 17;
    JpegHuffmanTable& table = (info >> 4) ? ac_[index] : dc_[index];
    // The counts may total up to 4080. The segment bound is checked before build reads the
    // symbols, and build rejects more than 256.
    if (pos_ + static_cast<size_t>(total) > end ||
        !table.build(counts, data_.data() + pos_, total)) {
      report_("Bad DCT Huffman table");
      return false;
    }
    pos_ += static_cast<size_t>(total);
  }
  return true;
}

bool JpegDecoder::readQuantTables() {
  int length = readWord();
  if (length < 2 || pos_ + static_cast<size_t>(length) - 2 > data_.size()) {
    report_("Bad DCT quantization table");
    return false;
  }
  size_t end = pos_ + static_cast<size_t>(length) - 2;
  while (pos_ < end) {
    int info = data_[pos_++];
    int index = info & 15;
    int wide = info >> 4;  // 1: 16-bit values
    size_t size = wide ? 128 : 64;
    if (index > 3 || wide > 1 || pos_ + size > end) {
      report_("Bad DCT quantization table");
      return false;
    }
    for (int k = 0; k < 64; ++k) {
      uint16_t q = wide
                       ? static_cast<uint16_t>((data_[pos_ + 2 * k] << 8) | data_[pos_ + 2 * k + 1])
                       : data_[pos_ + k];
      // The segment lists values in zig-zag order; quant_ holds them in natural order.
      quant_[index][kNatural[k]] = q;
    }
    quantDefined_[index] = true;
    pos_ += size;
  }
  return true;
}

bool JpegDecoder::readRestartInterval() {
  int length = readWord();
  // A DRI segment is exactly the length word plus the interval word.
  if (length != 4) {
    report_("Bad DCT restart interval");
    return false;
  }
  restartInterval_ = readWord();
  if (restartInterval_ < 0) {
    report_("Bad DCT restart interval");
    return false;
  }
  return true;
}

bool JpegDecoder::readApp(int marker) {
  int length = readWord();
  if (length < 2 || pos_ + static_cast<size_t>(length) - 2 > data_.size()) {
    report_("Bad DCT header");
    return false;
  }
  const uint8_t* p = data_.data() + pos_;
  // Reaching the transform byte p[11] needs 12 body bytes, that is, a length of at least 14. An
  // Adobe segment long enough for the name but too short for that byte is rejected. The JFIF
  // comparison includes the terminating zero. Other APP segments are skipped.
  if (marker == kAPP14 && length >= 14 && std::memcmp(p, "Adobe", 5) == 0) {
    adobe_ = true;
    adobeTransform_ = p[11];
  } else if (marker == kAPP14 && length >= 7 && std::memcmp(p, "Adobe", 5) == 0) {
    report_("Bad DCT Adobe APP14 marker");
    return false;
  } else if (marker == kAPP0 && length >= 7 && std::memcmp(p, "JFIF", 5) == 0) {
    jfif_ = true;
  }
  pos_ += static_cast<size_t>(length) - 2;
  return true;
}

bool JpegDecoder::readScanHeader() {
  int length = readWord();
  // The length is 2 for itself, 1 for the count, 2 per component and 3 for Ss, Se and Ah/Al,
  // giving 2 * count + 6.
  int count = pos_ < data_.size() ? data_[pos_] : 0;
  if (count < 1 || count > 4 || length != 2 * count + 6 ||
      pos_ + static_cast<size_t>(length) - 2 > data_.size()) {
    report_("Bad DCT scan info block");
    return false;
  }
  const uint8_t* p = data_.data() + pos_ + 1;
  scan_.count = count;
  for (int i = 0; i < count; ++i, p += 2) {
    int found = -1;
    // Components are found by identifier; when the frame repeats an identifier, the last match
    // wins.
    for (size_t j = 0; j < comps_.size(); ++j) {
      if (comps_[j].id == p[0]) {
        found = static_cast<int>(j);
      }
    }
    if (found < 0 || (p[1] >> 4) > 3 || (p[1] & 15) > 3) {
      report_("Bad DCT component ID in scan info block");
      return false;
    }
    for (int k = 0; k < i; ++k) {
      if (scan_.comps[k] == found) {
        report_("Bad DCT scan info block");
        return false;
      }
    }
    scan_.comps[i] = found;
    // Table selectors are stored on the component, so they stay in place for later scans.
    comps_[static_cast<size_t>(found)].dcTable = p[1] >> 4;
    comps_[static_cast<size_t>(found)].acTable = p[1] & 15;
  }
  scan_.ss = p[0];
  scan_.se = p[1];
  scan_.ah = p[2] >> 4;
  scan_.al = p[2] & 15;
  bool valid;
  if (progressive_) {
    // A DC scan may interleave components; an AC scan holds one component, within one band.
    valid = scan_.ss == 0 ? scan_.se == 0 : (scan_.ss <= scan_.se && scan_.se <= 63 && count == 1);
    valid = valid && scan_.al <= 13 && (scan_.ah == 0 || scan_.ah == scan_.al + 1);
  } else {
    // Sequential scans carry every coefficient; their selection bytes have no meaning.
    scan_.ss = 0;
    scan_.se = 63;
    scan_.ah = scan_.al = 0;
    valid = true;
  }
  if (!valid) {
    report_("Bad DCT scan info block");
    return false;
  }
  if (count > 1) {
    int blocks = 0;
    for (int i = 0; i < count; ++i) {
      const Component& c = comps_[static_cast<size_t>(scan_.comps[i])];
      blocks += c.h * c.v;
    }
    // For example, Y at 2x2 with Cb and Cr at 1x1 makes 6 blocks.
    if (blocks > 10) {  // T.81 bounds an MCU at 10 blocks
      report_("Bad DCT scan info block");
      return false;
    }
  }
  pos_ += static_cast<size_t>(length) - 2;
  return true;
}

bool JpegDecoder::setUpFrame() {
  if (comps_.size() == 1) {
    // A lone component is always coded block by block (T.81, A.2.2), whatever sampling
    // factors the frame gives it.
    comps_[0].h = comps_[0].v = 1;
  }
  maxH_ = maxV_ = 1;
  for (const Component& c : comps_) {
    maxH_ = std::max(maxH_, c.h);
    maxV_ = std::max(maxV_, c.v);
  }
  for (const Component& c : comps_) {
    // Each factor must divide the largest, so factors 3 and 2 in one frame are rejected, since 3 %
    // 2 is 1.
    if (maxH_ % c.h != 0 || maxV_ % c.v != 0) {
      report_("Bad DCT header: unsupported sampling factors");
      return false;
    }
  }
  uint64_t decoded = uint64_t(width_) * uint64_t(height_) * comps_.size();
  if (decoded > kMaxDecodedImageBytes) {
    report_("DCT image of %d x %d is too large", width_, height_);
    return false;
  }
  // An MCU covers 8 * maxH by 8 * maxV pixels, rounded up: width 100 with maxH 2 gives 7 MCUs
  // across.
  mcusAcross_ = (width_ + 8 * maxH_ - 1) / (8 * maxH_);
  mcusDown_ = (height_ + 8 * maxV_ - 1) / (8 * maxV_);
  for (Component& c : comps_) {
    // scanWidth and scanHeight count the blocks of the component's own extent, for scans of that
    // component alone. blocksAcross and blocksDown cover the padded MCU grid. For width 100, maxH
    // 2, h 2: w is 100, scanWidth 13 and blocksAcross 14.
    int w = (width_ * c.h + maxH_ - 1) / maxH_;
    int h = (height_ * c.v + maxV_ - 1) / maxV_;
    c.scanWidth = (w + 7) / 8;
    c.scanHeight = (h + 7) / 8;
    c.blocksAcross = mcusAcross_ * c.h;
    c.blocksDown = mcusDown_ * c.v;
    c.rows.assign(static_cast<size_t>(c.blocksAcross) * 8 * static_cast<size_t>(c.v) * 8, 0);
    c.wide.assign(static_cast<size_t>(mcusAcross_) * 8 * static_cast<size_t>(maxH_), 0);
  }
  // An Adobe transform byte is taken as given. Without one, 3 components default by identifiers or
  // JFIF, and 4 components keep 0. Fewer than 3 components never transform.
  if (adobe_) {
    colorTransform_ = adobeTransform_;
  } else if (comps_.size() == 3) {
    bool ids123 = comps_[0].id == 1 && comps_[1].id == 2 && comps_[2].id == 3;
    colorTransform_ = (ids123 || jfif_) ? 1 : 0;
  }
  if (comps_.size() < 3) {
    colorTransform_ = 0;
  }
  // out_ holds the 8 * maxV output rows of one MCU row.
  out_.assign(static_cast<size_t>(8 * maxV_) * rowBytes(), 0);

  // Coefficients are stored for the whole image when it is progressive or when the first scan
  // lacks some components.
  buffered_ = progressive_ || scan_.count != static_cast<int>(comps_.size());
  if (!buffered_) {
    startScan();
    return true;
  }
  for (Component& c : comps_) {
    size_t count = static_cast<size_t>(c.blocksAcross) * static_cast<size_t>(c.blocksDown) * 64;
    // calloc: the pages of a large coefficient store are only touched when decoded into.
    c.coefficients = {static_cast<int16_t*>(std::calloc(count, sizeof(int16_t))), std::free};
    if (!c.coefficients) {
      report_("DCT image of %d x %d is too large", width_, height_);
      return false;
    }
  }
  // Every scan now, into the coefficient store. A scan that breaks off ends the decoding,
  // and the image shows what the scans so far produced.
  for (;;) {
    startScan();
    if (!decodeScanIntoCoefficients()) {
      break;
    }
    if (!readToNextScan()) {
      break;
    }
  }
  return true;
}

// Applies DHT, DQT, DRI and APP segments found between scans. EOI or the end of the data returns
// false without a report; any other unknown marker returns false with one.
bool JpegDecoder::readToNextScan() {
  for (;;) {
    int marker = readMarker();
    switch (marker) {
      case kDHT:
        if (!readHuffmanTables()) {
          return false;
        }
        break;
      case kDQT:
        if (!readQuantTables()) {
          return false;
        }
        break;
      case kDRI:
        if (!readRestartInterval()) {
          return false;
        }
        break;
      case kSOS:
        return readScanHeader();
      case -1:
      case kEOI:
        return false;
      default:
        if (marker >= kAPP0) {
          if (!readApp(marker)) {
            return false;
          }
          break;
        }
        report_("Unknown DCT marker <%02x>", marker);
        return false;
    }
  }
}

}  // namespace qv
