#pragma once

// A 1-bit bitmap of the JBIG2 decoder: rows packed eight pixels to a byte, most significant
// bit first, 1 black; pixels outside it read as 0. The budget counts the bytes all bitmaps of
// one stream take (kMaxJbig2BitmapBytes).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pdf/codecs/Jbig2Limits.h"

namespace qv {

enum class Jbig2Combine : uint8_t { Or = 0, And = 1, Xor = 2, Xnor = 3, Replace = 4 };

class Jbig2Budget {
 public:
  explicit Jbig2Budget(uint64_t bytes, uint64_t pixels = kMaxJbig2DrawnPixels)
      : left_(bytes), pixelsLeft_(pixels) {}
  // Pixels drawn by placing symbols (kMaxJbig2DrawnPixels).
  bool draw(uint64_t pixels) {
    if (pixels > pixelsLeft_) {
      return false;
    }
    pixelsLeft_ -= pixels;
    return true;
  }
  bool take(uint64_t bytes) {
    if (bytes > left_) {
      return false;
    }
    left_ -= bytes;
    return true;
  }

 private:
  uint64_t left_;
  uint64_t pixelsLeft_;
};

class Jbig2Bitmap {
 public:
  Jbig2Bitmap() = default;

  // False (and an empty bitmap) when the size is beyond the budget.
  bool allocate(uint32_t width, uint32_t height, Jbig2Budget& budget, bool fill = false);

  int width() const { return width_; }
  int height() const { return height_; }
  size_t stride() const { return stride_; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  int get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
      return 0;
    }
    return (data_[size_t(y) * stride_ + size_t(x >> 3)] >> (7 - (x & 7))) & 1;
  }
  void set(int x, int y, int v) {
    uint8_t& b = data_[size_t(y) * stride_ + size_t(x >> 3)];
    uint8_t m = uint8_t(0x80 >> (x & 7));
    b = v ? uint8_t(b | m) : uint8_t(b & ~m);
  }
  uint8_t* row(int y) { return data_.data() + size_t(y) * stride_; }
  const uint8_t* row(int y) const { return data_.data() + size_t(y) * stride_; }
  void fill(bool black);
  // Grows the height (keeping the rows it has) for pages of unknown height; new rows get
  // `black`.
  bool growTo(uint32_t height, bool black, Jbig2Budget& budget);

  // Pixels of `src` at (x, y) that fall on this bitmap.
  uint64_t overlap(const Jbig2Bitmap& src, int64_t x, int64_t y) const;
  // Combines `src` onto this bitmap with its top left corner at (x, y); parts outside are cut.
  void compose(const Jbig2Bitmap& src, int64_t x, int64_t y, Jbig2Combine op);
  // The part of this bitmap at (x, y) of the given size (0 outside).
  bool extract(Jbig2Bitmap& out, int x, int y, uint32_t w, uint32_t h, Jbig2Budget& b) const;

 private:
  int width_ = 0;
  int height_ = 0;
  size_t stride_ = 0;
  std::vector<uint8_t> data_;
};

}  // namespace qv
