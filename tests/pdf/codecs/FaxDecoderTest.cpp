// The fax decoder on hand-coded bit strings: the run and mode codes, parameters, the end of
// the data (RTC, EOFB, Rows) and damaged or hostile data. The codes are those of T.4
// (white 8 = 10011, white 3 = 1000, black 5 = 0011, white 1728 = 010011011 + 00110101,
// EOL = 000000000001; modes H = 001, V0 = 1, pass = 0001).

#include "pdf/codecs/FaxDecoder.h"

#include <gtest/gtest.h>

#include "CodecTestUtil.h"
#include "pdf/codecs/CodecLimits.h"

namespace qv::test {
namespace {

// Packs a string of '0' and '1' (spaces ignored) most significant bit first, zero-filled.
Bytes bits(const std::string& text) {
  Bytes out;
  int n = 0;
  for (char c : text) {
    if (c != '0' && c != '1') {
      continue;
    }
    if (n % 8 == 0) {
      out.push_back(0);
    }
    if (c == '1') {
      out.back() |= static_cast<uint8_t>(0x80 >> (n % 8));
    }
    ++n;
  }
  return out;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    out += s;
  }
  return out;
}

const std::string kEol = "000000000001 ";
const std::string kWhite8 = "10011 ";
const std::string kThreeWhiteFiveBlack = "1000 0011 ";

FaxParams params(int k, int columns, int rows = 0, bool endOfBlock = true) {
  FaxParams p;
  p.k = k;
  p.columns = columns;
  p.rows = rows;
  p.endOfBlock = endOfBlock;
  return p;
}

std::vector<Bytes> rowsOf(std::initializer_list<uint8_t> firstBytes) {
  std::vector<Bytes> rows;
  for (uint8_t b : firstBytes) {
    rows.push_back(Bytes{b});
  }
  return rows;
}

TEST(FaxDecoder, RowsFromCodes) {
  FaxParams blackIs1 = params(0, 8);
  blackIs1.blackIs1 = true;
  FaxParams aligned = params(-1, 8);
  aligned.byteAlign = true;
  struct Row {
    const char* what;
    std::string code;
    FaxParams p;
    std::vector<Bytes> rows;
  };
  const Row table[] = {
      {"1-D white row", kWhite8, params(0, 8), rowsOf({0xFF})},
      {"1-D white row, BlackIs1", kWhite8, blackIs1, rowsOf({0x00})},
      {"1-D 3 white 5 black", kThreeWhiteFiveBlack, params(0, 8), rowsOf({0xE0})},
      {"1-D rows between EOLs", kEol + kWhite8 + kEol + kThreeWhiteFiveBlack, params(0, 8),
       rowsOf({0xFF, 0xE0})},
      // H(3 white, 5 black), then V0 V0 against it: the reference row repeats.
      {"Group 4 vertical modes repeat the reference", "001 " + kThreeWhiteFiveBlack + "11 11",
       params(-1, 8), rowsOf({0xE0, 0xE0, 0xE0})},
      {"Group 4 all-white rows are V0 each", "1 1 1", params(-1, 8, 3, false),
       rowsOf({0xFF, 0xFF, 0xFF})},
      // Pass: b2 of an all-white reference is the row end, so one pass code is a white row.
      {"Group 4 pass mode", "0001", params(-1, 8, 1, false), rowsOf({0xFF})},
      {"Group 4 byte-aligned rows", "00110000 0110 0000 11000000", aligned, rowsOf({0xE0, 0xE0})},
      // Mixed coding: EOL + tag 1 (1-D row), EOL + tag 0 (2-D row V0 V0).
      {"K > 0 tag bits choose the coding", kEol + "1" + kThreeWhiteFiveBlack + kEol + "0 11",
       params(2, 8), rowsOf({0xE0, 0xE0})},
      {"RTC ends the data", kEol + kWhite8 + repeat(kEol, 6) + kThreeWhiteFiveBlack, params(0, 8),
       rowsOf({0xFF})},
      {"two EOLs end the data too", kEol + kWhite8 + repeat(kEol, 2) + kThreeWhiteFiveBlack,
       params(0, 8), rowsOf({0xFF})},
      {"EOFB ends Group 4 data", "001 " + kThreeWhiteFiveBlack + repeat(kEol, 2) + "1 1",
       params(-1, 8), rowsOf({0xE0})},
      {"Rows ends the data without EndOfBlock", repeat(kWhite8, 12), params(0, 8, 10, false),
       std::vector<Bytes>(10, Bytes{0xFF})},
      {"end of data inside a row drops that row", kWhite8 + "1000", params(0, 8), rowsOf({0xFF})},
      {"endless EOLs give no row", repeat(kEol, 5000), params(0, 8), {}},
      {"odd width: padding bits are 0", "0111 ", params(0, 2), rowsOf({0xC0})},
  };
  for (const Row& row : table) {
    FaxImage image = decodeFax(bits(row.code), row.p);
    ASSERT_TRUE(image.started) << row.what;
    EXPECT_EQ(image.rows, row.rows) << row.what;
  }
}

TEST(FaxDecoder, DamagedRowsAreReportedAndKept) {
  // 1728 + 2 white pixels with Columns 1728: cut at Columns and delivered.
  FaxImage longRow = decodeFax(bits("010011011 0111"), params(0, 1728));
  ASSERT_EQ(longRow.rows.size(), 1u);
  EXPECT_EQ(longRow.rows[0], Bytes(216, 0xFF));
  ASSERT_FALSE(longRow.errors.empty());
  EXPECT_EQ(longRow.errors[0], "CCITTFax row is wrong length (1730)");

  // A horizontal mode whose runs pass Columns in a 2-D row.
  FaxImage longH = decodeFax(bits("001 10011 0011"), params(-1, 8));
  ASSERT_EQ(longH.rows.size(), 1u);
  EXPECT_EQ(longH.rows[0], Bytes{0xFF});
  EXPECT_FALSE(longH.errors.empty());

  // The extension code is no mode this decoder knows: the data ends there.
  FaxImage extension = decodeFax(bits("1 0000001 111"), params(-1, 8));
  EXPECT_EQ(extension.rows.size(), 1u);
  ASSERT_FALSE(extension.errors.empty());
  EXPECT_NE(extension.errors[0].find("Bad two dim code"), std::string::npos);

  // Eight zero bits and a one are no white code (and too short for an EOL): one bit is
  // skipped and counts as a white pixel, then decoding goes on.
  FaxImage badWhite = decodeFax(bits("000000001 " + kWhite8), params(0, 8));
  EXPECT_FALSE(badWhite.errors.empty());
}

TEST(FaxDecoder, ColumnsOutsideTheBoundAreRefused) {
  for (int columns : {0, -5, 32768, 1 << 30}) {
    FaxImage image = decodeFax(bits(kWhite8), params(0, columns));
    EXPECT_FALSE(image.started) << columns;
    EXPECT_FALSE(image.errors.empty()) << columns;
  }
  EXPECT_TRUE(decodeFax(bits("1"), params(-1, 32767)).started);
}

TEST(FaxDecoder, ZeroLengthRunsCannotGrowARowWithoutBound) {
  // Horizontal mode with a white run of 0 and a black run of 0, over and over: the row
  // ends once it holds more changes than Columns allows.
  std::string code = repeat("001 00110101 0000110111 ", 200);
  FaxImage image = decodeFax(bits(code), params(-1, 8));
  EXPECT_LE(image.rows.size(), 200u);
}

TEST(FaxDecoder, RunsAreCutAtTheBound) {
  // A white run of make-up codes of 2560 each (1-D, and in horizontal mode of 2-D): the row
  // is reported at the length the run reached, which stops at kMaxRunLength.
  const std::string makeUp2560 = "000000011111 ";
  const std::string white0 = "00110101 ";
  const std::string black0 = "0000110111 ";
  const int within = kMaxRunLength / 2560;  // 409 codes: 1,047,040
  struct Case {
    int k;
    int codes;
    int reached;
  } cases[] = {
      {0, within, within * 2560},  {0, within + 1, kMaxRunLength},  {0, 4 * within, kMaxRunLength},
      {-1, within, within * 2560}, {-1, within + 1, kMaxRunLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.k) + " " + std::to_string(c.codes));
    const std::string run = repeat(makeUp2560, c.codes) + white0;
    FaxImage image = decodeFax(bits(c.k < 0 ? "001 " + run + black0 : run), params(c.k, 8));
    ASSERT_TRUE(image.started);
    ASSERT_FALSE(image.errors.empty());
    EXPECT_EQ(image.errors[0], "CCITTFax row is wrong length (" + std::to_string(c.reached) + ")");
  }
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

TEST(FaxDecoder, DecodedBytesAreBounded) {
  // All-white Group 4 rows cost one bit each: 40 KB of input would make 1.25 GiB of rows of
  // 4096 bytes. The decoder stops at kMaxDecodedImageBytes.
  Bytes data(40 * 1024, 0xFF);
  FaxDecoder decoder(data, params(-1, 32767));
  std::vector<std::string> errors;
  decoder.setErrorSink([&](const std::string& m) { errors.push_back(m); });
  ASSERT_TRUE(decoder.start());
  uint64_t rows = 0;
  while (decoder.nextRow()) {
    ++rows;
  }
  EXPECT_EQ(rows, kMaxDecodedImageBytes / decoder.rowBytes());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("image truncated"), std::string::npos);
}

}  // namespace
}  // namespace qv::test
