#pragma once

// Builds the content stream of an appearance the engine makes for an annotation that has
// none: numbers written the same under every locale, colours from an annotation's colour
// arrays, strings escaped. Owns its text; one thread.

#include <string>
#include <string_view>
#include <vector>

namespace qv {

class AnnotContent {
 public:
  // Appends a number (at most four decimals), then a space.
  AnnotContent& num(double value);
  // Appends an operator and ends the line.
  AnnotContent& op(std::string_view name);
  // Appends a literal string, escaped, then a space.
  AnnotContent& str(std::string_view bytes);
  // Appends content as it is (a DA string), then ends the line.
  AnnotContent& raw(std::string_view text);
  // Sets the fill (or stroke) colour from 1, 3 or 4 components; other counts set nothing.
  AnnotContent& color(const std::vector<double>& components, bool stroke);

  // Path helpers in the current coordinates.
  AnnotContent& moveTo(double x, double y) { return num(x).num(y).op("m"); }
  AnnotContent& lineTo(double x, double y) { return num(x).num(y).op("l"); }
  AnnotContent& rect(double x, double y, double w, double h) {
    return num(x).num(y).num(w).num(h).op("re");
  }
  // An ellipse inscribed in the box, as four Bézier arcs.
  AnnotContent& ellipse(double x1, double y1, double x2, double y2);

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace qv
