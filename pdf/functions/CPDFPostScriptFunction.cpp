/*
 * Compiles and runs PostScript calculator functions. build reads the domain, range and stream
 * text, and compile turns the text into a flat vector of entries. Numbers become int or real
 * entries and operators become their index. Each conditional becomes a three-entry head (operator,
 * else-block start, end) followed by its blocks, each block ending in a return entry. transform
 * pushes the inputs on a CalculatorStack, exec walks the entries and recurses once per conditional
 * block, and the top n_ values become the outputs. Limits on source size, entry count and nesting
 * depth bound both compiling and running.
 */
#include "pdf/functions/CPDFPostScriptFunction.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

#include "pdf/core/CPDFObject.h"
#include "pdf/core/CPDFStream.h"
#include "pdf/core/CharClass.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/core/NumberText.h"
#include "pdf/functions/CalculatorStack.h"
#include "pdf/functions/FunctionLimits.h"

namespace qv {

namespace {

bool isAsciiAlnum(char c) {
  return isDecimalDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Sorted by name for binary search; the index is the operator number.
constexpr const char* kOperatorNames[] = {
    "abs",   "add", "and",  "atan",  "bitshift", "ceiling", "copy",  "cos",  "cvi",      "cvr",
    "div",   "dup", "eq",   "exch",  "exp",      "false",   "floor", "ge",   "gt",       "idiv",
    "index", "le",  "ln",   "log",   "lt",       "mod",     "mul",   "ne",   "neg",      "not",
    "or",    "pop", "roll", "round", "sin",      "sqrt",    "sub",   "true", "truncate", "xor",
};
// The class's operator numbers are these indices, with kXor the last, so the table and the
// constants must change together.
static_assert(std::size(kOperatorNames) == CPDFPostScriptFunction::kXor + 1);

int findOperator(std::string_view name) {
  // lower_bound relies on the names being in strict order. Example: "idiv" is found at index 19.
  auto it = std::lower_bound(std::begin(kOperatorNames), std::end(kOperatorNames), name,
                             [](const char* a, std::string_view b) { return a < b; });
  if (it == std::end(kOperatorNames) || name != *it) {
    return -1;
  }
  return static_cast<int>(it - std::begin(kOperatorNames));
}

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

// Integer results that do not fit turn into reals, as PostScript's arithmetic does.
void pushWide(CalculatorStack& stack, int64_t value) {
  // Example: 2147483647 1 add gives 2147483648, which does not fit in an int32, so a real is
  // pushed.
  if (value >= INT32_MIN && value <= INT32_MAX) {
    stack.pushInt(static_cast<int32_t>(value));
  } else {
    stack.pushReal(static_cast<double>(value));
  }
}

// NaN gives 0 and values beyond the int32 range saturate; a plain cast would be undefined
// behaviour for them.
int32_t truncateToInt(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  if (value >= 2147483647.0) {
    return INT32_MAX;
  }
  if (value <= -2147483648.0) {
    return INT32_MIN;
  }
  return static_cast<int32_t>(value);
}

// A result outside the operator's domain (logarithm of zero, root of a negative number)
// becomes 0 rather than an infinity or NaN that would poison the colour values.
void pushChecked(CalculatorStack& stack, double value) {
  if (!std::isfinite(value)) {
    reportError(-1, "Range error in PostScript function");
    value = 0.0;
  }
  stack.pushReal(value);
}

}  // namespace

class CPDFPostScriptFunction::Tokenizer {
 public:
  explicit Tokenizer(std::string_view source) : source_(source) {}

  // The next token, or false at the end of the source.
  bool next(std::string& token) {
    token.clear();
    // Braces are tokens of their own. Any other token is a run of number characters or of letters
    // and digits, depending on its first character.
    while (pos_ < source_.size() && isPdfWhite(source_[pos_])) {
      ++pos_;
    }
    if (pos_ >= source_.size()) {
      return false;
    }
    char c = source_[pos_++];
    token += c;
    if (c == '{' || c == '}') {
      return true;
    }
    bool numeric = isDecimalDigit(c) || c == '.' || c == '-';
    // Tokens stop at 64 characters, and the rest of a longer run becomes the next token.
    while (pos_ < source_.size() && token.size() < 64) {
      const char d = source_[pos_];
      bool more = numeric ? (isDecimalDigit(d) || d == '.' || d == '-') : isAsciiAlnum(d);
      if (!more) {
        break;
      }
      token += static_cast<char>(d);
      ++pos_;
    }
    return true;
  }

