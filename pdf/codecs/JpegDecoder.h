#pragma once

// JPEG decoding (T.81) from bytes to rows of samples: baseline and extended sequential
// Huffman frames, and progressive Huffman frames (spectral selection and successive
// approximation); 8-bit samples, 1 to 4 components with any integral sampling factors,
// restart intervals, and the colour transform rules of PDF's DCTDecode: YCbCr to RGB for
// 3 components and YCCK to CMYK for 4, as the Adobe APP14 marker says, or by default for
// 3 components with identifiers 1, 2, 3 or a JFIF marker.
//
// A sequential image whose first scan holds every component is decoded one MCU row at a
// time, so memory stays proportional to the width. Other images (progressive, or
// sequential with one scan per component) keep their coefficients for the whole image
// until the last scan. Subsampled components are replicated, not interpolated.
//
// Rows come out top to bottom, each pixel's components in frame order. A damaged image ends
// early at the row where decoding failed (after a report); a progressive image that breaks
// off keeps what its earlier scans decoded. Borrows the data; one thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "pdf/codecs/CodecReport.h"
#include "pdf/codecs/JpegBitReader.h"
#include "pdf/codecs/JpegHuffmanTable.h"

namespace qv {

class JpegDecoder {
 public:
  explicit JpegDecoder(std::span<const uint8_t> data);
  ~JpegDecoder();
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  void setErrorSink(CodecReport::Sink sink) { report_.setSink(std::move(sink)); }

  // Reads the markers up to the first scan (and, for an image that needs its whole
  // coefficient set, decodes every scan). False, after a report, when the data is not a
  // JPEG image this decoder can read.
  bool start();

  int width() const { return width_; }
  int height() const { return height_; }
  int components() const { return static_cast<int>(comps_.size()); }
  size_t rowBytes() const { return static_cast<size_t>(width_) * comps_.size(); }
  bool progressive() const { return progressive_; }
  // True when component i has fewer samples than the image has pixels (it is replicated).
  bool subsampled(int i) const {
    const Component& c = comps_[static_cast<size_t>(i)];
    return c.h < maxH_ || c.v < maxV_;
  }
  // True when the samples are converted from YCbCr (3 components) or YCCK (4).
  bool colorTransform() const { return colorTransform_ != 0; }

  // The next row of rowBytes() samples, valid until the next call; null at the end of the
  // image or after a decoding error.
  const uint8_t* nextRow();

 private:
  struct Component {
    int id = 0;
    int h = 1;
    int v = 1;
    int quantTable = 0;
    int dcTable = 0;
    int acTable = 0;
    int scanWidth = 0;     // blocks across in a scan of this component alone
    int scanHeight = 0;    // blocks down in a scan of this component alone
    int blocksAcross = 0;  // blocks across the MCU grid (storage width)
    int blocksDown = 0;
    int dcPredictor = 0;
    bool quantLatched = false;
    uint16_t quant[64] = {};
    std::unique_ptr<int16_t[], void (*)(void*)> coefficients{nullptr, nullptr};
    std::vector<uint8_t> rows;  // v * 8 rows of blocksAcross * 8 samples
    std::vector<uint8_t> wide;  // one row replicated to the image width
  };
  struct Scan {
    int count = 0;
    int comps[4] = {};
    int ss = 0, se = 63, ah = 0, al = 0;
  };
  enum class Result { kOk, kFail };

  // Header reading (JpegDecoder.cpp).
  int readMarker();
  int readWord();
  bool readFrame(int marker);
  bool readHuffmanTables();
  bool readQuantTables();
  bool readRestartInterval();
  bool readApp(int marker);
  bool readScanHeader();
  bool setUpFrame();
  bool readToNextScan();  // between scans: tables up to SOS (true) or EOI/end (false)

  // Entropy decoding (JpegScan.cpp).
  void startScan();
  bool decodeScanIntoCoefficients();
  bool decodeMcuRow(int mcuY);
  bool restartIfDue();
  bool decodeBaselineBlock(Component& c, int16_t* block, const uint16_t* quant);
  bool decodeDcFirst(Component& c, int16_t* block);
  bool decodeDcRefine(int16_t* block);
  bool decodeAcFirst(Component& c, int16_t* block);
  bool decodeAcRefine(Component& c, int16_t* block);
  bool decodeBlock(Component& c, int16_t* block);
  int16_t* blockAt(Component& c, int bx, int by);
  void latchQuant(Component& c);
  void blockToSamples(Component& c, const int16_t* block, int bx, int by);
  void writeSamples(Component& c, const int16_t* dequantized, int bx, int by);

  // Output (JpegOutput.cpp).
  bool produceMcuRow();
  void convertRow(int rowInMcu, uint8_t* out);
  void convertPairs(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* out);

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  CodecReport report_;
  JpegBitReader bits_;

  int width_ = 0;
  int height_ = 0;
  int maxH_ = 1;
  int maxV_ = 1;
  int mcusAcross_ = 0;
  int mcusDown_ = 0;
  bool frameSeen_ = false;
  bool progressive_ = false;
  bool buffered_ = false;
  std::vector<Component> comps_;
  uint16_t quant_[4][64] = {};
  bool quantDefined_[4] = {};
  JpegHuffmanTable dc_[4];
  JpegHuffmanTable ac_[4];
  int restartInterval_ = 0;
  int restartsLeft_ = 0;
  int nextRestart_ = 0;
  int eobRun_ = 0;
  bool adobe_ = false;
  int adobeTransform_ = 0;
  bool jfif_ = false;
  int colorTransform_ = 0;
  Scan scan_;

  // Output state.
  int mcuRow_ = 0;
  int row_ = 0;           // image rows delivered
  int rowInMcu_ = 0;      // next row inside the current MCU row
  int mcuRowsReady_ = 0;  // rows of the current MCU row available
  bool failed_ = false;
  std::vector<uint8_t> out_;
  int32_t crR_[256] = {}, cbB_[256] = {}, crG_[256] = {}, cbG_[256] = {};
};

}  // namespace qv
