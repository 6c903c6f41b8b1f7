/*
 * Implements the byte string's constructors and edits as thin wrappers over std::string, which
 * keeps the trailing NUL and holds embedded NULs. Null C strings read as empty, and positions past
 * the end are clamped or ignored.
 */
#include "pdf/core/CPDFString.h"

#include <algorithm>
#include <cstring>

namespace qv {

CPDFString::CPDFString(const char* text) : bytes_(text ? text : "") {}

CPDFString::CPDFString(const char* bytes, size_t length) : bytes_(bytes, length) {}

CPDFString::CPDFString(std::string_view bytes) : bytes_(bytes) {}

// Goes through std::to_string, so -12 gives the three bytes "-12".
CPDFString CPDFString::fromInt(int32_t value) {
  return CPDFString(std::to_string(value));
}

CPDFString& CPDFString::append(char byte) {
  bytes_.push_back(byte);
  return *this;
}

CPDFString& CPDFString::append(const CPDFString& other) {
  bytes_.append(other.bytes_);
  return *this;
}

CPDFString& CPDFString::append(const char* text) {
  if (text) {
    bytes_.append(text);
  }
  return *this;
}

CPDFString& CPDFString::append(const char* bytes, size_t length) {
  bytes_.append(bytes, length);
  return *this;
}

CPDFString& CPDFString::append(std::string_view bytes) {
  bytes_.append(bytes);
  return *this;
}

CPDFString& CPDFString::insert(size_t pos, char byte) {
  // A position past the end appends: inserting 'x' at 9 into "ab" yields "abx".
  bytes_.insert(bytes_.begin() + std::min(pos, bytes_.size()), byte);
  return *this;
}

CPDFString& CPDFString::insert(size_t pos, const char* text) {
  if (text) {
    bytes_.insert(std::min(pos, bytes_.size()), text);
  }
  return *this;
}

// An erase starting at or past the end does nothing; std::string::erase clamps count, so erase(1,
// 99) on "abc" leaves "a".
CPDFString& CPDFString::erase(size_t pos, size_t count) {
  if (pos < bytes_.size()) {
    bytes_.erase(pos, count);
  }
  return *this;
}

// ASCII letters only, whatever the process locale: under a single-byte locale <cctype> would
// also change bytes of UTF-8 sequences.
CPDFString& CPDFString::toUpper() {
  for (char& c : bytes_) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return *this;
}

CPDFString& CPDFString::toLower() {
  for (char& c : bytes_) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return *this;
}

}  // namespace qv
