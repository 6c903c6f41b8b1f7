/*
 * Builds a content stream as text. num writes numbers through to_chars, which does not depend on
 * the locale. op and raw end the line, and str writes an escaped literal string. color, moveTo,
 * lineTo, rect and ellipse are built from num and op. Each method returns the builder, so a chain
 * of calls appears in the stream in call order.
 */
#include "pdf/annots/AnnotContent.h"

#include <charconv>
#include <cmath>

namespace qv {

AnnotContent& AnnotContent::num(double value) {
  if (!std::isfinite(value)) {
    value = 0;
  }
  // Rounded to four decimals, written without a trailing ".0000".
  const double rounded = std::round(value * 10000) / 10000;
  char buffer[64];
  // The test rounded == 0 turns -0.0 into 0.0, so -0.00004 prints as "0" and not "-0". The fixed
  // format gives 1.5 as "1.5000", which is trimmed below to "1.5", and 2 as "2.0000", which is
  // trimmed to "2".
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, rounded == 0 ? 0.0 : rounded,
                                    std::chars_format::fixed, 4);
  // This happens only when the fixed digits of a huge magnitude overrun the 64-byte buffer; such a
  // value is written as 0.
  if (error != std::errc()) {
    text_ += "0 ";
    return *this;
  }
  std::string_view written(buffer, static_cast<size_t>(end - buffer));
  if (written.find('.') != std::string_view::npos) {
    while (written.back() == '0') {
      written.remove_suffix(1);
    }
    if (written.back() == '.') {
      written.remove_suffix(1);
    }
  }
  text_ += written;
  text_ += ' ';
  return *this;
}

AnnotContent& AnnotContent::op(std::string_view name) {
  text_ += name;
  text_ += '\n';
  return *this;
}

AnnotContent& AnnotContent::str(std::string_view bytes) {
  text_ += '(';
  for (char c : bytes) {
    // Escaping keeps an unbalanced parenthesis from ending the string early. Line breaks become
    // spaces.
    if (c == '(' || c == ')' || c == '\\') {
      text_ += '\\';
      text_ += c;
    } else if (c == '\r' || c == '\n') {
      text_ += ' ';
    } else {
      text_ += c;
    }
  }
  text_ += ") ";
  return *this;
}

AnnotContent& AnnotContent::raw(std::string_view text) {
  text_ += text;
  text_ += '\n';
  return *this;
}

AnnotContent& AnnotContent::color(const std::vector<double>& components, bool stroke) {
  // The number of components chooses the operator: 1 uses g, 3 uses rg and 4 uses k. The stroke
  // flag picks the upper-case form.
  switch (components.size()) {
    case 1:
      return num(components[0]).op(stroke ? "G" : "g");
    case 3:
      return num(components[0]).num(components[1]).num(components[2]).op(stroke ? "RG" : "rg");
    case 4:
      return num(components[0])
          .num(components[1])
          .num(components[2])
          .num(components[3])
          .op(stroke ? "K" : "k");
    default:
      return *this;
  }
}

AnnotContent& AnnotContent::ellipse(double x1, double y1, double x2, double y2) {
  // The control points of a quarter circle lie 0.5523 of the radius along the tangents.
  constexpr double kArc = 0.5523;
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const double rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
  // The path starts at the right end of the horizontal axis and runs through the top, left and
  // bottom back to the start. For the box 0 0 10 10, the first arc goes from (10,5) with controls
  // (10,7.7615) and (7.7615,10) to (5,10).
  moveTo(cx + rx, cy);
  num(cx + rx).num(cy + ry * kArc).num(cx + rx * kArc).num(cy + ry).num(cx).num(cy + ry).op("c");
  num(cx - rx * kArc).num(cy + ry).num(cx - rx).num(cy + ry * kArc).num(cx - rx).num(cy).op("c");
  num(cx - rx).num(cy - ry * kArc).num(cx - rx * kArc).num(cy - ry).num(cx).num(cy - ry).op("c");
  num(cx + rx * kArc).num(cy - ry).num(cx + rx).num(cy - ry * kArc).num(cx + rx).num(cy).op("c");
  return op("h");
}

}  // namespace qv
