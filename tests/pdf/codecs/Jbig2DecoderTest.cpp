// The JBIG2 decoder on hand-made streams: segment headers, the page and its regions, damage
// and the bounds of Jbig2Limits.h. The corpus streams against PyMuPDF are in
// Jbig2OracleTest.cpp.

#include <gtest/gtest.h>

#include "Jbig2TestUtil.h"
#include "pdf/codecs/Jbig2Huffman.h"
#include "pdf/codecs/Jbig2Limits.h"
#include "pdf/codecs/Jbig2TextRegion.h"

namespace qv::test {
namespace {

TEST(Jbig2Segments, HeaderForms) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool ok;
    uint32_t number, page, length;
    std::vector<uint32_t> referred;
  };
  Bytes longForm = {0, 0, 1, 0, 0x00, 0xE0, 0, 0, 5, 0x1F};  // number 256, 5 referred
  for (uint8_t r : {1, 2, 3, 4, 5}) {
    longForm.push_back(r);
  }
  longForm = longForm + Bytes{0, 0, 0, 0, 7};
  Bytes wide = {0, 0, 0x10, 0x01, 0x40 | 38, 0x20, 0x12, 0x34, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF};
  std::vector<Case> cases = {
      {"short form", {0, 0, 0, 3, 38, 0x40, 1, 2, 1, 0, 0, 0, 9}, true, 3, 1, 9, {1, 2}},
      {"long form", longForm, true, 256, 0, 7, {1, 2, 3, 4, 5}},
      {"4-byte page, 2-byte references, unknown length", wide, true, 4097, 1, 0xFFFFFFFF, {0x1234}},
      {"count 5 is not a form", {0, 0, 0, 3, 38, 0xA0, 1, 0, 0, 0, 0}, false, 3, 0, 0, {}},
      {"truncated", {0, 0, 0, 3, 38, 0x40, 1}, false, 3, 0, 0, {}},
  };
  for (const Case& c : cases) {
    Jbig2SegmentHeader h;
    size_t pos = 0;
    CodecReport report;
    ASSERT_EQ(jbig2ReadSegmentHeader(c.bytes, pos, h, report), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(h.number, c.number) << c.what;
      EXPECT_EQ(h.page, c.page) << c.what;
      EXPECT_EQ(h.dataLength, c.length) << c.what;
      EXPECT_EQ(h.referred, c.referred) << c.what;
      EXPECT_EQ(pos, c.bytes.size()) << c.what;
    }
  }
}

TEST(Jbig2Segments, ReferredSegmentsAreBounded) {
  auto header = [](uint32_t count) {
    Bytes b = {0, 0, 0, 9, 38};
    put32(b, 0xE0000000 | count);
    b.insert(b.end(), (count + 8) / 8, 0);
    b.insert(b.end(), count, 1);
    return b + Bytes{1, 0, 0, 0, 0};
  };
  for (uint32_t count : {kMaxJbig2ReferredSegments, kMaxJbig2ReferredSegments + 1}) {
    Jbig2SegmentHeader h;
    size_t pos = 0;
    std::string message;
    CodecReport report;
    report.setSink([&](const std::string& m) { message = m; });
    bool ok = jbig2ReadSegmentHeader(header(count), pos, h, report);
    EXPECT_EQ(ok, count <= kMaxJbig2ReferredSegments) << count;
    EXPECT_EQ(message.find("more than") != std::string::npos, !ok) << message;
  }
}

TEST(Jbig2Segments, SegmentCountIsBounded) {
  Bytes data = pageInfo(8, 1);
  Bytes extension = segment(1, 62, {});
  for (uint32_t i = 1; i < kMaxJbig2Segments; ++i) {
    data.insert(data.end(), extension.begin(), extension.end());
  }
  Jbig2Page atBound = decodeJbig2(data);
  EXPECT_TRUE(atBound.errors.empty());
  data.insert(data.end(), extension.begin(), extension.end());
  Jbig2Page past = decodeJbig2(data);
  EXPECT_TRUE(past.started);
  EXPECT_TRUE(past.reported("more than 65536 segments"));
}

// All-white MMR rows: each is a single vertical-0 code against the white line above.
TEST(Jbig2Page, MmrRegionIsCombinedOntoThePage) {
  const Bytes mmr = {0xFF, 0x00, 0x10, 0x01};  // 8 white rows, then EOFB
  struct Case {
    const char* what;
    uint8_t pageFlags;
    uint8_t op;
    std::vector<std::string> rows;
  };
  std::vector<Case> cases = {
      {"white on a black page, replace", 4, 4, {"########", "##....##", "##....##", "########"}},
      {"white on a black page, or", 4, 0, {"########", "########", "########", "########"}},
      {"white on a black page, xnor", 4, 3, {"########", "##....##", "##....##", "########"}},
      {"white on a white page, xnor", 0, 3, {"........", "..####..", "..####..", "........"}},
  };
  for (const Case& c : cases) {
    Bytes region = regionInfo(4, 2, 2, 1, c.op) + Bytes{1} + mmr;
    Jbig2Page page = decodeJbig2(pageInfo(8, 4, c.pageFlags) + segment(1, 38, region));
    ASSERT_TRUE(page.started) << c.what;
    EXPECT_EQ(page.rows, c.rows) << c.what;
  }
}

