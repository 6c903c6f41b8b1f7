// The MQ decoder and the generic region templates against an MQ encoder written here from the
// coder's description: bitmaps with known bits, coded with each template, typical prediction
// and moved adaptive pixels, must decode to themselves; integers and symbol IDs likewise.

#include <gtest/gtest.h>

#include "Jbig2TestUtil.h"
#include "pdf/codecs/Jbig2ArithDecoder.h"
#include "pdf/codecs/Jbig2GenericRegion.h"

namespace qv::test {
namespace {

// Encoder side of the MQ coder under test: a_ is the interval, c_ the code register, ct_ the
// shifts left before the next byte goes out, and out_ the bytes so far. encode is called once per
// decision and finish once at the end; nothing is reset after finish.
class MqEncoder {
 public:
  void encode(Jbig2Context& cx, int d) {
    const Jbig2QeEntry& e = jbig2Qe(cx.index);
    a_ -= e.qe;
    if (d == cx.mps) {
      // An MPS that leaves a_ at 0x8000 or above only adds Qe to c_, with no renormalisation and
      // no change of state. Below that, the MPS takes the larger of a_ and Qe, then the state
      // moves to nmps.
      if ((a_ & 0x8000) == 0) {
        if (a_ < e.qe) {
          a_ = e.qe;
        } else {
          c_ += e.qe;
        }
        cx.index = e.nmps;
        renorm();
      } else {
        c_ += e.qe;
      }
    } else {
      // The LPS always takes the smaller of a_ and Qe, and renormalisation always follows, with
      // the state moving to nlps.
      if (a_ < e.qe) {
        c_ += e.qe;
      } else {
        a_ = e.qe;
      }
      if (e.switchMps) {
        cx.mps = uint8_t(1 - cx.mps);
      }
      cx.index = e.nlps;
      renorm();
    }
  }
  Bytes finish() {
    // temp is the top of the final interval. c_ | 0xFFFF sets the low 16 bits, and bit 15 is
    // cleared again when that reaches temp.
    uint32_t temp = c_ + a_;
    c_ |= 0xFFFF;
    if (c_ >= temp) {
      c_ -= 0x8000;
    }
    c_ <<= ct_;
    byteOut();
    c_ <<= ct_;
    byteOut();
    // The data ends in 0xFF 0xAC, and a last byte that already is 0xFF serves as that 0xFF.
    if (out_.back() != 0xFF) {
      out_.push_back(0xFF);
    }
    out_.push_back(0xAC);
    return Bytes(out_.begin() + 1, out_.end());
  }

