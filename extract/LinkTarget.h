#pragma once

// The typed target of a link's action and the page a destination names: used by the page
// device for link areas and by the outline export.

#include <cstdint>
#include <optional>

#include "page/PDFLinkArea.h"
#include "pdf/core/CPDFObject.h"

namespace qv {

class CPDFCatalog;
class CPDFLinkAction;
class CPDFLinkDest;

// The target of an action; none for actions that make no link area (unknown kinds).
std::optional<PDFLinkTarget> LinkTarget(const CPDFLinkAction& action, const CPDFCatalog& catalog);

// The 1-based page of an explicit destination: 0 when its page reference is not a page of
// the document.
int32_t DestinationPage(const CPDFLinkDest& dest, const CPDFCatalog& catalog);

// The page and position of a Dest or D value: a destination array, a name or string of a
// named destination, or a dictionary with a D array. None when it names no destination.
std::optional<PDFPageTarget> DestinationTarget(const CPDFObject& value, const CPDFCatalog& catalog);

}  // namespace qv
