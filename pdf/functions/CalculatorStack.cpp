/*
 * Holds the operand stack of a PostScript calculator function in a fixed array with a count of
 * live entries. Each push and pop checks its bounds, reports any problem through reportError and
 * carries on, so a malformed program yields zeros or dropped values instead of stopping. The copy,
 * index and roll operations work in place on the entries just below count_.
 */
#include "pdf/functions/CalculatorStack.h"

#include <climits>
#include <cmath>

#include "pdf/core/ErrorReport.h"

namespace qv {

void CalculatorStack::push(const Value& value) {
  if (count_ >= kCalculatorStackSize) {
    reportError(-1, "Stack overflow in PostScript function");
    return;
  }
  values_[count_++] = value;
}

void CalculatorStack::pushBool(bool b) {
  Value v;
  v.kind = Value::kBool;
  v.b = b;
  push(v);
}

void CalculatorStack::pushInt(int32_t i) {
  Value v;
  v.kind = Value::kInt;
  v.i = i;
  push(v);
}

void CalculatorStack::pushReal(double r) {
  Value v;
  v.kind = Value::kReal;
  v.r = r;
  push(v);
}

CalculatorStack::Value CalculatorStack::pop() {
  if (count_ == 0) {
    reportError(-1, "Stack underflow in PostScript function");
    // A default Value is the integer 0, so an underflow reads as zero to numeric callers.
    return Value{};
  }
  return values_[--count_];
}

bool CalculatorStack::popBool() {
  if (count_ == 0) {
    reportError(-1, "Stack underflow in PostScript function");
    return false;
  }
  // The entry is removed before its kind is checked, so a mismatch still shrinks the stack by one.
  Value v = values_[--count_];
  if (v.kind != Value::kBool) {
    reportError(-1, "Type mismatch in PostScript function");
    return false;
  }
  return v.b;
}

int32_t CalculatorStack::popInt() {
  if (count_ == 0) {
    reportError(-1, "Stack underflow in PostScript function");
    return 0;
  }
  Value v = values_[--count_];
  if (v.kind != Value::kInt) {
    reportError(-1, "Type mismatch in PostScript function");
    return 0;
  }
  return v.i;
}

int32_t CalculatorStack::popIntegral() {
  // Only a real on top is truncated here. An integer, a boolean or an empty stack falls through to
  // popInt, which reports the mismatch or underflow. Example: -2.7 becomes -2, and NaN fails both
  // range tests.
  if (count_ > 0 && values_[count_ - 1].kind == Value::kReal) {
    const double r = std::trunc(values_[--count_].r);
    if (r >= INT32_MIN && r <= INT32_MAX) {
      return static_cast<int32_t>(r);
    }
    reportError(-1, "Type mismatch in PostScript function");
    return 0;
  }
  return popInt();
}

double CalculatorStack::popNum() {
  if (count_ == 0) {
    reportError(-1, "Stack underflow in PostScript function");
    return 0.0;
  }
  Value v = values_[--count_];
  if (v.kind == Value::kBool) {
    reportError(-1, "Type mismatch in PostScript function");
    return 0.0;
  }
  return v.num();
}

CalculatorStack::Value::Kind CalculatorStack::kindAt(int depth) const {
  if (depth < 0 || depth >= count_) {
    return Value::kInt;
  }
  return values_[count_ - 1 - depth].kind;
}

void CalculatorStack::copy(int n) {
  if (n < 0 || n > count_) {
    reportError(-1, "Stack underflow in PostScript function");
    return;
  }
  // Example: copy 2 on [a b c] writes b and c above c, giving [a b c b c]. The sources all lie
  // below count_, so the forward loop never reads a slot it has written.
  if (count_ + n > kCalculatorStackSize) {
    reportError(-1, "Stack overflow in PostScript function");
    return;
  }
  for (int i = 0; i < n; ++i) {
    values_[count_ + i] = values_[count_ - n + i];
  }
  count_ += n;
}

void CalculatorStack::index(int n) {
  if (n < 0 || n >= count_) {
    reportError(-1, "Stack underflow in PostScript function");
    return;
  }
  push(values_[count_ - 1 - n]);
}

void CalculatorStack::roll(int n, int j) {
  if (n < 0 || n > count_) {
    reportError(-1, "Stack underflow in PostScript function");
    return;
  }
  if (n == 0) {
    return;
  }
  // A positive j moves entries towards the top: the top j entries go to the bottom of the
  // rolled group.
  int shift = j % n;
  // In C++, j % n keeps the sign of j, so j = -1 with n = 3 becomes 2, which is the same rotation.
  if (shift < 0) {
    shift += n;
  }
  if (shift == 0) {
    return;
  }
  // A scratch array keeps each source entry readable while base is overwritten. Example: n = 3, j
  // = 1 on [a b c] (c on top) stores a at 1, b at 2 and c at 0, giving [c a b].
  std::array<Value, kCalculatorStackSize> rolled;
  Value* base = &values_[count_ - n];
  for (int i = 0; i < n; ++i) {
    rolled[(i + shift) % n] = base[i];
  }
  for (int i = 0; i < n; ++i) {
    base[i] = rolled[i];
  }
}

}  // namespace qv
