#pragma once

// Bounds that keep the JBIG2 decoder safe on hostile data. Each lies far above what a scanned
// page needs, so no well-formed stream decodes differently because of it.

#include <cstdint>

namespace qv {

// Most bytes all the bitmaps of one JBIG2 stream may take together: the page, intermediate
// regions, every symbol and collective bitmap. A tiny file can declare a region of 2^32 x
// 2^32 pixels or millions of symbols; a bitmap past the budget is refused before it is
// allocated and its segment is reported and skipped. A 600 dpi A3 page takes 9 MB.
inline constexpr uint64_t kMaxJbig2BitmapBytes = uint64_t{1} << 28;

// Most symbols one symbol dictionary may hold, counting those it takes from the dictionaries
// it refers to, and most symbols a text region may use. Symbol IDs are coded with up to
// log2 of this many bits, which also bounds the IAID context table (2^21 entries).
inline constexpr uint32_t kMaxJbig2Symbols = uint32_t{1} << 20;

// Most segments one segment header may refer to. Real streams refer to a handful (the symbol
// dictionaries and tables of a text region); the long form of the count allows 2^29.
inline constexpr uint32_t kMaxJbig2ReferredSegments = 4096;

// Most lines of one custom Huffman table. A table's range lines each cover 2^RANGELEN values
// between its low and high bounds, so hostile bounds with zero-length ranges could ask for
// four billion lines.
inline constexpr uint32_t kMaxJbig2HuffmanLines = 4096;

// Most symbol instances one text region (or one aggregate symbol) may place. Each instance
// costs decoding work even when its symbol is tiny, and the count is a 32-bit field.
inline constexpr uint32_t kMaxJbig2TextInstances = uint32_t{1} << 24;

// Most pixels text regions (with aggregate symbols) of one stream may draw. Placing an
// instance costs its area on the region, and a few bits of data can place another copy of a
// large symbol on the same spot, so the instance count alone does not bound the work. A
// page's text draws each pixel about once: a 600 dpi A3 page has 70 million.
inline constexpr uint64_t kMaxJbig2DrawnPixels = uint64_t{1} << 30;

// Most segments of one stream (globals and page data together).
inline constexpr uint32_t kMaxJbig2Segments = uint32_t{1} << 16;

// Bytes the arithmetic decoder may go on reading past the end of its data before the region
// it decodes is ended as damaged. A well-formed coder's flush leaves it at most a few bytes
// short; past the end every read gives 1 bits, so a hostile region of billions of pixels
// over a few bytes of data would otherwise keep the decoder busy for minutes.
inline constexpr uint32_t kMaxJbig2ArithOverrun = 1024;

}  // namespace qv
