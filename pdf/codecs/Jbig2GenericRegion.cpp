/*
 * Decodes generic and refinement region bitmaps pixel by pixel with the adaptive arithmetic
 * decoder, and MMR regions through FaxDecoder. For each pixel a context number is built from
 * neighbours already decoded (and, for refinement, from the reference bitmap). That number indexes
 * a context table the caller owns, so the table can carry state across calls. Neighbours are read
 * through Jbig2Bitmap::get, which returns 0 outside the bitmap, so edges need no special case.
 */
#include "pdf/codecs/Jbig2GenericRegion.h"

#include <cstring>

#include "pdf/codecs/FaxDecoder.h"

namespace qv {

namespace {

// Position of a template pixel relative to the pixel being coded; a negative y lies in a row
// above.
struct Offset {
  int8_t x;
  int8_t y;
};

// The pixels of each template, most significant context bit first: raster order, with each
// adaptive pixel where its default position stands.

void templatePixels(int t, const Jbig2GenericParams& p, std::vector<Offset>& out) {
  out.clear();
  auto at = [&](int i) { out.push_back({p.atX[i], p.atY[i]}); };
  auto run = [&](int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x) {
      out.push_back({int8_t(x), int8_t(y)});
    }
  };
  // Template 0 yields 16 offsets, template 1 yields 13, and templates 2 and 3 yield 10 each,
  // matching kContextBits so every context fits its table.
  switch (t) {
    case 0:
      at(3), run(-2, -1, 1), at(2), at(1), run(-1, -2, 2), at(0), run(0, -4, -1);
      break;
    case 1:
      run(-2, -1, 2), run(-1, -2, 2), at(0), run(0, -3, -1);
      break;
    case 2:
      run(-2, -1, 1), run(-1, -2, 1), at(0), run(0, -2, -1);
      break;
    default:
      run(-1, -3, 1), at(0), run(0, -4, -1);
      break;
  }
}

// The context of the line's first pixel in typical prediction mode, one per template.
constexpr uint32_t kSltp[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};
// Context bits per template; the table for template t holds 2^bits entries, for example 65536 for
// template 0.
constexpr int kContextBits[4] = {16, 13, 10, 10};

}  // namespace

std::vector<Jbig2Context> jbig2GenericContexts(int templateId) {
  return std::vector<Jbig2Context>(size_t{1} << kContextBits[templateId & 3]);
}

bool jbig2DecodeGeneric(Jbig2ArithDecoder& d, std::vector<Jbig2Context>& cx,
                        const Jbig2GenericParams& p, Jbig2Bitmap& out) {
  const int t = p.templateId & 3;
  // A table of the wrong size, such as one made for another template, is replaced by a fresh one,
  // so the context index below stays in range.
  if (cx.size() != (size_t{1} << kContextBits[t])) {
    cx = jbig2GenericContexts(t);
  }
  std::vector<Offset> pix;
  templatePixels(t, p, pix);
  const int n = int(pix.size());
  const int w = out.width();
  const int h = out.height();
  int ltp = 0;
  for (int y = 0; y < h; ++y) {
    if (d.overrun()) {
      return false;
    }
    if (p.typicalPrediction) {
      // Each row decodes one bit that toggles whether the row repeats the row above; a repeated
      // first row stays as it was allocated.
      ltp ^= d.decode(cx[kSltp[t]]);
      if (ltp) {
        if (y > 0) {
          std::memcpy(out.row(y), out.row(y - 1), out.stride());
        }
        continue;
      }
    }
    // Only black pixels are written, so out must start all white, as a freshly allocated bitmap
    // does.
    for (int x = 0; x < w; ++x) {
      uint32_t c = 0;
      for (int i = 0; i < n; ++i) {
        // The first offset ends up in the highest bit: for template 0, the pixel at adaptive
        // position 3 becomes bit 15.
        c = (c << 1) | uint32_t(out.get(x + pix[i].x, y + pix[i].y));
      }
      if (d.decode(cx[c])) {
        out.set(x, y, 1);
      }
    }
  }
  return true;
}

