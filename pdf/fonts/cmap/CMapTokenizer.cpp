/*
 * Implements the CMap tokenizer's scanner. next skips whitespace and comments, picks the token
 * kind from the first character and moves pos_ past that token's text, so each call takes one
 * token from the borrowed view, or returns End when the text runs out. hexBytes is a separate
 * static helper that turns the digits of a Hex token into bytes.
 */
#include "pdf/fonts/cmap/CMapTokenizer.h"

#include <algorithm>

#include "pdf/core/CharClass.h"
#include "pdf/core/HexDigit.h"

namespace qv {

namespace {

bool isSpace(char c) {
  return isPdfWhite(c);
}

bool isDelimiter(char c) {
  return isPdfDelimiter(c);
}

}  // namespace

void CMapTokenizer::skipSpaceAndComments() {
  while (pos_ < text_.size()) {
    if (isSpace(text_[pos_])) {
      ++pos_;
    } else if (text_[pos_] == '%') {
      // A comment stops before the line break, and the next pass of the loop then skips the break
      // as whitespace.
      while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') {
        ++pos_;
      }
    } else {
      break;
    }
  }
}

CMapTokenizer::Token CMapTokenizer::next() {
  skipSpaceAndComments();
  Token token;
  if (pos_ >= text_.size()) {
    return token;
  }
  char c = text_[pos_];
  // The double brackets are tested before a single '<', so "<<" never starts a Hex token.
  if (c == '<' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '<') {
    pos_ += 2;
    token.kind = Kind::Delimiter;
    token.text = "<<";
  } else if (c == '>' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '>') {
    pos_ += 2;
    token.kind = Kind::Delimiter;
    token.text = ">>";
  } else if (c == '<') {
    token.kind = Kind::Hex;
    for (++pos_; pos_ < text_.size() && text_[pos_] != '>'; ++pos_) {
      if (!isSpace(text_[pos_])) {
        token.text += text_[pos_];
      }
    }
    if (pos_ < text_.size()) {
      ++pos_;  // '>'
    }
  } else if (c == '[' || c == ']' || c == '{' || c == '}' || c == '>' || c == ')') {
    ++pos_;
    token.kind = Kind::Delimiter;
    token.text = std::string(1, c);
  } else if (c == '(') {
    token.kind = Kind::String;
    size_t start = pos_;
    // depth counts the opening '(' too, so it reaches 0 only at the parenthesis that closes the
    // first one. For "(a(b)c)" it goes 1, 2, 1, 0, and the whole text is kept, outer parentheses
    // included.
    int depth = 0;
    while (pos_ < text_.size()) {
      char ch = text_[pos_++];
      if (ch == '\\') {
        ++pos_;
      } else if (ch == '(') {
        ++depth;
      } else if (ch == ')' && --depth == 0) {
        break;
      }
    }
    // A backslash as the last character steps pos_ one past the end, and clamping keeps the substr
    // length inside the text.
    pos_ = std::min(pos_, text_.size());
    token.text = std::string(text_.substr(start, pos_ - start));
  } else {
    token.kind = c == '/' ? Kind::Name : Kind::Word;
    // For a name, the start moves past the slash, so the token text leaves the slash out, while a
    // word keeps its first character.
    size_t start = c == '/' ? ++pos_ : pos_;
    while (pos_ < text_.size() && !isSpace(text_[pos_]) && !isDelimiter(text_[pos_])) {
      ++pos_;
    }
    token.text = std::string(text_.substr(start, pos_ - start));
  }
  return token;
}

bool CMapTokenizer::hexBytes(std::string_view digits, std::vector<uint8_t>& bytes) {
  bytes.clear();
  // Two digits make each byte, so an odd count fails before any byte is stored. On a bad digit,
  // the bytes made before it stay in the vector.
  if (digits.size() % 2 != 0) {
    return false;
  }
  for (size_t i = 0; i < digits.size(); i += 2) {
    int hi = hexDigitValue(digits[i]);
    int lo = hexDigitValue(digits[i + 1]);
    if (hi < 0 || lo < 0) {
      return false;
    }
    // Example: "8140" gives 8*16+1 = 0x81, then 4*16+0 = 0x40.
    bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return true;
}

}  // namespace qv
