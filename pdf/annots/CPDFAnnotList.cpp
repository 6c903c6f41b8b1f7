/*
 * Builds the list of a page's annotations to draw from its Annots array, in array order, stopping
 * at kMaxDrawnAnnotations kept entries. Each dictionary is filtered by subtype and by the Hidden
 * and NoView flags. It then either gets an appearance from makeAnnotAppearance, when
 * wantsMadeAppearance asks for one, or keeps the reference of its own normal appearance stream
 * along with its Rect and C colour. Unreadable Rect or C values leave the CPDFAnnot defaults in
 * place.
 */
#include "pdf/annots/CPDFAnnotList.h"

#include <algorithm>
#include <string_view>

#include "pdf/annots/AnnotLimits.h"
#include "pdf/core/CPDFArray.h"
#include "pdf/core/CPDFDict.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

namespace {

// Annotation flags that keep an annotation off the screen: Hidden and NoView.
constexpr int kFlagHidden = 1 << 1;
constexpr int kFlagNoView = 1 << 5;

// Exact, case-sensitive match against a fixed list; Link is not in it and the caller admits it
// separately.
bool isDrawableSubtype(const std::string& s) {
  static constexpr std::string_view kDrawable[] = {
      "Widget",   "Ink",       "Line",      "Square",    "Circle",         "Polygon",
      "PolyLine", "Highlight", "StrikeOut", "Underline", "Squiggly",       "Caret",
      "FreeText", "Text",      "Sound",     "Stamp",     "FileAttachment", "Watermark"};
  return std::find(std::begin(kDrawable), std::end(kDrawable), s) != std::end(kDrawable);
}

// All or nothing: false unless the value is an array of exactly n numbers. `out` may be partly
// written on false, so callers read it only after true.
bool readNumbers(const CPDFObject& array, double* out, int n) {
  if (!array.isArray() || array.arrayCount() != n) {
    return false;
  }
  for (int i = 0; i < n; ++i) {
    CPDFObject v = array.arrayGet(i);
    if (!v.isNum()) {
      return false;
    }
    out[i] = v.getNum();
  }
  return true;
}

}  // namespace

CPDFAnnotList::CPDFAnnotList(const CPDFObject& annots, const AnnotFormDefaults& form) {
  if (!annots.isArray()) {
    return;
  }
  for (int i = 0; i < annots.arrayCount(); ++i) {
    // The cap counts kept annotations, not array entries, so skipped entries do not use it up; the
    // loop stops, so it reports once.
    if (static_cast<int>(annots_.size()) >= kMaxDrawnAnnotations) {
      reportError(-1, "More than %d annotations on the page; the rest are not drawn",
                  kMaxDrawnAnnotations);
      break;
    }
    CPDFObject dict = annots.arrayGet(i);
    if (!dict.isDict()) {
      continue;
    }
    CPDFObject subtype = dict.dictLookup("Subtype");
    const bool link = subtype.isName("Link");
    // A Link passes here although it is not in the drawable list; a missing or non-name Subtype
    // drops the entry.
    if (!subtype.isName() || (!link && !isDrawableSubtype(subtype.getName()))) {
      continue;
    }
    CPDFObject flags = dict.dictLookup("F");
    // A non-integer F counts as no flags. For example, F 2 (Hidden) or 32 (NoView) skips the
    // entry, and F 4 draws it.
    if (flags.isInt() && (flags.getInt() & (kFlagHidden | kFlagNoView)) != 0) {
      continue;
    }
    CPDFObject ap = dict.dictLookup("AP");
    // A link is always passed false here, so only wantsMadeAppearance can give it something to
    // draw.
    const bool ownAppearance = ap.isDict() && !ap.dictLookup("N").isNull() && !link;
    // When making fails, control falls through to the own-appearance path below.
    if (wantsMadeAppearance(*dict.getDict(), form, ownAppearance)) {
      std::optional<MadeAppearance> made = makeAnnotAppearance(*dict.getDict(), form);
      if (made) {
        CPDFAnnot annot;
        // Drawn unscaled: the rectangle is the made form's box.
        annot.x1 = made->box.x1 - kMadeBoxMargin;
        annot.y1 = made->box.y1 - kMadeBoxMargin;
        annot.x2 = made->box.x2 + kMadeBoxMargin;
        annot.y2 = made->box.y2 + kMadeBoxMargin;
        annot.made = std::move(made);
        annots_.push_back(std::move(annot));
        continue;
      }
    }
    // Links reach here only when no appearance was made, and are never drawn from their own AP.
    if (!ap.isDict() || link) {
      continue;
    }
    // AS picks a state when N is a dictionary of states; a single appearance stream is
    // drawn whatever AS says.
    CPDFObject as = dict.dictLookup("AS");
    CPDFObject n = ap.dictLookup("N");
    CPDFObject appearance;
    if (n.isDict()) {
      if (!as.isName()) {
        continue;
      }
      // Raw lookups keep the entry unfetched so its reference can be stored; a direct stream, or
      // an AS naming no state, is not a reference and is skipped below.
      appearance = n.dictLookupRaw(as.getName());
    } else {
      appearance = ap.dictLookupRaw("N");
    }
    if (!appearance.isRef()) {
      continue;
    }
    CPDFAnnot annot;
    annot.appearance = appearance.getRef();
    double r[4];
    if (readNumbers(dict.dictLookup("Rect"), r, 4)) {
      // Normalised whatever corners Rect lists: [100 50 20 10] gives x 20..100 and y 10..50.
      annot.x1 = std::min(r[0], r[2]);
      annot.x2 = std::max(r[0], r[2]);
      annot.y1 = std::min(r[1], r[3]);
      annot.y2 = std::max(r[1], r[3]);
    }
    double c[3];
    // Only a three-number C sets the colour; one- or four-number arrays fail readNumbers and keep
    // the defaults.
    if (readNumbers(dict.dictLookup("C"), c, 3)) {
      annot.r = c[0];
      annot.g = c[1];
      annot.b = c[2];
    }
    annots_.push_back(annot);
  }
}

}  // namespace qv
