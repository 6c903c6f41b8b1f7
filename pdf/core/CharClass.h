#pragma once

// The byte classes of PDF syntax (PDF 1.7, 7.2.2), shared by every reader of PDF-like text
// in the engine: the lexer, the cross-reference reader, the CMap tokenizer, the ASCIIHex
// filter and the calculator functions. Independent of the process locale, unlike <cctype>.

#include <array>
#include <cstdint>

namespace qv {

namespace charclass_detail {

enum : uint8_t { kRegular = 0, kWhite = 1, kDelimiter = 2 };

constexpr std::array<uint8_t, 256> makeTable() {
  std::array<uint8_t, 256> t{};
  for (int c : {0x00, 0x09, 0x0a, 0x0c, 0x0d, 0x20}) {
    t[static_cast<size_t>(c)] = kWhite;
  }
  for (char c : {'%', '(', ')', '/', '<', '>', '[', ']', '{', '}'}) {
    t[static_cast<uint8_t>(c)] = kDelimiter;
  }
  return t;
}

inline constexpr std::array<uint8_t, 256> kTable = makeTable();

}  // namespace charclass_detail

// Each takes a byte (0..255) or -1 for the end of the input, which is of no class; the char
// overloads read the char as a byte whatever its signedness.

// NUL, tab, line feed, form feed, carriage return and space.
constexpr bool isPdfWhite(int c) {
  return c >= 0 && c < 256 &&
         charclass_detail::kTable[static_cast<size_t>(c)] == charclass_detail::kWhite;
}
constexpr bool isPdfWhite(char c) {
  return isPdfWhite(static_cast<int>(static_cast<unsigned char>(c)));
}

// ( ) < > [ ] { } / %
constexpr bool isPdfDelimiter(int c) {
  return c >= 0 && c < 256 &&
         charclass_detail::kTable[static_cast<size_t>(c)] == charclass_detail::kDelimiter;
}
constexpr bool isPdfDelimiter(char c) {
  return isPdfDelimiter(static_cast<int>(static_cast<unsigned char>(c)));
}

// Anything else: the bytes of names, numbers and keywords.
constexpr bool isPdfRegular(int c) {
  return c >= 0 && c < 256 &&
         charclass_detail::kTable[static_cast<size_t>(c)] == charclass_detail::kRegular;
}
constexpr bool isPdfRegular(char c) {
  return isPdfRegular(static_cast<int>(static_cast<unsigned char>(c)));
}

constexpr bool isDecimalDigit(int c) {
  return c >= '0' && c <= '9';
}

}  // namespace qv
