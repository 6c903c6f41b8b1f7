/*
 * Reads a ToUnicode CMap into a CPDFToUnicode. parse runs the shared token loop and hands each
 * bfchar or bfrange section to its reader. The readers take source codes through readCode and
 * destinations through readUnits, and store them with assign. usecmap calls parse again on the
 * text of a configured file, one depth level deeper. A section reader that meets a word other than
 * its end keyword returns it, so the loop handles that word next. rangeWork_ is one budget for all
 * ranges this parser reads, including those of CMaps pulled in by usecmap.
 */
#include "pdf/fonts/cmap/ToUnicodeCMapParser.h"

#include "pdf/config/CPDFConfig.h"
#include "pdf/config/CharMapLimits.h"
#include "pdf/config/TextLineReader.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

namespace {

bool isDelimiter(const CMapTokenizer::Token& token, std::string_view text) {
  return token.kind == CMapTokenizer::Kind::Delimiter && token.text == text;
}

// Skips an array's elements up to its closing bracket.
void skipArray(CMapTokenizer& tokens) {
  for (auto t = tokens.next(); t.kind != CMapTokenizer::Kind::End && !isDelimiter(t, "]");
       t = tokens.next()) {
  }
}

}  // namespace

void ToUnicodeCMapParser::parse(std::string_view text, int depth) {
  CMapTokenizer::forEachToken(
      text, [&](CMapTokenizer& tokens, const Token& token, const Token& previous) {
        // usecmap comes after its operand, so the name is the token before the keyword.
        if (token.isWord("usecmap") && previous.kind == CMapTokenizer::Kind::Name) {
          useCMap(previous.text, depth);
        } else if (token.isWord("beginbfchar")) {
          return parseBfchar(tokens);
        } else if (token.isWord("beginbfrange")) {
          return parseBfrange(tokens);
        }
        // Returning an End token tells forEachToken to read the next token itself.
        return Token();
      });
}

void ToUnicodeCMapParser::useCMap(const std::string& name, int depth) {
  // depth counts the files above this one, and the limit stops a CMap that names itself from
  // recursing without end.
  if (depth + 1 > kMaxUseCMapDepth) {
    reportError(-1, "Too many nested usecmap in ToUnicode CMap ('%s')", name.c_str());
    return;
  }
  ConfigFile file = config_.findToUnicodeFile(name);
  std::optional<std::string> text;
  if (file) {
    text = file.readAll();
  }
  if (!text) {
    reportError(-1, "Couldn't find ToUnicode CPDFMap file for '%s'", name.c_str());
    return;
  }
  // The used CMap is read at the point where usecmap appears. Its entries therefore override
  // earlier entries for the same code, and later ones override them.
  parse(*text, depth + 1);
}

bool ToUnicodeCMapParser::readCode(const Token& token, uint32_t& code) const {
  // A source code must have exactly codeDigits_ digits; a code of any other width is rejected, not
  // padded.
  return token.kind == CMapTokenizer::Kind::Hex && token.text.size() == codeDigits_ &&
         parseHex(token.text, code);
}

bool ToUnicodeCMapParser::readUnits(const std::string& digits, CPDFToUnicode::Units& units) const {
  units = CPDFToUnicode::Units();
  if (digits.size() < 4) {
    // Fewer than four digits: one value, as a lenient reading of short destinations.
    uint32_t value = 0;
    if (!parseHex(digits, value)) {
      return false;
    }
    units.units[0] = static_cast<char16_t>(value);
    units.count = 1;
    return true;
  }
  // Digits are read in groups of four, one UTF-16 unit per group. Trailing digits short of a full
  // group are not read, and units beyond the array's size are parsed but dropped. Example:
  // "00410042" gives 0x0041 and 0x0042.
  size_t count = digits.size() / 4;
  for (size_t i = 0; i < count; ++i) {
    uint32_t value = 0;
    if (!parseHex(std::string_view(digits).substr(4 * i, 4), value)) {
      return false;
    }
    if (i < units.units.size()) {
      units.units[i] = static_cast<char16_t>(value);
      units.count = static_cast<int>(i + 1);
    }
  }
  return true;
}

void ToUnicodeCMapParser::assign(uint32_t code, const CPDFToUnicode::Units& units, bool direct,
                                 uint32_t offset) {
  CPDFToUnicode::Units shifted = units;
  // The offset goes only to the last unit, since a bfrange destination is incremented once per
  // code. Example: <0020> <0022> <0041> maps 0x20, 0x21 and 0x22 to 0x41, 0x42 and 0x43.
  char16_t& last = shifted.units[shifted.count - 1];
  last = static_cast<char16_t>(last + offset);
  // A destination of at most four digits is one unit and goes into the flat array.
  if (direct) {
    map_.setDirect(code, shifted.units[0]);
  } else {
    map_.setUnits(code, shifted);
  }
}

