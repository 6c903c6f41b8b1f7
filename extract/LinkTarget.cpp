/*
 * Turns link actions and destinations into typed targets for link areas and the outline export.
 * LinkTarget switches on the action's kind. GoTo goes through goToTarget, which reads the explicit
 * destination or looks up the named one. Both paths end in pageTarget, which pairs the page from
 * DestinationPage with the destination's position. DestinationTarget does the same for a raw Dest
 * or D value, going through the catalog's named destinations for names and strings, which must
 * resolve to arrays.
 */
#include "extract/LinkTarget.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "pdf/annots/CPDFLinkAction.h"
#include "pdf/annots/CPDFLinkDest.h"
#include "pdf/core/CPDFArray.h"
#include "pdf/document/CPDFCatalog.h"

namespace qv {

namespace {

// The string's bytes are copied as they are, with no change of encoding.
std::string text(const CPDFString& s) {
  return std::string(s.view());
}

// A number of a destination array as the position carries it; what is not finite is 0.
double finite(double value) {
  // A NaN or infinite coordinate or zoom becomes 0, so the position never holds a value that is
  // not finite.
  return std::isfinite(value) ? value : 0;
}

PDFPageTarget pageTarget(const CPDFLinkDest& dest, const CPDFCatalog& catalog) {
  PDFDestPosition position;
  // The kind is clamped to 0..7 before the cast, so the Fit value is always one of those eight;
  // for example, a kind of 9 becomes 7.
  position.fit =
      static_cast<PDFDestPosition::Fit>(std::clamp(static_cast<int32_t>(dest.kind()), 0, 7));
  position.left = finite(dest.left());
  position.top = finite(dest.top());
  position.right = finite(dest.right());
  position.bottom = finite(dest.bottom());
  position.zoom = finite(dest.zoom());
  // The page is 0 when the destination's page is not in the document; callers decide what that
  // means.
  return {DestinationPage(dest, catalog), position};
}

std::optional<PDFPageTarget> namedTarget(const CPDFString& name, const CPDFCatalog& catalog) {
  CPDFObject found = catalog.findNamedDest(name);
  if (!found.isArray()) {
    return std::nullopt;
  }
  // A named destination's array is always read with its first element as a page reference.
  const CPDFLinkDest dest(*found.getArray(), true);
  if (!dest.isOk()) {
    return std::nullopt;
  }
  return pageTarget(dest, catalog);
}

PDFPageTarget goToTarget(const CPDFLinkGoTo& action, const CPDFCatalog& catalog) {
  std::optional<PDFPageTarget> target;
  if (action.dest()) {
    target = pageTarget(*action.dest(), catalog);
  } else if (action.namedDest()) {
    target = namedTarget(*action.namedDest(), catalog);
  }
  // A GoTo without a usable destination still yields a default PDFPageTarget rather than none, so
  // the action keeps its link area.
  if (!target || target->page <= 0) {
    return PDFPageTarget{};  // names no page of this document
  }
  return *target;
}

}  // namespace

int32_t DestinationPage(const CPDFLinkDest& dest, const CPDFCatalog& catalog) {
  if (dest.isPageRef()) {
    // The reference's object and generation numbers are mapped to a page by the catalog.
    return catalog.findPageByRef(dest.pageRef().num, dest.pageRef().gen);
  }
  // A page number is clamped to 0..page count; for example, 12 in a 10-page document gives 10, and
  // -3 gives 0.
  return std::clamp(dest.pageNum(), 0, catalog.getNumPages());
}

std::optional<PDFPageTarget> DestinationTarget(const CPDFObject& value,
                                               const CPDFCatalog& catalog) {
  if (value.isName()) {
    // A name is wrapped as a string so that names and strings share one lookup.
    return namedTarget(CPDFString(std::string_view(value.getName())), catalog);
  }
  if (value.isString()) {
    return namedTarget(value.getString(), catalog);
  }
  if (value.isDict()) {
    CPDFObject d = value.dictLookup("D");
    // Only an array D is followed, so the recursion goes one level deep; a D that is a name or a
    // dictionary gives none.
    return d.isArray() ? DestinationTarget(d, catalog) : std::nullopt;
  }
  if (!value.isArray()) {
    return std::nullopt;
  }
  // Some writers give local destinations a page index instead of a page reference.
  const bool pageIsRef = !value.arrayGetRaw(0).isInt();
  const CPDFLinkDest dest(*value.getArray(), pageIsRef);
  if (!dest.isOk()) {
    return std::nullopt;
  }
  return pageTarget(dest, catalog);
}

std::optional<PDFLinkTarget> LinkTarget(const CPDFLinkAction& action, const CPDFCatalog& catalog) {
  switch (action.kind()) {
    case CPDFLinkActionKind::GoTo:
      // The downcast relies on kind() matching the action's concrete class.
      return goToTarget(static_cast<const CPDFLinkGoTo&>(action), catalog);
    case CPDFLinkActionKind::GoToR: {
      const auto& goToR = static_cast<const CPDFLinkGoToR&>(action);
      PDFFileTarget target;
      target.file = goToR.fileName() ? text(*goToR.fileName()) : std::string();
      // The file target is marked as having a destination when either an explicit or a named
      // destination is present.
      target.destination = goToR.dest() || goToR.namedDest();
      if (goToR.dest() && !goToR.dest()->isPageRef()) {
        // A page in another file can only be named by its number.
        target.page = goToR.dest()->pageNum();
      }
      // The page keeps its default when the destination is a page reference or is absent.
      return target;
    }
    case CPDFLinkActionKind::Launch: {
      const auto& launch = static_cast<const CPDFLinkLaunch&>(action);
      return PDFLaunchTarget{launch.fileName() ? text(*launch.fileName()) : std::string()};
    }
    case CPDFLinkActionKind::URI: {
      const auto& uri = static_cast<const CPDFLinkURI&>(action);
      return PDFUriTarget{uri.uri() ? text(*uri.uri()) : std::string()};
    }
    case CPDFLinkActionKind::Named: {
      const auto& named = static_cast<const CPDFLinkNamed&>(action);
      // A Named action without a name gives an empty name.
      return PDFNamedActionTarget{named.name().value_or(std::string())};
    }
    default:
      // Other kinds give no target and so no link area.
      return std::nullopt;
  }
}

}  // namespace qv
