/*
 * Reads an annotation's styling entries forgivingly. readNumberList is the shared reader and stops
 * at the first entry that is not a finite number. The colour and rectangle readers then compare
 * its result with the array's own length, so arrays that are partly bad are rejected. Bad widths
 * become 0, and bad dashes become a default.
 */
#include "pdf/annots/AnnotStyle.h"

#include <algorithm>
#include <cmath>

#include "pdf/annots/AnnotLimits.h"
#include "pdf/core/CPDFArray.h"
#include "pdf/core/CPDFDict.h"

namespace qv {

namespace {

// An empty, negative or all-zero dash becomes {3}. all_of is true on an empty list but any_of is
// false, so both [] and [0 0] fall back.
std::vector<double> readDash(const CPDFObject& array) {
  std::vector<double> dash = readNumberList(array, kMaxDashNumbers);
  const bool usable = std::all_of(dash.begin(), dash.end(), [](double d) { return d >= 0; }) &&
                      std::any_of(dash.begin(), dash.end(), [](double d) { return d > 0; });
  return usable ? dash : std::vector<double>{3};
}

}  // namespace

std::vector<double> readAnnotColor(const CPDFObject& array) {
  std::vector<double> c = readNumberList(array, 4);
  // Comparing with arrayCount rejects arrays that hold a non-number or more than four entries. For
  // example, [1 0 0 0 0] reads four numbers but counts five, so it gives no colour.
  if (!array.isArray() || static_cast<int>(c.size()) != array.arrayCount() ||
      !(c.size() == 1 || c.size() == 3 || c.size() == 4)) {
    return {};
  }
  for (double& v : c) {
    v = std::clamp(v, 0.0, 1.0);
  }
  return c;
}

AnnotBorder readAnnotBorder(const CPDFDict& annot, double defaultWidth) {
  AnnotBorder border;
  border.width = defaultWidth;
  const CPDFObject bs = annot.lookup("BS");
  if (bs.isDict()) {
    const CPDFObject w = bs.dictLookup("W");
    if (w.isNum()) {
      border.width = w.getNum();
    }
    const CPDFObject s = bs.dictLookup("S");
    if (s.isName() && s.getName().size() == 1 &&
        std::string_view("SDBIU").find(s.getName()[0]) != std::string_view::npos) {
      border.style = s.getName()[0];
    }
    if (border.style == 'D') {
      border.dash = readDash(bs.dictLookup("D"));
    }
  } else {
    const CPDFObject array = annot.lookup("Border");
    // Border is read as [h v width dash]. Only the width and a fourth element are used, and any
    // fourth element makes the border dashed.
    if (array.isArray() && array.arrayCount() >= 3) {
      const CPDFObject w = array.arrayGet(2);
      if (w.isNum()) {
        border.width = w.getNum();
      }
      if (array.arrayCount() >= 4) {
        border.style = 'D';
        border.dash = readDash(array.arrayGet(3));
      }
    }
  }
  // Makers treat a width of 0 as "do not stroke".
  if (!std::isfinite(border.width) || border.width < 0) {
    border.width = 0;
  }
  return border;
}

std::optional<AnnotRect> readAnnotRect(const CPDFDict& annot) {
  const CPDFObject rect = annot.lookup("Rect");
  std::vector<double> r = readNumberList(rect, 4);
  if (r.size() != 4 || rect.arrayCount() != 4) {
    return std::nullopt;
  }
  // The corners may come in any order: [10 20 0 5] becomes x1 0, y1 5, x2 10, y2 20.
  return AnnotRect{std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]),
                   std::max(r[1], r[3])};
}

std::vector<double> readNumberList(const CPDFObject& array, int limit) {
  std::vector<double> numbers;
  if (!array.isArray()) {
    return numbers;
  }
  const int n = std::min(array.arrayCount(), limit);
  for (int i = 0; i < n; ++i) {
    const CPDFObject v = array.arrayGet(i);
    if (!v.isNum() || !std::isfinite(v.getNum())) {
      break;
    }
    numbers.push_back(v.getNum());
  }
  return numbers;
}

double readAnnotOpacity(const CPDFDict& annot) {
  const CPDFObject ca = annot.lookup("CA");
  return ca.isNum() && std::isfinite(ca.getNum()) ? std::clamp(ca.getNum(), 0.0, 1.0) : 1.0;
}

}  // namespace qv
