/*
 * Prepares annotation text for made appearances. Text strings become single-byte WinAnsi codes. DA
 * is scanned for its font, size and colour operator. Text is measured with standard-font metrics
 * through the WinAnsi encoding, so measuring expects the bytes that annotTextToWinAnsi produces.
 * annotBreakLines uses those measurements to split text into lines.
 */
#include "pdf/annots/AnnotText.h"

#include <algorithm>
#include <sstream>

#include "pdf/annots/AnnotLimits.h"
#include "pdf/core/CPDFString.h"
#include "pdf/core/NumberText.h"
#include "pdf/fonts/data/FontEncodings.h"
#include "pdf/fonts/data/StandardFonts.h"

namespace qv {

namespace {

// WinAnsi codes 0x80..0x9F and the characters they stand for.
constexpr char16_t kWinAnsiHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Codes below 0x80 and from 0xA0 to 0xFF are the same in Unicode and WinAnsi, so U+00E9 becomes
// byte 0xE9. Other characters are looked up in the table, whose zeros mark unassigned codes.
// Anything not found, such as U+4E2D, becomes '?'.
char winAnsiOf(char16_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
    return static_cast<char>(u);
  }
  for (int i = 0; i < 32; ++i) {
    if (kWinAnsiHigh[i] == u && u != 0) {
      return static_cast<char>(0x80 + i);
    }
  }
  return '?';
}

}  // namespace

AnnotDefaultAppearance readDefaultAppearance(std::string_view da) {
  AnnotDefaultAppearance out;
  std::vector<std::string> tokens;
  std::istringstream in{std::string(da)};
  for (std::string t; in >> t;) {
    tokens.push_back(t);
  }
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& op = tokens[i];
    // Tf takes the two tokens before it, so "/Helv 12 Tf" gives font Helv and size 12. A negative
    // or unreadable size becomes 0. A later Tf or colour operator overwrites an earlier one.
    if (op == "Tf" && i >= 2 && tokens[i - 2].size() > 1 && tokens[i - 2][0] == '/') {
      out.fontName = tokens[i - 2].substr(1);
      out.fontSize = std::max(0.0, readLeadingReal(tokens[i - 1]).value_or(0));
    }
    // g, rg and k take 1, 3 and 4 operands, and all of them must read as numbers. colorOp is
    // rebuilt from the tokens with single spaces, so "0  0 1   rg" is stored as "0 0 1 rg".
    const size_t operands = op == "g" ? 1 : op == "rg" ? 3 : op == "k" ? 4 : 0;
    if (operands > 0 && i >= operands) {
      std::string colour;
      bool numbers = true;
      for (size_t k = i - operands; k < i; ++k) {
        numbers = numbers && readLeadingReal(tokens[k]).has_value();
        colour += tokens[k] + " ";
      }
      if (numbers) {
        out.colorOp = colour + op;
      }
    }
  }
  return out;
}

std::string annotTextToWinAnsi(const CPDFString& text) {
  const std::string_view bytes(reinterpret_cast<const char*>(text.bytes()), text.size());
  std::string out;
  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFE &&
      static_cast<uint8_t>(bytes[1]) == 0xFF) {
    // Bytes after FE FF are read in big-endian pairs. An odd last byte is dropped, and output
    // stops once it reaches kMaxAnnotTextBytes.
    for (size_t i = 2; i + 1 < bytes.size() && out.size() < kMaxAnnotTextBytes; i += 2) {
      const char16_t u = static_cast<char16_t>((static_cast<uint8_t>(bytes[i]) << 8) |
                                               static_cast<uint8_t>(bytes[i + 1]));
      if (u >= 0xD800 && u <= 0xDBFF) {
        i += 2;  // a character beyond the basic plane: its low half goes with it
        out += '?';
        continue;
      }
      out += winAnsiOf(u);
    }
    return out;
  }
  // Without the byte order mark, the bytes are kept unchanged and cut to the same bound.
  out.assign(bytes.substr(0, kMaxAnnotTextBytes));
  return out;
}

double annotTextWidth(std::string_view text, std::string_view baseFont) {
  const StandardFont* font = StandardFont::find(baseFont);
  if (!font) {
    font = StandardFont::find("Helvetica");
  }
  const FontEncodingTable& encoding = winAnsiEncoding();
  double width = 0;
  for (char ch : text) {
    const char* glyph = encoding[static_cast<uint8_t>(ch)];
    std::optional<int> w = glyph && font ? font->width(glyph) : std::nullopt;
    // A byte with no glyph or width counts as 556 thousandths, so three such bytes measure 1.668
    // at size 1.
    width += w.value_or(556);
  }
  return width / 1000;
}

std::vector<std::string> annotBreakLines(std::string_view text, std::string_view baseFont,
                                         double size, double width) {
  std::vector<std::string> lines;
  std::string line;
  double lineWidth = 0;
  auto widthOf = [&](std::string_view s) { return annotTextWidth(s, baseFont) * size; };
  auto endLine = [&] {
    lines.push_back(line);
    line.clear();
    lineWidth = 0;
  };
  size_t i = 0;
  // i runs one past the end so the last line is always pushed. "" gives one empty line, and "a\n"
  // gives "a" and "". CR LF counts as one break.
  while (i <= text.size() && lines.size() <= kMaxAnnotTextBytes) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      endLine();
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') {
        ++i;
      }
      ++i;
      continue;
    }
    // The next word with the spaces before it.
    size_t end = i;
    while (end < text.size() && text[end] == ' ') {
      ++end;
    }
    while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text[end] != '\r') {
      ++end;
    }
    std::string_view word = text.substr(i, end - i);
    i = end;
    const double wordWidth = widthOf(word);
    // For example, take width 20, size 10 and 0.5 per character. "aa" (10) fits. " bb" (15) would
    // make 25, so "aa" ends and "bb" starts the next line.
    if (lineWidth + wordWidth <= width) {
      line += word;
      lineWidth += wordWidth;
      continue;
    }
    if (!line.empty()) {
      // The spaces that ended the line are dropped.
      endLine();
      const size_t start = word.find_first_not_of(' ');
      word = start == std::string_view::npos ? std::string_view() : word.substr(start);
    }
    // A word wider than the line is broken inside, character by character.
    for (char ch : word) {
      const double w = widthOf(std::string_view(&ch, 1));
      // Each line takes at least one character, so even a character wider than the line moves the
      // loop forward.
      if (!line.empty() && lineWidth + w > width) {
        endLine();
      }
      line += ch;
      lineWidth += w;
    }
  }
  return lines;
}

}  // namespace qv
