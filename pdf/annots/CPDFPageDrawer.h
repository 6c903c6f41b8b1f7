#pragma once

// The page drawing sequence: interprets a page's contents on a device, hands it the page's
// links, then draws the appearances of the page's drawable annotations through the same
// interpreter. Lives here, above both the interpreter and the link code, so the document
// layer stays free of the interpreter.

#include "pdf/annots/CPDFLink.h"
#include "pdf/content/CPDFContentContext.h"
#include "pdf/content/CPDFOutputDevice.h"
#include "pdf/document/CPDFPageAttrs.h"

namespace qv {

class CPDFCatalog;
class CPDFPage;

// Draws `page` at `resolution` dots per inch, turned by `rotation` degrees on top of the
// page's own Rotate. With `links`, each is handed to the device's drawLink, then flush.
void drawPage(CPDFContentContext& context, const CPDFPage& page, const CPDFCatalog& catalog,
              CPDFOutputDevice& device, double resolution, int rotation, const CPDFLinks* links);

// The rotation a page is drawn with: the caller's plus the page's, brought into 0..359.
int pageDrawRotation(int callerRotation, int pageRotation);

}  // namespace qv