TEST(Jbig2Page, DamageKeepsWhatWasDecoded) {
  struct Case {
    const char* what;
    Bytes data;
    bool started;
    const char* report;
  };
  Bytes white = regionInfo(4, 2, 0, 0, 4) + Bytes{1, 0xFF, 0x00, 0x10, 0x01};
  Bytes truncated = segment(1, 38, white);
  truncated.resize(truncated.size() - 10);
  std::vector<Case> cases = {
      {"no page information", segment(1, 38, white), false, "no page information"},
      {"region data cut short", pageInfo(8, 2, 4) + truncated, true, "past the end"},
      {"unknown segment type", pageInfo(8, 2) + segment(1, 33, {1, 2}), true, "unknown segment"},
      {"halftone region", pageInfo(8, 2) + segment(1, 22, {}), true, "halftone"},
      {"damaged header", pageInfo(8, 2) + Bytes{0, 0, 0, 1, 38, 0xC0}, true, "damaged"},
      {"short region", pageInfo(8, 2) + segment(1, 38, {0, 0}), true, "too short"},
      {"refinement of nothing", pageInfo(8, 2) + segment(1, 42, regionInfo(9, 9, 0, 0, 0)), true,
       "too short"},
      {"text region with a missing symbol",
       pageInfo(8, 2) +
           segment(1, 6, regionInfo(8, 2, 0, 0, 0) + Bytes{0, 0, 0, 0, 0, 1, 0x00, 0x00}),
       true, "symbol 0 of 0"},
  };
  for (const Case& c : cases) {
    Jbig2Page page = decodeJbig2(c.data);
    EXPECT_EQ(page.started, c.started) << c.what;
    EXPECT_TRUE(page.reported(c.report)) << c.what << ": " << testing::PrintToString(page.errors);
  }
}

TEST(Jbig2Page, UnknownHeightGrowsWithItsStripes) {
  Bytes data = pageInfo(8, 0xFFFFFFFF, 4) + segment(1, 50, {0, 0, 0, 2});
  Jbig2Page page = decodeJbig2(data);
  ASSERT_TRUE(page.started);
  EXPECT_EQ(page.height, 3);
}

TEST(Jbig2Limits, BitmapBytesAreBudgeted) {
  // A 64 x 64 page takes 512 bytes; the region another 8 x 8 = 8.
  Bytes data = pageInfo(64, 64) +
               segment(1, 38, regionInfo(8, 8, 0, 0, 0) + Bytes{1, 0xFF, 0x00, 0x10, 0x01});
  EXPECT_TRUE(decodeJbig2(data, {}, 520).errors.empty());
  Jbig2Page past = decodeJbig2(data, {}, 519);
  EXPECT_TRUE(past.started);
  EXPECT_TRUE(past.reported("beyond the memory bound"));
  EXPECT_FALSE(decodeJbig2(data, {}, 511).started);
  // The product's bound refuses a page of 2^31 x 2^31 pixels before allocating.
  EXPECT_FALSE(decodeJbig2(pageInfo(0x7FFFFFFF, 0x7FFFFFFF)).started);
}

TEST(Jbig2Limits, SymbolCountIsBounded) {
  for (uint32_t n : {kMaxJbig2Symbols, kMaxJbig2Symbols + 1}) {
    Bytes dict = {0, 0, 3, 0xFF, 0xFD, 0xFF, 2, 0xFE, 0xFE, 0xFE};  // arithmetic, template 0
    put32(dict, 0);
    put32(dict, n);
    Jbig2Page page = decodeJbig2(pageInfo(8, 1) + segment(1, 0, dict));
    EXPECT_EQ(page.reported("more than the"), n > kMaxJbig2Symbols) << n;
    EXPECT_TRUE(page.reported("symbol dictionary")) << n;
  }
}

TEST(Jbig2Limits, TextInstancesAreBounded) {
  for (uint32_t n : {kMaxJbig2TextInstances, kMaxJbig2TextInstances + 1}) {
    Bytes text = regionInfo(8, 1, 0, 0, 0) + Bytes{0, 0};
    put32(text, n);
    Jbig2Page page = decodeJbig2(pageInfo(8, 1) + segment(1, 6, text));
    EXPECT_EQ(page.reported("symbol instances, more than"), n > kMaxJbig2TextInstances) << n;
  }
}

