#pragma once

// The annotations of a page that are drawn like page content: those of a drawable subtype
// with a normal appearance stream (the state named by AS when AP/N is a dictionary of states),
// and those the engine makes an appearance for (no appearance of their own, a form that asks
// for new ones, a link with a visible border), unless their flags hide them from view. At
// most kMaxDrawnAnnotations. Lives for the page drawing sequence; immutable.

#include <optional>
#include <vector>

#include "pdf/annots/AnnotAppearance.h"
#include "pdf/core/CPDFObject.h"

namespace qv {

struct CPDFAnnot {
  CPDFRef appearance;
  // The appearance made for it, drawn instead of `appearance` when present.
  std::optional<MadeAppearance> made;
  double x1 = 0;
  double y1 = 0;
  double x2 = 1;
  double y2 = 1;
  double r = 0;
  double g = 0;
  double b = 0;
};

class CPDFAnnotList {
 public:
  // `annots` is the page's Annots value (fetched); `form` what the document's form says.
  explicit CPDFAnnotList(const CPDFObject& annots, const AnnotFormDefaults& form = {});

  int count() const { return static_cast<int>(annots_.size()); }
  const CPDFAnnot& annot(int i) const { return annots_[i]; }

 private:
  std::vector<CPDFAnnot> annots_;
};

}  // namespace qv
