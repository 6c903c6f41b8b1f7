/*
 * Converts UTF-16 to UTF-8 under a byte limit without splitting a character. A valid surrogate
 * pair becomes one code point, a lone surrogate becomes U+FFFD, and output stops before the first
 * character that would pass maxBytes.
 */
#include "platform/Utf8.h"

#include <algorithm>

namespace qv {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

size_t utf8Length(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

std::string Utf16ToUtf8(std::u16string_view text, size_t maxBytes) {
  std::string out;
  out.reserve(std::min(text.size() * 3, maxBytes));
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, one 4-byte character.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    // Stops rather than skips: with maxBytes 4, "ab€" gives "ab", since € needs 3 more bytes (2 +
    // 3 > 4).
    if (out.size() + utf8Length(c) > maxBytes) {
      break;
    }
    appendUtf8(out, c);
  }
  return out;
}

}  // namespace qv