bool jbig2DecodeMmr(std::span<const uint8_t> data, Jbig2Bitmap& out, const CodecReport& report) {
  FaxParams fp;
  // k = -1 selects pure two-dimensional coding, and blackIs1 makes the fax rows use 1 for black
  // like the bitmap does, so each row is copied byte for byte.
  fp.k = -1;
  fp.columns = out.width();
  fp.rows = out.height();
  fp.endOfBlock = true;
  fp.blackIs1 = true;
  FaxDecoder fax(data, fp);
  fax.setErrorSink([&](const std::string& m) { report("JBIG2 MMR region: %s", m.c_str()); });
  if (!fax.start()) {
    return false;
  }
  for (int y = 0; y < out.height(); ++y) {
    const uint8_t* row = fax.nextRow();
    if (!row) {
      report("JBIG2 MMR region ends after %d of %d rows", y, out.height());
      return false;
    }
    std::memcpy(out.row(y), row, out.stride());
  }
  return true;
}

std::vector<Jbig2Context> jbig2RefineContexts(int templateId) {
  // 13 context bits (8192 entries) for template 0, 10 bits (1024 entries) for template 1.
  return std::vector<Jbig2Context>(templateId ? 1024 : 8192);
}

namespace {

uint32_t refineContext(const Jbig2RefineParams& p, const Jbig2Bitmap& out, int x, int y) {
  const Jbig2Bitmap& r = *p.reference;
  // (rx, ry) is the reference pixel that lines up with (x, y) under the dx, dy offset.
  const int rx = x - p.dx;
  const int ry = y - p.dy;
  uint32_t c;
  // Template 0 uses 13 pixels: four from out, including its adaptive pixel, and nine from the
  // reference. Template 1 uses four from out and six from the reference.
  if (p.templateId == 0) {
    c = uint32_t(out.get(x + p.atX[0], y + p.atY[0]));
    c = (c << 1) | uint32_t(out.get(x, y - 1));
    c = (c << 1) | uint32_t(out.get(x + 1, y - 1));
    c = (c << 1) | uint32_t(out.get(x - 1, y));
    c = (c << 1) | uint32_t(r.get(rx + p.atX[1], ry + p.atY[1]));
    c = (c << 1) | uint32_t(r.get(rx, ry - 1));
    c = (c << 1) | uint32_t(r.get(rx + 1, ry - 1));
  } else {
    c = uint32_t(out.get(x - 1, y - 1));
    c = (c << 1) | uint32_t(out.get(x, y - 1));
    c = (c << 1) | uint32_t(out.get(x + 1, y - 1));
    c = (c << 1) | uint32_t(out.get(x - 1, y));
    c = (c << 1) | uint32_t(r.get(rx, ry - 1));
  }
  c = (c << 1) | uint32_t(r.get(rx - 1, ry));
  c = (c << 1) | uint32_t(r.get(rx, ry));
  c = (c << 1) | uint32_t(r.get(rx + 1, ry));
  if (p.templateId == 0) {
    c = (c << 1) | uint32_t(r.get(rx - 1, ry + 1));
  }
  c = (c << 1) | uint32_t(r.get(rx, ry + 1));
  c = (c << 1) | uint32_t(r.get(rx + 1, ry + 1));
  return c;
}

// The value all nine reference pixels around (rx, ry) share, or -1.
int typicalValue(const Jbig2Bitmap& r, int rx, int ry) {
  const int v = r.get(rx, ry);
  for (int yy = -1; yy <= 1; ++yy) {
    for (int xx = -1; xx <= 1; ++xx) {
      if (r.get(rx + xx, ry + yy) != v) {
        return -1;
      }
    }
  }
  return v;
}

}  // namespace

bool jbig2DecodeRefine(Jbig2ArithDecoder& d, std::vector<Jbig2Context>& cx,
                       const Jbig2RefineParams& p, Jbig2Bitmap& out) {
  const size_t want = p.templateId ? 1024 : 8192;
  if (cx.size() != want) {
    cx = jbig2RefineContexts(p.templateId);
  }
  // A fixed context per template, used only for the per-row typical prediction toggle.
  const uint32_t sltp = p.templateId ? 0x0008 : 0x0010;
  int ltp = 0;
  for (int y = 0; y < out.height(); ++y) {
    if (d.overrun()) {
      return false;
    }
    if (p.typicalPrediction) {
      ltp ^= d.decode(cx[sltp]);
    }
    for (int x = 0; x < out.width(); ++x) {
      // While the toggle is on, a pixel whose 3x3 reference neighbourhood holds a single value
      // takes that value without decoding; a mixed neighbourhood is decoded as usual. Every pixel
      // is set, so out need not start white.
      if (ltp) {
        int v = typicalValue(*p.reference, x - p.dx, y - p.dy);
        if (v >= 0) {
          out.set(x, y, v);
          continue;
        }
      }
      out.set(x, y, d.decode(cx[refineContext(p, out, x, y)]));
    }
  }
  return true;
}

}  // namespace qv
