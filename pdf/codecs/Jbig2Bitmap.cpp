/*
 * Holds a packed 1-bit bitmap whose storage is charged to a Jbig2Budget before it is allocated or
 * grown. compose() combines another bitmap into it at an offset, clipped to both. extract() copies
 * a rectangle out into a new bitmap charged to the same budget.
 */
#include "pdf/codecs/Jbig2Bitmap.h"

#include <algorithm>

namespace qv {

bool Jbig2Bitmap::allocate(uint32_t width, uint32_t height, Jbig2Budget& budget, bool black) {
  // Cleared first, so a refused request leaves an empty bitmap. Rows are padded to whole bytes,
  // e.g. width 9 gives a stride of 2.
  width_ = height_ = 0;
  stride_ = 0;
  data_.clear();
  if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) {
    return false;
  }
  uint64_t stride = (uint64_t{width} + 7) / 8;
  if (!budget.take(stride * height)) {
    return false;
  }
  width_ = int(width);
  height_ = int(height);
  stride_ = size_t(stride);
  data_.assign(stride_ * size_t(height), black ? 0xFF : 0);
  return true;
}

void Jbig2Bitmap::fill(bool black) {
  std::fill(data_.begin(), data_.end(), black ? 0xFF : 0);
}

bool Jbig2Bitmap::growTo(uint32_t height, bool black, Jbig2Budget& budget) {
  if (height <= uint32_t(height_)) {
    return true;
  }
  // Only the added rows are charged, and they take the given colour.
  if (height > 0x7FFFFFFFu || !budget.take(uint64_t(height - uint32_t(height_)) * stride_)) {
    return false;
  }
  data_.resize(stride_ * height, black ? 0xFF : 0);
  height_ = int(height);
  return true;
}

uint64_t Jbig2Bitmap::overlap(const Jbig2Bitmap& src, int64_t x, int64_t y) const {
  // The size of the clipped intersection: a 10 x 5 source at (-3, 2) on an 8 x 6 bitmap covers 7 x
  // 4 = 28 pixels.
  int64_t w = std::min<int64_t>(x + src.width(), width_) - std::max<int64_t>(x, 0);
  int64_t h = std::min<int64_t>(y + src.height(), height_) - std::max<int64_t>(y, 0);
  return w > 0 && h > 0 ? uint64_t(w) * uint64_t(h) : 0;
}

void Jbig2Bitmap::compose(const Jbig2Bitmap& src, int64_t x, int64_t y, Jbig2Combine op) {
  // Clips the placed source to this bitmap; 64-bit coordinates keep x plus the source width from
  // overflowing int.
  int64_t x0 = std::max<int64_t>(x, 0);
  int64_t y0 = std::max<int64_t>(y, 0);
  int64_t x1 = std::min<int64_t>(x + src.width(), width_);
  int64_t y1 = std::min<int64_t>(y + src.height(), height_);
  for (int64_t dy = y0; dy < y1; ++dy) {
    const int sy = int(dy - y);
    for (int64_t dx = x0; dx < x1; ++dx) {
      const int s = src.get(int(dx - x), sy);
      const int d = get(int(dx), int(dy));
      int v = s;
      switch (op) {
        case Jbig2Combine::Or:
          v = d | s;
          break;
        case Jbig2Combine::And:
          v = d & s;
          break;
        case Jbig2Combine::Xor:
          v = d ^ s;
          break;
        case Jbig2Combine::Xnor:
          v = (d ^ s) ^ 1;
          break;
        case Jbig2Combine::Replace:
          v = s;
          break;
      }
      if (v != d) {
        set(int(dx), int(dy), v);
      }
    }
  }
}

bool Jbig2Bitmap::extract(Jbig2Bitmap& out, int x, int y, uint32_t w, uint32_t h,
                          Jbig2Budget& budget) const {
  // Fails with nothing copied when the budget refuses the new bitmap.
  if (!out.allocate(w, h, budget)) {
    return false;
  }
  for (int yy = 0; yy < int(h); ++yy) {
    for (int xx = 0; xx < int(w); ++xx) {
      if (get(x + xx, y + yy)) {
        out.set(xx, yy, 1);
      }
    }
  }
  return true;
}

}  // namespace qv
