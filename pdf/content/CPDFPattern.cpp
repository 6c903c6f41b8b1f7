/*
 * Turns a pattern dictionary or stream into a CPDFPattern. parse dispatches on PatternType: 2 goes
 * to parseShadingPattern, which needs only a Shading entry; 1 needs a stream and reads the tiling
 * entries. Each missing or mistyped tiling entry is reported and keeps its default. Both kinds
 * take Matrix through readMatrix, and copy duplicates the object members with CPDFObject::copy.
 */
#include "pdf/content/CPDFPattern.h"

#include "pdf/core/CPDFDict.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

namespace {

// The Matrix entry, when an array of exactly 6 elements: its numeric elements are taken.
CPDFMatrix readMatrix(const CPDFDict& dict) {
  CPDFObject v = dict.lookup("Matrix");
  // Identity stays when Matrix is not a 6-element array; a non-numeric element keeps its identity
  // value: [2 0 0 /x 5 5] gives (2, 0, 0, 1, 5, 5).
  double m[6] = {1, 0, 0, 1, 0, 0};
  if (v.isArray() && v.arrayCount() == 6) {
    for (int i = 0; i < 6; ++i) {
      CPDFObject n = v.arrayGet(i);
      if (n.isNum()) {
        m[i] = n.getNum();
      }
    }
  }
  return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

}  // namespace

std::unique_ptr<CPDFPattern> CPDFPattern::parseShadingPattern(const CPDFDict& dict) {
  CPDFObject shading = dict.lookup("Shading");
  // Without a usable Shading no pattern is made at all, unlike the tiling entries, which fall
  // back.
  if (!shading.isDict() && !shading.isStream()) {
    reportError(-1, "Invalid or missing Shading in pattern");
    return nullptr;
  }
  auto pattern = std::unique_ptr<CPDFPattern>(new CPDFPattern());
  pattern->patternType_ = 2;
  pattern->shading_ = std::move(shading);
  pattern->matrix_ = readMatrix(dict);
  return pattern;
}

std::unique_ptr<CPDFPattern> CPDFPattern::parse(const CPDFObject& object,
                                                std::optional<CPDFRef> ref) {
  const CPDFDict* found = object.dictOrStreamDict();
  // An object with no dictionary to read gives null without a report.
  if (!found) {
    return nullptr;
  }
  const CPDFDict& dict = *found;
  CPDFObject type = dict.lookup("PatternType");
  // Tested before the stream check, so a shading pattern may be a plain dictionary or a stream.
  if (type.isInt() && type.getInt() == 2) {
    return parseShadingPattern(dict);
  }
  // A tiling pattern must be a stream, since its data is the cell's content; a missing or other
  // PatternType gives null, unreported.
  if (!object.isStream() || !type.isInt() || type.getInt() != 1) {
    return nullptr;
  }
  auto pattern = std::unique_ptr<CPDFPattern>(new CPDFPattern());
  CPDFObject v = dict.lookup("PaintType");
  if (v.isInt()) {
    pattern->paintType_ = v.getInt();
  } else {
    reportError(-1, "Invalid or missing PaintType in pattern");
  }
  v = dict.lookup("TilingType");
  if (v.isInt()) {
    pattern->tilingType_ = v.getInt();
  } else {
    reportError(-1, "Invalid or missing TilingType in pattern");
  }
  v = dict.lookup("BBox");
  // A non-numeric BBox element keeps its default from (0, 0, 1, 1).
  if (v.isArray() && v.arrayCount() == 4) {
    for (int i = 0; i < 4; ++i) {
      CPDFObject n = v.arrayGet(i);
      if (n.isNum()) {
        pattern->bbox_[i] = n.getNum();
      }
    }
  } else {
    reportError(-1, "Invalid or missing BBox in pattern");
  }
  v = dict.lookup("XStep");
  if (v.isNum()) {
    pattern->xStep_ = v.getNum();
  } else {
    reportError(-1, "Invalid or missing XStep in pattern");
  }
  v = dict.lookup("YStep");
  if (v.isNum()) {
    pattern->yStep_ = v.getNum();
  } else {
    reportError(-1, "Invalid or missing YStep in pattern");
  }
  v = dict.lookup("Resources");
  if (v.isDict()) {
    pattern->resources_ = std::move(v);
  } else {
    reportError(-1, "Invalid or missing Resources in pattern");
  }
  pattern->matrix_ = readMatrix(dict);
  // The whole object is kept, so content() still holds the stream whose data paints the cell.
  pattern->content_ = object.copy();
  pattern->ref_ = ref;
  return pattern;
}

std::unique_ptr<CPDFPattern> CPDFPattern::copy() const {
  // The constructor is private, so std::make_unique cannot reach it; new is used inside the class
  // instead.
  auto pattern = std::unique_ptr<CPDFPattern>(new CPDFPattern());
  pattern->paintType_ = paintType_;
  pattern->tilingType_ = tilingType_;
  pattern->bbox_ = bbox_;
  pattern->xStep_ = xStep_;
  pattern->yStep_ = yStep_;
  pattern->resources_ = resources_.copy();
  pattern->matrix_ = matrix_;
  pattern->content_ = content_.copy();
  pattern->ref_ = ref_;
  // patternType_ is copied as well, so a copied shading pattern stays type 2.
  pattern->patternType_ = patternType_;
  pattern->shading_ = shading_.copy();
  return pattern;
}

}  // namespace qv
