#pragma once

// Numbers written as text (a header's version, a calculator function's operands), read the
// same under every process locale: std::from_chars, never atof or strtod, which follow the
// locale's decimal point and would read "1.4" as 1 under a locale that writes "1,4".

#include <optional>
#include <string_view>

namespace qv {

// The number at the start of `text` (an optional sign, digits, a point, digits, an
// exponent), ignoring what follows it; none when `text` does not start with one or it does
// not fit a double.
std::optional<double> readLeadingReal(std::string_view text);

// The decimal integer with an optional sign at the start of `text`, ignoring what follows it;
// none when `text` does not start with one or the value does not fit.
std::optional<long long> readLeadingInteger(std::string_view text);

}  // namespace qv