 private:
  std::string_view source_;
  size_t pos_ = 0;
};

std::unique_ptr<CPDFFunction> CPDFPostScriptFunction::build(const CPDFDict& dict,
                                                            CPDFStream* stream) {
  auto function = std::make_unique<CPDFPostScriptFunction>();
  if (!function->readDomainAndRange(dict)) {
    // Each failure returns the uncompiled function rather than null.
    return function;
  }
  if (!function->hasRange_) {
    reportError(-1, "Type 4 function is missing range");
    return function;
  }
  if (!stream) {
    reportError(-1, "Type 4 function isn't a stream");
    return function;
  }
  stream->reset();
  std::string source = stream->readAll(kMaxCalculatorSourceBytes);
  stream->close();
  function->compile(source);
  return function;
}

bool CPDFPostScriptFunction::compile(std::string_view source) {
  // All state is reset first, so a failed compile leaves ok_ false.
  code_.clear();
  full_ = false;
  ok_ = false;
  Tokenizer tokens(source);
  std::string token;
  // The program must open with '{'. Text after the '}' that closes the body is never read.
  if (!tokens.next(token) || token != "{") {
    reportError(-1, "Expected '{' at start of PostScript function");
    return false;
  }
  // A program past the code bound fails inside compileBlock too; it is reported here.
  const bool compiled = compileBlock(tokens, 0);
  if (full_) {
    reportError(-1, "PostScript function is too long");
    return false;
  }
  if (!compiled) {
    return false;
  }
  ok_ = true;
  return true;
}

void CPDFPostScriptFunction::add(Entry entry) {
  // Past the limit the entry is dropped and full_ is set; callers check full_, since there is no
  // return value.
  if (code_.size() >= kMaxCalculatorCodeEntries) {
    full_ = true;
    return;
  }
  // The vector grows geometrically: growing it by a fixed step made a long program cost time
  // quadratic in its length.
  code_.push_back(entry);
}

bool CPDFPostScriptFunction::compileBlock(Tokenizer& tokens, int depth) {
  // Depth 0 is the program body, so blocks compile only while fewer than kMaxCalculatorBlockDepth
  // levels deep.
  if (depth >= kMaxCalculatorBlockDepth) {
    reportError(-1, "PostScript function nested too deeply");
    return false;
  }
  std::string token;
  while (true) {
    if (full_) {
      return false;
    }
    if (!tokens.next(token)) {
      reportError(-1, "Unexpected end of PostScript function stream");
      return false;
    }
    // token is never empty here, because next returns true only after adding a character.
    const char first = token[0];
    if (isDecimalDigit(first) || first == '.' || first == '-') {
      // A token of digits, points and minus signs that is no number (a lone "-") reads as
      // 0, and an integer too large for 64 bits as a real.
      const std::optional<long long> integer =
          token.find('.') == std::string::npos ? readLeadingInteger(token) : std::nullopt;
      if (integer && *integer >= INT32_MIN && *integer <= INT32_MAX) {
        add({Entry::kInt, static_cast<int32_t>(*integer), 0.0});
      } else if (integer) {
        add({Entry::kReal, 0, static_cast<double>(*integer)});
      } else {
        add({Entry::kReal, 0, readLeadingReal(token).value_or(0.0)});
      }
    } else if (token == "{") {
      // A conditional is laid out with the operator at head, the else-block start at head+1 and
      // the position after the blocks at head+2; the then-block starts at head+3. Example: "{ { 1
      // } { 2 } ifelse }" gives ifelse, 5, 7, 1, return, 2, return, and then the body's return at
      // 7.
      size_t head = code_.size();
      // kIf is a placeholder until the keyword after the blocks decides between if and ifelse.
      add({Entry::kOperator, kIf, 0.0});
      add({Entry::kPosition, -1, 0.0});
      add({Entry::kPosition, -1, 0.0});
      // The first block is compiled before its operator is known, so if and ifelse share this
      // path.
      if (full_ || !compileBlock(tokens, depth + 1)) {
        return false;
      }
      if (!tokens.next(token)) {
        reportError(-1, "Unexpected end of PostScript function stream");
        return false;
      }
      bool twoBlocks = false;
      if (token == "{") {
        twoBlocks = true;
        // The else-block starts at the next entry to be added.
        code_[head + 1].i = static_cast<int32_t>(code_.size());
        if (!compileBlock(tokens, depth + 1)) {
          return false;
        }
        if (!tokens.next(token)) {
          reportError(-1, "Unexpected end of PostScript function stream");
          return false;
        }
      }
      if (token == "if") {
        if (twoBlocks) {
          reportError(-1, "Got 'if' operator with two blocks in PostScript function");
          return false;
        }
        code_[head].i = kIf;
      } else if (token == "ifelse") {
        if (!twoBlocks) {
          reportError(-1, "Got 'ifelse' operator with one blocks in PostScript function");
          return false;
        }
        code_[head].i = kIfelse;
      } else {
        reportError(-1, "Expected if/ifelse operator in PostScript function");
        return false;
      }
      // The end position is recorded after the keyword, so exec resumes past both blocks.
      code_[head + 2].i = static_cast<int32_t>(code_.size());
    } else if (token == "}") {
      // Every block, the program body included, ends with a return entry, and exec stops running
      // the block there.
      add({Entry::kOperator, kReturn, 0.0});
      // A return entry that could not be added fails the block.
      return !full_;
    } else {
      int op = findOperator(token);
      if (op < 0) {
        reportError(-1, "Unknown operator '%s' in PostScript function", token.c_str());
        return false;
      }
      add({Entry::kOperator, op, 0.0});
    }
  }
}

std::unique_ptr<CPDFFunction> CPDFPostScriptFunction::copy() const {
  return std::make_unique<CPDFPostScriptFunction>(*this);
}

void CPDFPostScriptFunction::transform(const double* in, double* out) const {
  CalculatorStack stack;
  // The inputs are pushed as reals in order, so in[0] is the deepest.
  for (int i = 0; i < m_; ++i) {
    stack.pushReal(in[i]);
  }
  // With no code, nothing runs and only the inputs are on the stack.
  if (!code_.empty()) {
    exec(stack, 0, 0);
  }
  // Outputs are popped from the top, last index first, so out[0] gets the deepest of the top n_
  // values.
  for (int i = n_ - 1; i >= 0; --i) {
    out[i] = clipOutput(i, stack.popNum());
  }
}

void CPDFPostScriptFunction::exec(CalculatorStack& stack, size_t pos, int depth) const {
  using V = CalculatorStack::Value;
  // Blocks nest no deeper than the compiler allowed, so the recursion is bounded by it.
  if (depth > kMaxCalculatorBlockDepth) {
    return;
  }
  while (pos < code_.size()) {
    const Entry& e = code_[pos];
    if (e.kind == Entry::kInt) {
      stack.pushInt(e.i);
      ++pos;
      continue;
    }
    if (e.kind == Entry::kReal) {
      stack.pushReal(e.r);
      ++pos;
      continue;
    }
    if (e.kind != Entry::kOperator) {
      return;  // not reachable from compiled code
    }
    switch (e.i) {
      case kIf:
      case kIfelse: {
        size_t elseStart = static_cast<size_t>(code_[pos + 1].i);
        size_t end = static_cast<size_t>(code_[pos + 2].i);
        bool condition = stack.popBool();
        if (condition) {
          // The then-block starts right after the three head entries and runs until its own return
          // entry.
          exec(stack, pos + 3, depth + 1);
        } else if (e.i == kIfelse) {
          exec(stack, elseStart, depth + 1);
        }
        // Whichever branch ran, execution resumes after both blocks.
        pos = end;
        continue;
      }
      case kReturn:
        return;
      case kAbs:
        if (stack.topIsInt()) {
          // The value is widened to 64 bits, so the abs or neg of INT32_MIN gives 2147483648 as a
          // real instead of overflowing.
          pushWide(stack, std::llabs(static_cast<int64_t>(stack.popInt())));
        } else {
          stack.pushReal(std::fabs(stack.popNum()));
        }
        break;
      case kNeg:
        if (stack.topIsInt()) {
          pushWide(stack, -static_cast<int64_t>(stack.popInt()));
        } else {
          stack.pushReal(-stack.popNum());
        }
        break;
      case kAdd:
      case kSub:
      case kMul:
        // The result stays integral only when both operands are ints, and any real operand makes
        // it real. The product of two int32 values always fits in 64 bits.
        if (stack.topIsInt(0) && stack.topIsInt(1)) {
          int64_t b = stack.popInt();
          int64_t a = stack.popInt();
          pushWide(stack, e.i == kAdd ? a + b : e.i == kSub ? a - b : a * b);
        } else {
          double b = stack.popNum();
          double a = stack.popNum();
          stack.pushReal(e.i == kAdd ? a + b : e.i == kSub ? a - b : a * b);
        }
        break;
      case kDiv: {
        double b = stack.popNum();
        double a = stack.popNum();
        // Division by zero becomes NaN, which pushChecked reports and replaces with 0. div always
        // gives a real, even for 4 2 div.
        pushChecked(stack, b != 0.0 ? a / b : NAN);
        break;
      }
      case kIdiv:
      case kMod: {
        int64_t b = stack.popIntegral();
        int64_t a = stack.popIntegral();
        if (b == 0) {
          reportError(-1, "Division by zero in PostScript function");
          stack.pushInt(0);
        } else {
          // C++ division truncates toward zero and the remainder takes the dividend's sign.
          // Example: -7 2 idiv gives -3 and -7 2 mod gives -1.
          pushWide(stack, e.i == kIdiv ? a / b : a % b);
        }
        break;
      }
      case kExp: {
        double exponent = stack.popNum();
        double base = stack.popNum();
        // A NaN or infinity from pow, as for -8 0.5 exp, ends up as 0 through pushChecked.
        pushChecked(stack, std::pow(base, exponent));
        break;
      }
      case kLn:
      case kLog: {
        double x = stack.popNum();
        // A zero or negative argument becomes NaN and therefore 0.
        pushChecked(stack, x > 0.0 ? (e.i == kLn ? std::log(x) : std::log10(x)) : NAN);
        break;
      }
      case kSqrt: {
        double x = stack.popNum();
        pushChecked(stack, x >= 0.0 ? std::sqrt(x) : NAN);
        break;
      }
      case kSin:
        // Angles are in degrees: 90 sin gives 1, within rounding.
        stack.pushReal(std::sin(stack.popNum() * kRadiansPerDegree));
        break;
      case kCos:
        stack.pushReal(std::cos(stack.popNum() * kRadiansPerDegree));
        break;
      case kAtan: {
        double den = stack.popNum();
        double num = stack.popNum();
        // atan2 handles a zero denominator, and negative angles are brought into 0..360. Example:
        // -1 0 atan gives -90 + 360 = 270.
        double angle = std::atan2(num, den) / kRadiansPerDegree;
        if (angle < 0) {
          angle += 360.0;
        }
        stack.pushReal(angle);
        break;
      }
      case kCeiling:
      case kFloor:
      case kTruncate:
      case kRound:
        // An int is already whole, so it stays on the stack untouched.
        if (!stack.topIsInt()) {
          double x = stack.popNum();
          // round goes half away from zero: 2.5 gives 3 and -2.5 gives -3.
          double r = e.i == kCeiling    ? std::ceil(x)
                     : e.i == kFloor    ? std::floor(x)
                     : e.i == kTruncate ? std::trunc(x)
                     : x >= 0           ? std::floor(x + 0.5)
                                        : std::ceil(x - 0.5);
          stack.pushReal(r);
        }
        break;
      case kCvi:
        if (!stack.topIsInt()) {
          // A real becomes its truncated int, saturated at the int32 bounds, and an int stays as
          // it is.
          stack.pushInt(truncateToInt(stack.popNum()));
        }
        break;
      case kCvr:
        if (stack.topIsInt() || stack.empty()) {
          stack.pushReal(stack.popNum());
        }
        break;
      case kEq:
      case kNe:
      case kGt:
      case kGe:
      case kLt:
      case kLe: {
        int cmp = 0;  // sign of a - b
        // Two bools compare with false below true and two ints compare exactly; any other pair
        // compares as numbers.
        if (stack.topIsBool(0) && stack.topIsBool(1)) {
          bool b = stack.popBool();
          bool a = stack.popBool();
          cmp = (a == b) ? 0 : (a ? 1 : -1);
        } else if (stack.topIsInt(0) && stack.topIsInt(1)) {
          int32_t b = stack.popInt();
          int32_t a = stack.popInt();
          // (a > b) - (a < b) gives the sign without subtracting, so it cannot overflow.
          cmp = (a > b) - (a < b);
        } else {
          double b = stack.popNum();
          double a = stack.popNum();
          cmp = (a > b) - (a < b);
        }
        bool result = e.i == kEq   ? cmp == 0
                      : e.i == kNe ? cmp != 0
                      : e.i == kGt ? cmp > 0
                      : e.i == kGe ? cmp >= 0
                      : e.i == kLt ? cmp < 0
                                   : cmp <= 0;
        stack.pushBool(result);
        break;
      }
      case kAnd:
      case kOr:
      case kXor:
        // Two bools combine logically; otherwise both values are popped as ints and combined bit
        // by bit.
        if (stack.topIsBool(0) && stack.topIsBool(1)) {
          bool b = stack.popBool();
          bool a = stack.popBool();
          stack.pushBool(e.i == kAnd ? (a && b) : e.i == kOr ? (a || b) : (a != b));
        } else {
          uint32_t b = static_cast<uint32_t>(stack.popInt());
          uint32_t a = static_cast<uint32_t>(stack.popInt());
          uint32_t r = e.i == kAnd ? (a & b) : e.i == kOr ? (a | b) : (a ^ b);
          stack.pushInt(static_cast<int32_t>(r));
        }
        break;
      case kNot:
        if (stack.topIsBool()) {
          stack.pushBool(!stack.popBool());
        } else {
          stack.pushInt(static_cast<int32_t>(~static_cast<uint32_t>(stack.popInt())));
        }
        break;
      case kBitshift: {
        // A positive count shifts left, and a negative one shifts right, filling with zeros. A
        // shift of 32 or more places in either direction gives 0. Example: -16 -2 bitshift gives
        // 0xFFFFFFF0 >> 2 = 1073741820.
        int32_t count = stack.popInt();
        uint32_t value = static_cast<uint32_t>(stack.popInt());
        uint32_t r = 0;
        if (count >= 0) {
          r = count < 32 ? value << count : 0;
        } else {
          r = count > -32 ? value >> -count : 0;
        }
        stack.pushInt(static_cast<int32_t>(r));
        break;
      }
      case kTrue:
        stack.pushBool(true);
        break;
      case kFalse:
        stack.pushBool(false);
        break;
      case kDup:
        // dup is copy with a count of 1.
        stack.copy(1);
        break;
      case kExch: {
        V b = stack.pop();
        V a = stack.pop();
        stack.push(b);
        stack.push(a);
        break;
      }
      case kPop:
        stack.pop();
        break;
      case kCopy:
        stack.copy(stack.popInt());
        break;
      case kIndex:
        stack.index(stack.popInt());
        break;
      case kRoll: {
        // The shift amount is on top with the count below it, matching the operand order n j.
        int32_t j = stack.popInt();
        int32_t n = stack.popInt();
        stack.roll(n, j);
        break;
      }
      default:
        // Operator numbers not handled here do nothing.
        break;
    }
    // Plain operators continue with the next entry, while conditionals and return leave through
    // continue or return above.
    ++pos;
  }
}

}  // namespace qv
