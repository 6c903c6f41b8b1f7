#pragma once

// Writes a document's outline (bookmarks) to the outline file, one line per item in
// depth-first order as extract/OutlineFileFormat.h encodes it, with titles as UTF-8 whatever
// their encoding in the document. The bookmark page reads the file back.

#include <cstdio>

namespace qv {

class CPDFCatalog;
class CPDFCrossRef;

// The outline walk stops after this many items: outlines whose Next or First chains loop
// or fan out without end cannot make the export run forever or the file grow without bound.
inline constexpr int kMaxOutlineItems = 100000;
// Items nested deeper than this are not written (the walk recurses once per level).
inline constexpr int kMaxOutlineNesting = 256;

// Writes the outline of the document to `out`; false when the document has no outline
// (no Outlines dictionary, or one without a First item).
bool ExportOutlines(CPDFCrossRef& xref, const CPDFCatalog& catalog, std::FILE* out);

}  // namespace qv
