#pragma once

// Link targets as the page writer reads them, and the page a destination names: used by the
// page device for link areas and by the outline export.

#include <cstdint>
#include <optional>
#include <string>

#include "pdf/core/CPDFObject.h"

namespace qv {

class CPDFCatalog;
class CPDFLinkAction;
class CPDFLinkDest;

// "actionGoTo:" + page ("" when the destination names no page of the document),
// "actionGoToR:" + file (a file alone when the action has no destination),
// "actionLaunch:" + file, "actionURI:" + URI; none for actions that make no area.
std::optional<std::string> LinkTarget(const CPDFLinkAction& action, const CPDFCatalog& catalog);

// The 1-based page of an explicit destination: 0 when its page reference is not a page of
// the document.
int32_t DestinationPage(const CPDFLinkDest& dest, const CPDFCatalog& catalog);

// The page of a Dest or D value: a destination array, a name or string of a named
// destination, or a dictionary with a D array. None when it names no destination.
std::optional<int32_t> DestinationPage(const CPDFObject& value, const CPDFCatalog& catalog);

}  // namespace qv
