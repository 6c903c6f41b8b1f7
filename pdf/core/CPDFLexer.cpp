/*
 * Splits PDF bytes into tokens, read from one stream or from an array of content streams as if
 * they were joined. nextByte hides the joins by opening the next stream entry when one ends.
 * nextObject skips whitespace and comments, then picks a lexer by the first byte: numbers, literal
 * or hex strings, names, or keywords. Brackets and dictionary delimiters come back as command
 * objects for the parser to assemble, and token lengths are bounded by kMaxStringLength,
 * kMaxNameLength and kMaxCommandLength.
 */
#include "pdf/core/CPDFLexer.h"

#include <cstdint>

#include "pdf/core/CPDFArray.h"
#include "pdf/core/CharClass.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/core/HexDigit.h"
#include "pdf/core/Limits.h"

namespace qv {

namespace {

bool isWhite(int c) {
  return isPdfWhite(c);
}
bool isRegular(int c) {
  return isPdfRegular(c);
}
bool isDigit(int c) {
  return isDecimalDigit(c);
}

// Appends one byte to a string under construction, dropping bytes past kMaxStringLength
// (reported once per string).
void appendBounded(std::string& s, int byte, bool& tooLong, int64_t pos) {
  // The caller keeps consuming the bytes that are dropped, so the closing delimiter is still found
  // and the next token starts in the right place.
  if (s.size() < kMaxStringLength) {
    s.push_back(static_cast<char>(byte));
  } else if (!tooLong) {
    tooLong = true;
    reportError(pos, "String too long");
  }
}

}  // namespace

// The stream is adopted into the reference count and rewound before reading.
CPDFLexer::CPDFLexer(CPDFObjectResolver* xref, std::unique_ptr<CPDFStream> stream)
    : xref_(xref), cur_(RefPtr<CPDFStream>::adopt(std::move(stream))) {
  if (cur_) {
    cur_->reset();
  }
}

// A value that is neither a stream nor an array leaves cur_ null, so the first nextByte returns
// -1.
CPDFLexer::CPDFLexer(CPDFObjectResolver* xref, const CPDFObject& streams) : xref_(xref) {
  if (streams.isStream()) {
    cur_ = streams.streamRef();
    cur_->reset();
  } else if (streams.isArray()) {
    streams_ = streams.arrayRef();
    startStream(0);
  } else {
    reportError(-1, "Weird page contents");
  }
}

CPDFLexer::~CPDFLexer() {
  closeCurrent();
}

void CPDFLexer::closeCurrent() {
  if (cur_) {
    cur_->close();
    cur_.reset();
  }
}

bool CPDFLexer::startStream(int index) {
  for (int i = index; streams_ && i < streams_->count(); ++i) {
    // Entries may be references; with no resolver of its own, the lexer uses the array's resolver.
    // Entries that are not streams are reported and passed over.
    CPDFObject obj = streams_->at(i).resolve(xref_ ? xref_ : streams_->resolver());
    if (obj.isStream()) {
      cur_ = obj.streamRef();
      index_ = i;
      cur_->reset();
      return true;
    }
    reportError(-1, "Weird page contents");
  }
  return false;
}

int CPDFLexer::nextByte() {
  while (cur_) {
    const int c = cur_->nextChar();
    if (c >= 0) {
      return c;
    }
    closeCurrent();
    // No byte is inserted between streams, so a token split across two streams reads as one. Once
    // none remain, streams_ is dropped and every later call returns -1.
    if (!streams_ || !startStream(index_ + 1)) {
      streams_.reset();
      return -1;
    }
  }
  return -1;
}

// Returns -1 when there is no current stream, as after the input ends.
int64_t CPDFLexer::getPos() const {
  return cur_ ? cur_->getPos() : -1;
}

void CPDFLexer::setPos(int64_t pos) {
  if (cur_) {
    cur_->setPos(pos);
  }
}

// CR, LF or CR LF each count as one line end.
void CPDFLexer::skipToNextLine() {
  while (true) {
    const int c = nextByte();
    if (c < 0 || c == '\n') {
      return;
    }
    if (c == '\r') {
      if (peekByte() == '\n') {
        nextByte();
      }
      return;
    }
  }
}

CPDFObject CPDFLexer::nextObject() {
  int c;
  bool comment = false;
  while (true) {
    c = nextByte();
    if (c < 0) {
      return CPDFObject::makeEof();
    }
    // A comment ends at CR or LF, and a '%' inside it changes nothing.
    if (comment) {
      if (c == '\r' || c == '\n') {
        comment = false;
      }
    } else if (c == '%') {
      comment = true;
    } else if (!isWhite(c)) {
      break;
    }
  }

  switch (c) {
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
    case '-':
    case '.':
      // A leading '+' is not listed here, so it goes to lexKeyword.
      return lexNumber(c);
    case '(':
      return lexString();
    case '/':
      return lexName();
    case '<':
      if (peekByte() == '<') {
        nextByte();
        return CPDFObject::makeCmd("<<");
      }
      return lexHexString();
    case '>':
      if (peekByte() == '>') {
        nextByte();
        return CPDFObject::makeCmd(">>");
      }
      reportError(getPos(), "Illegal character '>'");
      return CPDFObject::makeError();
    case '[':
      return CPDFObject::makeCmd("[");
    case ']':
      return CPDFObject::makeCmd("]");
    case ')':
    case '{':
    case '}':
      reportError(getPos(), "Illegal character '%c'", c);
      return CPDFObject::makeError();
    default:
      return lexKeyword(c);
  }
}

CPDFObject CPDFLexer::lexNumber(int c) {
  // Integers that do not fit 32 bits become reals instead of wrapping around, so a huge
  // value stays huge rather than turning into a small or negative one.
  const bool negative = c == '-';
  bool real = false;
  int64_t intPart = 0;
  double value = 0.0;
  bool big = false;
  if (isDigit(c)) {
    intPart = c - '0';
  }
  if (c != '.') {
    while (isDigit(peekByte())) {
      const int d = nextByte() - '0';
      if (big) {
        value = value * 10 + d;
      } else {
        intPart = intPart * 10 + d;
        // The bound is INT32_MAX + 1 so that -2147483648 still becomes an integer. 2147483648
        // itself is not big, but it fails the test below and becomes a real.
        if (intPart > int64_t{INT32_MAX} + 1) {
          big = true;
          value = static_cast<double>(intPart);
        }
      }
    }
    if (peekByte() == '.') {
      nextByte();
      real = true;
    }
  } else {
    real = true;
  }
  if (!big) {
    value = static_cast<double>(intPart);
  }
  if (real) {
    double scale = 0.1;
    while (isDigit(peekByte())) {
      value += (nextByte() - '0') * scale;
      scale *= 0.1;
    }
  }
  // A '-' alone gives the integer 0, a '.' alone gives the real 0.0, and '-.5' gives the real
  // -0.5.
  if (!real && !big && (negative || intPart <= INT32_MAX)) {
    return CPDFObject::makeInt(static_cast<int32_t>(negative ? -intPart : intPart));
  }
  return CPDFObject::makeReal(negative ? -value : value);
}

CPDFObject CPDFLexer::lexString() {
  std::string s;
  bool tooLong = false;
  // nesting starts at 1 for the opening '(' already read. Balanced inner parentheses are kept in
  // the string, and only the ')' that brings nesting to 0 ends it.
  int nesting = 1;
  while (true) {
    int c = nextByte();
    int out = -1;
    if (c < 0) {
      reportError(getPos(), "Unterminated string");
      break;
    }
    if (c == '(') {
      ++nesting;
      out = c;
    } else if (c == ')') {
      if (--nesting == 0) {
        break;
      }
      out = c;
    } else if (c == '\\') {
      c = nextByte();
      switch (c) {
        case -1:
          reportError(getPos(), "Unterminated string");
          return CPDFObject::makeString(CPDFString(std::move(s)));
        case 'n':
          out = '\n';
          break;
        case 'r':
          out = '\r';
          break;
        case 't':
          out = '\t';
          break;
        case 'b':
          out = '\b';
          break;
        case 'f':
          out = '\f';
          break;
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7': {
          // Up to three octal digits are read and kept to one byte: octal 101 gives 65, and octal
          // 777 gives 511 & 0xff = 255.
          int v = c - '0';
          for (int i = 0; i < 2 && peekByte() >= '0' && peekByte() <= '7'; ++i) {
            v = v * 8 + (nextByte() - '0');
          }
          out = v & 0xff;
          break;
        }
        // A backslash before CR, LF or CR LF joins the lines and adds nothing.
        case '\r':
          if (peekByte() == '\n') {
            nextByte();
          }
          break;
        case '\n':
          break;
        // Any other escaped byte stands for itself, as with an escaped parenthesis.
        default:
          out = c;
          break;
      }
    } else {
      out = c;
    }
    if (out >= 0) {
      appendBounded(s, out, tooLong, getPos());
    }
  }
  return CPDFObject::makeString(CPDFString(std::move(s)));
}

