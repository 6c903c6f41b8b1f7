#pragma once

// Fax decoding (ITU-T T.4 and T.6) from bytes to rows of 1-bit pixels: Group 3
// one-dimensional (K = 0), Group 3 mixed one- and two-dimensional (K > 0) and Group 4
// (K < 0), with PDF's CCITTFaxDecode parameters. Rows are packed eight pixels to a byte,
// most significant bit first, each padded to a whole byte; 1 is white and 0 black, or the
// reverse with BlackIs1.
//
// A line is held as the list of its colour changes, so decoding costs follow the number of
// changes, and rows are filled a byte at a time. End-of-line codes are found wherever they
// stand (with or without EndOfLine, before or after byte-alignment fill), and two in a row
// (the RTC of Group 3, the EOFB of Group 4) end the data.
//
// Damaged data: an unknown run code is reported, skips one bit and counts as a run of one
// pixel; a line whose runs pass Columns is reported and cut at Columns; an unknown mode code
// or the end of the data in a line ends the image (the unfinished line is dropped). The rows
// delivered are bounded by kMaxDecodedImageBytes. Borrows the data; one thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pdf/codecs/CodecReport.h"
#include "pdf/codecs/FaxCodes.h"

namespace qv {

struct FaxParams {
  int k = 0;
  bool endOfLine = false;
  bool byteAlign = false;
  int columns = 1728;
  int rows = 0;
  bool endOfBlock = true;
  bool blackIs1 = false;
};

class FaxDecoder {
 public:
  FaxDecoder(std::span<const uint8_t> data, const FaxParams& params);

  void setErrorSink(CodecReport::Sink sink) { report_.setSink(std::move(sink)); }

  // Checks the parameters and reads the data's leading end-of-line code. False (after a
  // report) for Columns outside 1..kMaxFaxColumns.
  bool start();

  size_t rowBytes() const { return static_cast<size_t>(params_.columns + 7) / 8; }
  // The next row of rowBytes() bytes, valid until the next call; null at the end.
  const uint8_t* nextRow();

 private:
  // Bits, most significant first; past the end of the data they read as 0.
  uint32_t peek(int n) const;
  void skip(int n) { bitPos_ += static_cast<uint64_t>(n); }
  uint64_t bitsLeft() const { return bitPos_ < totalBits_ ? totalBits_ - bitPos_ : 0; }
  void alignToByte() { bitPos_ = (bitPos_ + 7) & ~uint64_t{7}; }
  bool skipEndOfLine();
  bool endOfDataFollows();

  int readRun(bool black);  // -1 at the end of the data
  int readMode();           // -1 at the end of the data or for a bad code
  bool decode1D();
  bool decode2D();
  void finishLine();
  void packRow();

  std::span<const uint8_t> data_;
  FaxParams params_;
  CodecReport report_;
  const FaxTables& tables_;
  uint64_t bitPos_ = 0;
  uint64_t totalBits_ = 0;
  bool ended_ = false;
  bool nextLine2D_ = false;
  int rowCount_ = 0;
  std::vector<int> changes_;    // this line's colour changes: starts of black, ends of black
  std::vector<int> reference_;  // the previous line's, ended by three copies of columns
  std::vector<uint8_t> row_;
};

}  // namespace qv