TEST(Jbig2Limits, HuffmanTableLinesAreBounded) {
  // Lines of RANGELEN 0 from 0 up to `lines`: one line per value.
  auto table = [](uint32_t lines) {
    Bytes b = {0x00 | (0 << 1) | (0 << 4)};  // 1-bit prefix and range lengths
    put32(b, 0);
    put32(b, lines);
    b.insert(b.end(), lines / 4 + 2, 0x00);
    return b;
  };
  Jbig2HuffmanTable t;
  EXPECT_TRUE(Jbig2HuffmanTable::parse(table(kMaxJbig2HuffmanLines), t));
  EXPECT_FALSE(Jbig2HuffmanTable::parse(table(kMaxJbig2HuffmanLines + 1), t));
}

TEST(Jbig2Limits, ArithmeticDataEndingEarlyEndsTheRegion) {
  // A 4096 x 4096 region over two bytes of data: decoding stops once the decoder has read
  // kMaxJbig2ArithOverrun bytes past the end, long before the last row.
  Bytes region = regionInfo(4096, 4096, 0, 0, 0) +
                 Bytes{0, 3, 0xFF, 0xFD, 0xFF, 2, 0xFE, 0xFE, 0xFE, 0x12, 0x34};
  Jbig2Page page = decodeJbig2(pageInfo(4096, 4096) + segment(1, 38, region));
  EXPECT_TRUE(page.started);
  EXPECT_TRUE(page.reported("generic region data is damaged"));
}

TEST(Jbig2Huffman, StandardTablesAreCompletePrefixCodes) {
  // Sum of 2^-length over the lines is 1 for each table; a wrong length in a table shows.
  // Decoding every code word of each length shows the same thing from the decoder's side.
  for (int n = 1; n <= 15; ++n) {
    const Jbig2HuffmanTable& t = Jbig2HuffmanTable::standard(n);
    ASSERT_TRUE(t.valid()) << n;
    // Every 16-bit pattern starts with exactly one code word: none fails.
    for (uint32_t v = 0; v < 65536; v += 97) {
      Bytes b = {uint8_t(v >> 8), uint8_t(v), 0, 0, 0, 0, 0, 0};
      Jbig2BitReader r(b);
      int32_t value;
      bool bad = false;
      t.decode(r, value, &bad);
      EXPECT_FALSE(bad) << "table B." << n << " pattern " << v;
    }
  }
  // Known values: B.1 "0" + 4 bits, B.2 OOB "111111", B.15 lower range "1111110" + 32 bits.
  struct Case {
    int table;
    Bytes bits;
    bool value;
    int32_t expected;
  };
  for (const Case& c : std::vector<Case>{{1, {0x58}, true, 11},
                                         {2, {0xFC}, false, 0},
                                         {4, {0x00}, true, 1},
                                         {15, {0xFC, 0, 0, 0, 0x06}, true, -28}}) {
    Jbig2BitReader r(c.bits);
    int32_t v = 0;
    EXPECT_EQ(Jbig2HuffmanTable::standard(c.table).decode(r, v), c.value) << c.table;
    if (c.value) {
      EXPECT_EQ(v, c.expected) << c.table;
    }
  }
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

TEST(Jbig2Limits, DrawnPixelsAreBounded) {
  // A Huffman text region of zero bits: strip 1, first S 0, then S steps of 0 that, with the
  // offset -7, put every 8 x 8 instance on the same spot: 64 pixels each.
  Jbig2Budget bytes(1 << 20);
  auto sym = std::make_shared<Jbig2Bitmap>();
  ASSERT_TRUE(sym->allocate(8, 8, bytes, true));
  std::vector<Jbig2Symbol> syms = {sym};
  Jbig2TextParams p;
  p.huffman = true;
  p.instances = 1000;
  p.dsOffset = -7;
  p.symbols = &syms;
  p.fs = &Jbig2HuffmanTable::standard(6);
  p.ds = &Jbig2HuffmanTable::standard(8);
  p.dt = &Jbig2HuffmanTable::standard(11);
  const Bytes zeros(400, 0);
  for (uint64_t pixels : {uint64_t{64} * 1000, uint64_t{64} * 1000 - 1}) {
    Jbig2Budget budget(1 << 20, pixels);
    Jbig2Bitmap out;
    ASSERT_TRUE(out.allocate(8, 8, budget));
    Jbig2BitReader bits(zeros);
    std::vector<std::string> errors;
    CodecReport report;
    report.setSink([&](const std::string& m) { errors.push_back(m); });
    bool ok = jbig2DecodeText(p, nullptr, nullptr, &bits, out, budget, report);
    EXPECT_EQ(ok, pixels == 64000) << pixels;
    EXPECT_EQ(out.get(7, 7), 1) << pixels;
    EXPECT_EQ(errors.size(), pixels == 64000 ? 0u : 1u) << pixels;
  }
}

}  // namespace
}  // namespace qv::test