CPDFObject CPDFLexer::lexName() {
  std::string name;
  while (isRegular(peekByte())) {
    int c = nextByte();
    // #xx gives one byte, while a '#' with no hex digit after it stays a literal '#'.
    if (c == '#') {
      const int hi = hexDigitValue(peekByte());
      if (hi >= 0) {
        nextByte();
        const int lo = hexDigitValue(peekByte());
        if (lo >= 0) {
          nextByte();
          c = hi * 16 + lo;
        } else {
          reportError(getPos(), "Illegal digit in hex char in name");
          nextByte();
          c = hi * 16;
        }
      }
    }
    if (name.size() >= kMaxNameLength) {
      reportError(getPos(), "Name token too long");
      break;
    }
    name.push_back(static_cast<char>(c));
  }
  // A '/' followed directly by a delimiter gives an empty name.
  return CPDFObject::makeName(name);
}

CPDFObject CPDFLexer::lexHexString() {
  std::string s;
  bool tooLong = false;
  int high = -1;
  while (true) {
    const int c = nextByte();
    if (c == '>') {
      break;
    }
    if (c < 0) {
      reportError(getPos(), "Unterminated hex string");
      break;
    }
    // Whitespace may appear between hex digits, and an invalid digit counts as 0.
    if (isWhite(c)) {
      continue;
    }
    int v = hexDigitValue(c);
    if (v < 0) {
      reportError(getPos(), "Illegal character <%02x> in hex string", c);
      v = 0;
    }
    if (high < 0) {
      high = v;
    } else {
      appendBounded(s, high * 16 + v, tooLong, getPos());
      high = -1;
    }
  }
  // An odd digit count pads the last digit with 0, so <ABC> gives bytes 0xAB, 0xC0.
  if (high >= 0) {
    appendBounded(s, high * 16, tooLong, getPos());
  }
  return CPDFObject::makeString(CPDFString(std::move(s)));
}

CPDFObject CPDFLexer::lexKeyword(int c) {
  std::string token(1, static_cast<char>(c));
  while (isRegular(peekByte())) {
    const int next = nextByte();
    if (token.size() >= kMaxCommandLength) {
      reportError(getPos(), "Command token too long");
      break;
    }
    token.push_back(static_cast<char>(next));
  }
  if (token == "true") {
    return CPDFObject::makeBool(true);
  }
  if (token == "false") {
    return CPDFObject::makeBool(false);
  }
  if (token == "null") {
    return CPDFObject::makeNull();
  }
  // Any other token, including operators such as BT or R, comes back as a command.
  return CPDFObject::makeCmd(token);
}

}  // namespace qv
