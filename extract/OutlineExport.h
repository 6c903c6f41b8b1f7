#pragma once

// Reads a document's outline (bookmarks) into a tree of items, titles as UTF-8 whatever their
// encoding in the document, each with the page its destination names. The walk is bounded by
// kMaxOutlineItems and kMaxOutlineNesting (page/PDFOutline.h) and stops at a chain that loops.

#include "page/PDFOutline.h"

namespace qv {

class CPDFCatalog;
class CPDFCrossRef;

// The outline of the document; empty when it has none (no Outlines dictionary, or one
// without a First item).
PDFOutline ReadOutline(CPDFCrossRef& xref, const CPDFCatalog& catalog);

}  // namespace qv
