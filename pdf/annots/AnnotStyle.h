#pragma once

// How an annotation asks to be drawn, read forgivingly from its dictionary: colours (C, IC,
// a widget's MK entries), the border (BS before Border: width, dash, style), the opacity
// (CA) and number lists (Rect, L, InkList, QuadPoints, Vertices). Values of the wrong type
// read as absent.

#include <optional>
#include <vector>

#include "pdf/core/CPDFObject.h"

namespace qv {

class CPDFDict;

struct AnnotBorder {
  double width = 1;
  // 'S' solid, 'D' dashed, 'B' beveled, 'I' inset, 'U' underline.
  char style = 'S';
  std::vector<double> dash;  // the dash lengths of a dashed border (never all zero)
};

struct AnnotRect {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width() const { return x2 - x1; }
  double height() const { return y2 - y1; }
};

// A colour array of 1, 3 or 4 numbers; empty for anything else (an empty array means "no
// colour" to annotations).
std::vector<double> readAnnotColor(const CPDFObject& array);

// The border of an annotation: BS when it is a dictionary, else the Border array, else a
// solid border of `defaultWidth`.
AnnotBorder readAnnotBorder(const CPDFDict& annot, double defaultWidth);

// The annotation's rectangle, normalised; none when Rect is not four numbers.
std::optional<AnnotRect> readAnnotRect(const CPDFDict& annot);

// Up to `limit` numbers of an array (non-numbers end it).
std::vector<double> readNumberList(const CPDFObject& array, int limit);

// The constant opacity CA, clipped into 0..1 (1 when absent).
double readAnnotOpacity(const CPDFDict& annot);

}  // namespace qv