bool ToUnicodeCMapParser::takeRangeWork(uint32_t count) {
  // The check comes before adding, so a range that would pass the limit is rejected whole and the
  // total stays within it. The error is reported only once.
  if (rangeWork_ + count > kMaxToUnicodeRangeWork) {
    if (!rangeWorkReported_) {
      reportError(-1, "Too many bfrange entries in ToUnicode CMap");
      rangeWorkReported_ = true;
    }
    return false;
  }
  rangeWork_ += count;
  return true;
}

ToUnicodeCMapParser::Token ToUnicodeCMapParser::parseBfchar(CMapTokenizer& tokens) {
  for (;;) {
    Token source = tokens.next();
    // End ends the section like endbfchar does, so a block that is still open when the text runs
    // out is accepted.
    if (source.kind == CMapTokenizer::Kind::End || source.isWord("endbfchar")) {
      return Token();
    }
    // A word where a source code should be means the section ended without endbfchar. Handing the
    // word back lets the loop act on it.
    if (source.kind == CMapTokenizer::Kind::Word) {
      return source;
    }
    Token dest = tokens.next();
    if (dest.kind == CMapTokenizer::Kind::End) {
      reportError(-1, "Illegal bfchar block in ToUnicode CPDFMap");
      return Token();
    }
    uint32_t code = 0;
    if (!readCode(source, code) || dest.kind != CMapTokenizer::Kind::Hex || dest.text.empty()) {
      reportError(-1, "Illegal line in bfchar block in ToUnicode CMap");
      // An array destination is skipped whole, so its elements are not read as later pairs.
      if (isDelimiter(dest, "[")) {
        skipArray(tokens);
      } else if (dest.kind == CMapTokenizer::Kind::Word) {
        return dest;
      }
      continue;
    }
    CPDFToUnicode::Units units;
    if (!readUnits(dest.text, units)) {
      reportError(-1, "Illegal line in bfchar block in ToUnicode CPDFMap");
      continue;
    }
    assign(code, units, dest.text.size() <= 4, 0);
  }
}

ToUnicodeCMapParser::Token ToUnicodeCMapParser::parseBfrange(CMapTokenizer& tokens) {
  for (;;) {
    Token low = tokens.next();
    if (low.kind == CMapTokenizer::Kind::End || low.isWord("endbfrange")) {
      return Token();
    }
    if (low.kind == CMapTokenizer::Kind::Word) {
      return low;
    }
    Token high = tokens.next();
    // The destination is read only when high exists, so a single End check covers both tokens
    // being missing.
    Token dest = high.kind == CMapTokenizer::Kind::End ? Token() : tokens.next();
    if (dest.kind == CMapTokenizer::Kind::End) {
      reportError(-1, "Illegal bfrange block in ToUnicode CPDFMap");
      return Token();
    }
    uint32_t first = 0;
    uint32_t last = 0;
    bool isArray = isDelimiter(dest, "[");
    if (!readCode(low, first) || !readCode(high, last) ||
        (!isArray && (dest.kind != CMapTokenizer::Kind::Hex || dest.text.empty()))) {
      reportError(-1, "Illegal line in bfrange block in ToUnicode CPDFMap");
      if (isArray) {
        skipArray(tokens);
      } else if (dest.kind == CMapTokenizer::Kind::Word) {
        return dest;
      }
      continue;
    }
    if (isArray) {
      // One destination per code, in order (PDF 1.7, 9.10.3).
      uint32_t code = first;
      // Each element maps the next code. Elements that come once the code has passed last are read
      // but ignored.
      for (Token element = tokens.next();
           element.kind != CMapTokenizer::Kind::End && !isDelimiter(element, "]");
           element = tokens.next()) {
        CPDFToUnicode::Units units;
        if (code > last || element.kind != CMapTokenizer::Kind::Hex || element.text.empty() ||
            !readUnits(element.text, units) || !takeRangeWork(1)) {
          continue;
        }
        assign(code++, units, element.text.size() <= 4, 0);
      }
      continue;
    }
    CPDFToUnicode::Units units;
    if (!readUnits(dest.text, units)) {
      reportError(-1, "Illegal line in bfrange block in ToUnicode CPDFMap");
      continue;
    }
    // A reversed range is skipped, and the full count is charged up front. Example: <0000> <FFFF>
    // costs 65536.
    if (last < first || !takeRangeWork(last - first + 1)) {
      continue;
    }
    for (uint32_t code = first; code <= last; ++code) {
      assign(code, units, dest.text.size() <= 4, code - first);
    }
  }
}

}  // namespace qv
