/*
 * Decodes fax data bit by bit from a borrowed byte span. start() checks Columns and steps over any
 * leading end-of-line code. Each nextRow() then decodes one line as a list of colour-change
 * positions (decode1D or decode2D, chosen by nextLine2D_) and packs it into row_. It keeps the
 * line's changes inside the row as the next line's reference, and lets finishLine() step over
 * end-of-line codes, alignment fill and tag bits. ended_ stops every later call once the data, the
 * row count or the size bound runs out.
 */
#include "pdf/codecs/FaxDecoder.h"

#include <algorithm>
#include <cstring>

#include "pdf/codecs/CodecLimits.h"

namespace qv {

namespace {

// An end-of-line code is at least eleven zero bits followed by a one.
constexpr uint8_t kEndOfLineZeros = 11;

}  // namespace

FaxDecoder::FaxDecoder(std::span<const uint8_t> data, const FaxParams& params)
    : data_(data), params_(params), tables_(faxTables()), totalBits_(uint64_t{data.size()} * 8) {}

// Loads eight bytes big-endian from the current byte (zeros past the end), shifts away the bits
// already read in that byte and returns the top n; at most 7 are shifted away, so 57 bits remain
// for n up to 32. For example bitPos_ 10 starts at byte 1 and shifts by 2.
uint32_t FaxDecoder::peek(int n) const {
  size_t byte = static_cast<size_t>(bitPos_ >> 3);
  uint64_t word = 0;
  if (byte + 8 <= data_.size()) {
    uint64_t raw;
    std::memcpy(&raw, data_.data() + byte, 8);
    word = __builtin_bswap64(raw);
  } else {
    for (size_t i = 0; i < 8; ++i) {
      word = (word << 8) | (byte + i < data_.size() ? data_[byte + i] : 0);
    }
  }
  word <<= (bitPos_ & 7);
  return static_cast<uint32_t>(word >> (64 - n));
}

bool FaxDecoder::start() {
  if (params_.columns < 1 || params_.columns > kMaxFaxColumns) {
    report_("Bad CCITTFax Columns %d", params_.columns);
    return false;
  }
  bitPos_ = 0;
  ended_ = false;
  rowCount_ = 0;
  // Group 4 codes every line two-dimensionally; mixed coding reads a tag bit per line instead.
  nextLine2D_ = params_.k < 0;
  // Three copies of columns stand for an all-white reference line, and they let the b1/b2 search
  // in decode2D always find an entry of either parity and read one past it.
  reference_.assign(3, params_.columns);
  changes_.clear();
  changes_.reserve(static_cast<size_t>(params_.columns) + 4);
  row_.assign(rowBytes(), 0);
  // A leading end-of-line code directly followed by another means the data holds no lines.
  if (skipEndOfLine() && endOfDataFollows()) {
    ended_ = true;
    return true;
  }
  if (params_.k > 0) {
    // The tag bit after the end-of-line code: 0 selects two-dimensional coding for the next line.
    nextLine2D_ = peek(1) == 0;
    skip(1);
  }
  return true;
}

bool FaxDecoder::endOfDataFollows() {
  // Right after an end-of-line code (and its tag bit in mixed coding), a second one starts
  // the RTC or EOFB.
  uint64_t mark = bitPos_;
  if (params_.k > 0) {
    skip(1);
  }
  if (skipEndOfLine()) {
    return true;
  }
  // Not the end of the data: go back so the tag bit and the next line are read from the end of the
  // first code.
  bitPos_ = mark;
  return false;
}

bool FaxDecoder::skipEndOfLine() {
  // Fill bits and the end-of-line code: eleven or more zeros, then a one.
  uint64_t start = bitPos_;
  uint64_t zeros = 0;
  for (;;) {
    if (bitsLeft() == 0) {
      break;
    }
    // Counts zeros 32 bits at a time; clz gives the zeros before the first one bit, e.g.
    // 0x00100000 has 11, which leaves the read position on that one bit.
    uint32_t look = peek(32);
    if (look != 0) {
      int lead = __builtin_clz(look);
      zeros += static_cast<uint64_t>(lead);
      skip(lead);
      break;
    }
    zeros += 32;
    skip(32);
  }
  if (zeros >= kEndOfLineZeros && bitsLeft() > 0) {
    skip(1);
    return true;
  }
  if (bitsLeft() == 0 && zeros >= kEndOfLineZeros) {
    return false;  // only fill up to the end of the data
  }
  // Too few zeros to be a code, so nothing is consumed.
  bitPos_ = start;
  return false;
}

int FaxDecoder::readRun(bool black) {
  const FaxCode* table = black ? tables_.black : tables_.white;
  int total = 0;
  for (;;) {
    uint64_t left = bitsLeft();
    if (left == 0) {
      return -1;
    }
    uint32_t look = peek(kFaxRunBits);
    FaxCode code = table[look];
    // No code matches these bits, or the code would run past the data.
    if (code.length == 0 || code.length > left) {
      if (left < kFaxRunBits) {
        return -1;  // the zero bits past the end of the data
      }
      report_(black ? "Bad black code (%04x) in CCITTFax stream"
                    : "Bad white code (%04x) in CCITTFax stream",
              look);
      skip(1);
      // Skipping one bit lets decoding resynchronise, and the damaged code stands for a one-pixel
      // run.
      return std::min(total + 1, kMaxRunLength);
    }
    skip(code.length);
    // Make-up codes (64 and up) add to the run and another code follows; a terminating code ends
    // it, e.g. white 1728 then 3 gives 1731. The cap keeps a long chain of make-up codes from
    // overflowing int.
    total = std::min(total + code.value, kMaxRunLength);
    if (code.value < 64) {
      return total;
    }
  }
}

int FaxDecoder::readMode() {
  uint64_t left = bitsLeft();
  if (left == 0) {
    return -1;
  }
  uint32_t look = peek(kFaxModeBits);
  FaxCode code = tables_.mode[look];
  // The extension code counts as a bad code; only a full seven bits are reported, since a shorter
  // tail is just the end of the data.
  if (code.length == 0 || code.length > left || code.value == kFaxExtension) {
    if (left >= kFaxModeBits) {
      report_("Bad two dim code (%04x) in CCITTFax stream", look);
    }
    return -1;
  }
  skip(code.length);
  return code.value;
}

bool FaxDecoder::decode1D() {
  const int columns = params_.columns;
  int pos = 0;
  bool black = false;
  while (pos < columns) {
    int run = readRun(black);
    if (run < 0) {
      return false;
    }
    // Positions are capped just past the row so int cannot overflow; the overshoot is reported
    // below and clipped by packRow.
    pos = std::min(pos + run, columns + kMaxRunLength);
    changes_.push_back(pos);
    black = !black;
    if (changes_.size() > static_cast<size_t>(columns) + 2) {
      break;  // zero-length runs of damaged data
    }
  }
  // A short or long line is only reported; it is still delivered.
  if (pos != columns) {
    report_("CCITTFax row is wrong length (%d)", pos);
  }
  return true;
}

bool FaxDecoder::decode2D() {
  const int columns = params_.columns;
  const std::vector<int>& ref = reference_;
  int a0 = -1;  // the imaginary white pixel before the line
  int colour = 0;
  size_t bi = 0;
  while (a0 < columns) {
    // b1: the first change on the reference line right of a0 whose colour is the opposite
    // of a0's (even entries turn white to black).
    while (ref[bi] <= a0 || static_cast<int>(bi & 1) != colour) {
      ++bi;
    }
    int b1 = ref[bi];
    // b2 is the change after b1; the sentinels guarantee it exists.
    int b2 = ref[bi + 1];
    int mode = readMode();
    if (mode < 0) {
      return false;
    }
    switch (mode) {
      case kFaxPass:
        // Pass mode: a0 moves under b2 with no colour change and no new change entries.
        a0 = b2;
        break;
      case kFaxHorizontal: {
        // At the start of a line a0 is -1, so the first run counts from pixel 0.
        int start = std::max(a0, 0);
        // Horizontal mode: a run of a0's colour, then one of the other, so the colour is the same
        // afterwards.
        int r1 = readRun(colour != 0);
        int r2 = r1 < 0 ? -1 : readRun(colour == 0);
        if (r2 < 0) {
          return false;
        }
        int a1 = std::min(start + r1, columns + kMaxRunLength);
        int a2 = std::min(a1 + r2, columns + kMaxRunLength);
        changes_.push_back(a1);
        changes_.push_back(a2);
        a0 = a2;
        if (a2 > columns) {
          report_("CCITTFax row is wrong length (%d)", a2);
        }
        break;
      }
      default: {
        // Vertical modes put a1 at b1 plus an offset indexed by FaxMode: 0 for V0, +1 to +3 for
        // VR1 to VR3, -1 to -3 for VL1 to VL3; the first two entries, pass and horizontal, are
        // unused.
        static constexpr int kOffset[] = {0, 0, 0, 1, 2, 3, -1, -2, -3};
        int a1 = b1 + kOffset[mode];
        // An a1 left of a0 or past the row is reported and clamped into [max(a0, 0), columns].
        if (a1 < std::max(a0, 0) || a1 > columns) {
          report_("Bad 2D code %04x in CCITTFax stream", mode);
          a1 = std::clamp(a1, std::max(a0, 0), columns);
        }
        changes_.push_back(a1);
        a0 = a1;
        colour ^= 1;
        // The search for b1 only moves right, so bi steps back one entry before the next search.
        if (bi > 0) {
          --bi;
        }
        break;
      }
    }
    if (changes_.size() > static_cast<size_t>(columns) + 2) {
      break;  // zero-length runs of damaged data
    }
  }
  return true;
}

void FaxDecoder::finishLine() {
  ++rowCount_;
  // Without EndOfBlock, reading stops after Rows lines and nothing past the last line is read.
  if (!params_.endOfBlock && params_.rows > 0 && rowCount_ >= params_.rows) {
    ended_ = true;
    return;
  }
  // Group 4 with EncodedByteAlign aligns every line to a byte. Group 3 lines first look for an
  // end-of-line code where the line ended and align only when none is there.
  if (params_.byteAlign && params_.k < 0) {
    alignToByte();
  }
  bool eol = skipEndOfLine();
  if (!eol && params_.byteAlign && params_.k >= 0) {
    alignToByte();
    eol = skipEndOfLine();
  }
  if (eol && endOfDataFollows()) {
    ended_ = true;
    return;
  }
  if (params_.k > 0) {
    nextLine2D_ = peek(1) == 0;
    skip(1);
  }
}

void FaxDecoder::packRow() {
  const int columns = params_.columns;
  // Starts all white (1 bits) and clears each black run, which goes from an even entry to the next
  // odd one or, with no partner, to the end of the row.
  std::memset(row_.data(), 0xFF, row_.size());
  for (size_t i = 0; i < changes_.size(); i += 2) {
    int from = std::min(changes_[i], columns);
    int to = i + 1 < changes_.size() ? std::min(changes_[i + 1], columns) : columns;
    if (from >= to) {
      continue;
    }
    // Clear the black pixels from..to-1, whole bytes at once in the middle.
    int firstByte = from >> 3;
    int lastByte = (to - 1) >> 3;
    // For example, from 3 to 6 gives headMask 0x1F and tailMask 0xFC, so a single byte loses 0x1C,
    // which is pixels 3 to 5.
    uint8_t headMask = static_cast<uint8_t>(0xFF >> (from & 7));
    uint8_t tailMask = static_cast<uint8_t>(0xFF << (7 - ((to - 1) & 7)));
    if (firstByte == lastByte) {
      row_[firstByte] &= static_cast<uint8_t>(~(headMask & tailMask));
    } else {
      row_[firstByte] &= static_cast<uint8_t>(~headMask);
      std::memset(row_.data() + firstByte + 1, 0, static_cast<size_t>(lastByte - firstByte - 1));
      row_[lastByte] &= static_cast<uint8_t>(~tailMask);
    }
  }
  if (columns & 7) {
    row_.back() &= static_cast<uint8_t>(0xFF << (8 - (columns & 7)));  // padding bits are 0
  }
  if (params_.blackIs1) {
    for (uint8_t& b : row_) {
      b = static_cast<uint8_t>(~b);
    }
  }
}

const uint8_t* FaxDecoder::nextRow() {
  if (ended_) {
    return nullptr;
  }
  // The bound is checked before decoding. With 1728 columns a row is 216 bytes, so just under five
  // million rows fit.
  if (uint64_t(rowCount_ + 1) * rowBytes() > kMaxDecodedImageBytes) {
    report_("CCITTFax image exceeds %llu bytes; image truncated",
            static_cast<unsigned long long>(kMaxDecodedImageBytes));
    ended_ = true;
    return nullptr;
  }
  changes_.clear();
  // A line cut off by the end of the data or by a bad mode code is dropped and ends the image.
  bool complete = nextLine2D_ ? decode2D() : decode1D();
  if (!complete) {
    ended_ = true;
    return nullptr;
  }
  packRow();
  // The next line's reference: this line's changes inside the row, then the sentinels.
  reference_.clear();
  for (int c : changes_) {
    if (c >= params_.columns) {
      break;
    }
    reference_.push_back(c);
  }
  reference_.insert(reference_.end(), 3, params_.columns);
  // finishLine runs after packing, so the next line's coding mode is known before the next call.
  finishLine();
  return row_.data();
}

}  // namespace qv