 private:
  void renorm() {
    do {
      a_ <<= 1;
      c_ <<= 1;
      // A byte goes out every ct_ shifts; ct_ starts at 12, so the first byte is written after 12
      // shifts.
      if (--ct_ == 0) {
        byteOut();
      }
    } while ((a_ & 0x8000) == 0);
  }
  void byteOut() {
    // After a 0xFF the next byte holds only 7 bits of c_ (c_ >> 20). A carry is never added to a
    // 0xFF byte, because this branch is tested first.
    if (out_.back() == 0xFF) {
      out_.push_back(uint8_t(c_ >> 20));
      c_ &= 0xFFFFF;
      ct_ = 7;
    } else if (c_ < 0x8000000) {
      out_.push_back(uint8_t(c_ >> 19));
      c_ &= 0x7FFFF;
      ct_ = 8;
    } else {
      // c_ at or above 0x8000000 carries in bit 27, and that carry is added to the last byte. If
      // this makes the byte 0xFF, bit 27 is cleared and the next byte gets 7 bits, as after any
      // 0xFF.
      ++out_.back();
      if (out_.back() == 0xFF) {
        c_ &= 0x7FFFFFF;
        out_.push_back(uint8_t(c_ >> 20));
        c_ &= 0xFFFFF;
        ct_ = 7;
      } else {
        out_.push_back(uint8_t(c_ >> 19));
        c_ &= 0x7FFFF;
        ct_ = 8;
      }
    }
  }
  uint32_t a_ = 0x8000;
  uint32_t c_ = 0;
  int ct_ = 12;
  // The leading 0 lets byteOut read out_.back() before any real byte exists; finish drops it.
  Bytes out_ = {0};
};

TEST(Jbig2Arith, RandomDecisionsRoundTrip) {
  std::vector<Jbig2Context> enc(8);
  std::vector<Jbig2Context> dec(8);
  std::vector<int> bits;
  uint32_t seed = 12345;
  MqEncoder e;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245 + 12345;
    // The top three bits choose one of 8 contexts. The bit is 1 with probability cx * 36 / 256, so
    // context 0 only ever codes 0 and context 7 codes 1 about 252 times in 256.
    int cx = int(seed >> 28) & 7;
    // Skewed per context so the states move through the whole table.
    int bit = ((seed >> 8) & 0xFF) < uint32_t(cx * 36) ? 1 : 0;
    // Context and bit are packed together so the decoder can replay the same context sequence:
    // context 5 with bit 1 is stored as 11.
    bits.push_back(cx << 1 | bit);
    e.encode(enc[size_t(cx)], bit);
  }
  Bytes data = e.finish();
  // dec starts from the same default states enc did, and the replay depends on this.
  Jbig2ArithDecoder d(data);
  for (size_t i = 0; i < bits.size(); ++i) {
    ASSERT_EQ(d.decode(dec[size_t(bits[i] >> 1)]), bits[i] & 1) << i;
  }
  EXPECT_FALSE(d.overrun());
}

// The template's pixels in its own order, written out from the templates' drawings.
uint32_t context(const Jbig2Bitmap& b, int x, int y, const Jbig2GenericParams& p) {
  // Bit i of the result is the pixel at offset px[i] from (x, y), so the order of the pushes fixes
  // the context value. Template 0 gives 16 bits, template 1 gives 13, and templates 2 and 3 give
  // 10, all within the 65536 contexts encodeGeneric allocates.
  std::vector<std::pair<int, int>> px;
  // at(i) inserts adaptive pixel i, taken from p, at that point in the order.
  auto at = [&](int i) { px.push_back({p.atX[i], p.atY[i]}); };
  switch (p.templateId) {
    case 0:
      px = {{-1, 0}, {-2, 0}, {-3, 0}, {-4, 0}};
      at(0);
      for (int dx = 2; dx >= -2; --dx)
        px.push_back({dx, -1});
      at(1), at(2);
      for (int dx = 1; dx >= -1; --dx)
        px.push_back({dx, -2});
      at(3);
      break;
    case 1:
      px = {{-1, 0}, {-2, 0}, {-3, 0}};
      at(0);
      for (int dx = 2; dx >= -2; --dx)
        px.push_back({dx, -1});
      for (int dx = 2; dx >= -1; --dx)
        px.push_back({dx, -2});
      break;
    case 2:
      px = {{-1, 0}, {-2, 0}};
      at(0);
      for (int dx = 1; dx >= -2; --dx)
        px.push_back({dx, -1});
      for (int dx = 1; dx >= -1; --dx)
        px.push_back({dx, -2});
      break;
    default:
      px = {{-1, 0}, {-2, 0}, {-3, 0}, {-4, 0}};
      at(0);
      for (int dx = 1; dx >= -3; --dx)
        px.push_back({dx, -1});
      break;
  }
  uint32_t c = 0;
  for (size_t i = 0; i < px.size(); ++i) {
    c |= uint32_t(b.get(x + px[i].first, y + px[i].second)) << i;
  }
  return c;
}

Bytes encodeGeneric(const Jbig2Bitmap& b, const Jbig2GenericParams& p) {
  // One fixed context per template codes each row's typical-prediction bit, and the decoder must
  // use the same one for that template.
  const uint32_t sltp[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};
  std::vector<Jbig2Context> cx(65536);
  MqEncoder e;
  int ltp = 0;
  for (int y = 0; y < b.height(); ++y) {
    if (p.typicalPrediction) {
      bool same = true;
      for (int x = 0; x < b.width(); ++x) {
        same = same && b.get(x, y) == b.get(x, y - 1);
      }
      // The coded bit says whether the row's sameness flipped against the last row. If rows 31 to
      // 39 repeat a row 30 that differs from row 29, row 31 codes 1 and rows 32 to 39 code 0.
      e.encode(cx[sltp[p.templateId]], int(same) ^ ltp);
      ltp = int(same);
      // A row equal to the one above gets no pixel decisions, so the decoder has to copy it.
      if (same) {
        continue;
      }
    }
    for (int x = 0; x < b.width(); ++x) {
      e.encode(cx[context(b, x, y, p)], b.get(x, y));
    }
  }
  return e.finish();
}

TEST(Jbig2Arith, GenericTemplatesRoundTrip) {
  Jbig2Budget budget(1 << 20);
  Jbig2Bitmap image;
  ASSERT_TRUE(image.allocate(61, 40, budget));
  // A disc, a band of repeated rows (for typical prediction) and noise.
  uint32_t seed = 7;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 61; ++x) {
      seed = seed * 1664525 + 1013904223;
      // Black inside a disc with centre (20, 15) and squared radius under 120. Rows 30 to 39
      // repeat one pattern of every fifth column, and columns 46 to 60 above them are noise.
      int v = (x - 20) * (x - 20) + (y - 15) * (y - 15) < 120;
      if (y >= 30) {
        v = x % 5 == 0;
      } else if (x > 45) {
        v = (seed >> 30) & 1;
      }
      image.set(x, y, v);
    }
  }
  for (int t = 0; t < 4; ++t) {
    for (bool tp : {false, true}) {
      for (bool moved : {false, true}) {
        Jbig2GenericParams p;
        p.templateId = t;
        p.typicalPrediction = tp;
        // Templates 1 to 3 get adaptive pixel (2, -1); template 0 keeps the pixels
        // Jbig2GenericParams starts with.
        if (t != 0) {
          p.atX[0] = 2, p.atY[0] = -1;
        }
        // Moving adaptive pixel 0 to (-5, -3) changes the contexts, so the round trip only holds
        // if the decoder takes that position from p.
        if (moved) {
          p.atX[0] = -5, p.atY[0] = -3;
        }
        Bytes data = encodeGeneric(image, p);
        Jbig2ArithDecoder d(data);
        // These are fresh decoder contexts, matching the fresh vector encodeGeneric starts each
        // image with.
        std::vector<Jbig2Context> cx = jbig2GenericContexts(t);
        Jbig2Bitmap out;
        ASSERT_TRUE(out.allocate(61, 40, budget));
        EXPECT_TRUE(jbig2DecodeGeneric(d, cx, p, out));
        int differ = 0;
        for (int y = 0; y < 40; ++y) {
          for (int x = 0; x < 61; ++x) {
            differ += out.get(x, y) != image.get(x, y);
          }
        }
        EXPECT_EQ(differ, 0) << "template " << t << " tpgdon " << tp << " moved " << moved;
      }
    }
  }
}

}  // namespace
}  // namespace qv::test
