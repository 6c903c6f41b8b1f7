/*
 * Writes and reads the lines of the outline file. EncodeOutlineLine indents the line, escapes the
 * title with appendEscapedTitle and appends the destination after the marker. DecodeOutlineLine
 * counts the leading tabs, undoes the escapes with unescaped, ends the title at the first
 * unescaped marker and takes only the first integer after the marker as the page.
 */
#include "extract/OutlineFileFormat.h"

#include <algorithm>
#include <cstdlib>

namespace qv {

namespace {

constexpr std::string_view kMarker = "<>,";
// Page numbers read back are clamped to this bound, far beyond any real page count.
constexpr long long kMaxOutlinePage = 1000000000;

// Escaping "<" keeps the marker out of any title because the marker begins with it, and escaping
// tabs stops a title's leading tab from being counted as depth.
void appendEscapedTitle(std::string& out, std::string_view title) {
  for (char ch : title) {
    switch (ch) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      case '<':
        out += "\\<";
        break;
      default:
        out += ch;
    }
  }
}

std::optional<char> unescaped(char ch) {
  switch (ch) {
    case '\\':
      return '\\';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case '0':
      return '\0';
    case '<':
      return '<';
    default:
      return std::nullopt;
  }
}

}  // namespace

std::string EncodeOutlineLine(int depth, std::optional<std::string_view> title,
                              const std::optional<OutlineDestination>& destination) {
  std::string line;
  if (title) {
    // A negative depth writes no tabs.
    line.append(static_cast<size_t>(std::max(depth, 0)), '\t');
    if (title->empty()) {
      // The blank keeps a top-level item with an empty title and no destination from becoming an
      // empty line, which the reader would drop.
      line += ' ';
    } else {
      appendEscapedTitle(line, *title);
    }
  }
  if (destination) {
    line += kMarker;
    for (size_t i = 0; i < destination->size(); ++i) {
      if (i > 0) {
        line += ',';
      }
      // For example, a destination {3, 0, 792, …} is written as "<>,3,0,792,…".
      line += std::to_string((*destination)[i]);
    }
  }
  line += '\n';
  return line;
}

std::optional<DecodedOutlineLine> DecodeOutlineLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  if (line.empty()) {
    return std::nullopt;
  }
  DecodedOutlineLine decoded;
  // On a line of tabs only, find_first_not_of gives npos, so pos becomes the size: depth is the
  // tab count and the title is empty.
  size_t pos = std::min(line.find_first_not_of('\t'), line.size());
  // The depth is capped at 2^20 so the tab count always fits in an int.
  decoded.depth = static_cast<int>(std::min<size_t>(pos, 1u << 20));
  while (pos < line.size()) {
    const char ch = line[pos];
    // A backslash at the end of the line, or before a character with no escape, falls through and
    // is kept literally.
    if (ch == '\\' && pos + 1 < line.size()) {
      if (const std::optional<char> escaped = unescaped(line[pos + 1])) {
        decoded.title += *escaped;
        pos += 2;
        continue;
      }
    }
    // The marker test comes after escape handling, so an escaped "\<>," stays title text.
    if (line.substr(pos).starts_with(kMarker)) {
      break;
    }
    decoded.title += ch;
    ++pos;
  }
  if (pos < line.size()) {
    const size_t begin = pos + kMarker.size();
    // The page field ends at the next comma, so only the first of the nine integers is read; for
    // example, "<>,12,0,…" gives 12.
    const size_t end = std::min(line.find(',', begin), line.size());
    // A marker with nothing after it, or followed straight by a comma, leaves the page empty.
    if (end > begin) {
      // atoi semantics: text that is not a number reads as 0.
      const std::string number(line.substr(begin, end - begin));
      // strtoll stops at the first character that is not a digit, so "12abc" gives 12 and "abc"
      // gives 0; an overflowing value saturates and is then clamped.
      const long long page = std::strtoll(number.c_str(), nullptr, 10);
      decoded.page = static_cast<int>(std::clamp(page, -kMaxOutlinePage, kMaxOutlinePage));
    }
  }
  return decoded;
}

}  // namespace qv
