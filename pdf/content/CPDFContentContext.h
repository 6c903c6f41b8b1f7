#pragma once

// What the interpreter needs from the document it draws, kept per document: the object
// table, how fonts are built, the colour transforms, and the marked-content sections that stay open
// from page to page. Created with the document by its owner (the bridge) and borrowed by every
// interpreter of that document; one thread at a time.

#include "pdf/content/CPDFColorContext.h"
#include "pdf/content/CPDFMarkedContentStack.h"
#include "pdf/core/CPDFObjectResolver.h"
#include "pdf/fonts/CPDFFont.h"

namespace qv {

struct CPDFContentContext {
  CPDFObjectResolver* xref = nullptr;
  CPDFFontContext fonts;
  CPDFMarkedContentStack markedContent;
  CPDFColorContext colors;
};

}  // namespace qv
