/*
 * Converts a PDF text string to UTF-8 based on its leading mark. FE FF starts big-endian UTF-16.
 * EF BB BF starts UTF-8, which is kept only when the rest passes a structural check. Anything else
 * is read one byte per character through PDFDocEncoding.
 */
#include "extract/PdfTextString.h"

#include "platform/Utf8.h"

namespace qv {

namespace {

// PDFDocEncoding where it differs from Latin-1: 0x18..0x1F and 0x80..0xA0 (0 undefined).
constexpr char16_t kLow[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
// One entry per byte from 0x80 through 0xA0 inclusive, hence 33 entries, indexed by the byte minus
// 0x80.
constexpr char16_t kHigh[33] = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0xFFFD, 0x20AC,
};

bool validUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length: for example, 0xE2 >> 4 is 14, so three
    // bytes. A lone continuation byte or a lead of 0xF8 and above gives 0 and fails. Only the
    // 10xxxxxx form of the following bytes is checked, not the value they encode.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
      return false;
    }
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
        return false;
      }
    }
    i += n;
  }
  return true;
}

}  // namespace

std::string PdfTextToUtf8(std::string_view bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
      static_cast<unsigned char>(bytes[1]) == 0xFF) {
    std::u16string units;
    // Pairs are read from byte 2 onward; an odd final byte has no partner and is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      units.push_back(static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                            static_cast<unsigned char>(bytes[i + 1])));
    }
    return Utf16ToUtf8(units);
  }
  // A marked string whose remainder fails the check falls through to the byte-by-byte path, with
  // the three mark bytes included.
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF" && validUtf8(bytes.substr(3))) {
    return std::string(bytes.substr(3));
  }
  std::string out;
  for (const char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Bytes outside the two table ranges keep their own value as the code point, so 0x41 stays
    // 'A'.
    char32_t u = c;
    if (c >= 0x18 && c <= 0x1F) {
      u = kLow[c - 0x18];
    } else if (c >= 0x80 && c <= 0xA0) {
      u = kHigh[c - 0x80];
    }
    appendUtf8(out, u);
  }
  return out;
}

}  // namespace qv
