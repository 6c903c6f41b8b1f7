#pragma once

// The link annotations of a page with their targets as the page writer reads them, the
// page number a destination names, and the annotations drawn from their appearance streams.
// Built per page from the page's Annots while the bridge extracts it; plain values.

#include <optional>
#include <string>
#include <vector>

#include "pdf/core/CPDFObject.h"

namespace qv {

class CPDFCatalog;
class CPDFPage;

struct PageLink {
  // The rectangle in default user space, x1 <= x2 and y1 <= y2.
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  double borderWidth = 0;
  // "actionGoTo:" + page, "actionGoToR:" or nothing + file, "actionLaunch:" + file,
  // "actionURI:" + URI; none for actions that make no area (Named and unknown kinds).
  std::optional<std::string> target;
};

// A page's link annotations, in Annots order; damaged ones are dropped.
std::vector<PageLink> ReadPageLinks(const CPDFPage& page, const CPDFCatalog& catalog,
                                    CPDFObjectResolver* xref);

// The 1-based page a destination names: an array whose first element is a page reference
// (or, with `pageIsNumber`, a 0-based page number), a name or string of a named destination,
// or a dictionary with such a "D". 0 when it names a page object not in the document; none
// when it is no destination.
std::optional<int32_t> DestinationPage(const CPDFObject& dest, const CPDFCatalog& catalog,
                                       bool pageIsNumber = false);

struct AnnotAppearance {
  CPDFObject stream;  // the appearance form
  double x1 = 0;
  double y1 = 0;
  double x2 = 1;
  double y2 = 1;
};

// The annotations of a page that are drawn from an appearance stream (widgets, stamps,
// markup; not links or pop-ups), in Annots order.
std::vector<AnnotAppearance> ReadAnnotAppearances(const CPDFPage& page, CPDFObjectResolver* xref);

}  // namespace qv
