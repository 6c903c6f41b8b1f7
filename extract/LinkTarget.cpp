#include "extract/LinkTarget.h"

#include <algorithm>

#include "pdf/annots/CPDFLinkAction.h"
#include "pdf/annots/CPDFLinkDest.h"
#include "pdf/core/CPDFArray.h"
#include "pdf/document/CPDFCatalog.h"

namespace qv {

namespace {

std::string text(const CPDFString& s) {
  return std::string(s.view());
}

std::optional<int32_t> namedPage(const CPDFString& name, const CPDFCatalog& catalog) {
  CPDFObject found = catalog.findNamedDest(name);
  if (!found.isArray()) {
    return std::nullopt;
  }
  const CPDFLinkDest dest(*found.getArray(), true);
  if (!dest.isOk()) {
    return std::nullopt;
  }
  return DestinationPage(dest, catalog);
}

std::string goToTarget(const CPDFLinkGoTo& action, const CPDFCatalog& catalog) {
  std::optional<int32_t> page;
  if (action.dest()) {
    page = DestinationPage(*action.dest(), catalog);
  } else if (action.namedDest()) {
    page = namedPage(*action.namedDest(), catalog);
  }
  if (!page || *page <= 0) {
    return std::string();
  }
  return "actionGoTo:" + std::to_string(*page);
}

}  // namespace

int32_t DestinationPage(const CPDFLinkDest& dest, const CPDFCatalog& catalog) {
  if (dest.isPageRef()) {
    return catalog.findPageByRef(dest.pageRef().num, dest.pageRef().gen);
  }
  return std::clamp(dest.pageNum(), 0, catalog.getNumPages());
}

std::optional<int32_t> DestinationPage(const CPDFObject& value, const CPDFCatalog& catalog) {
  if (value.isName()) {
    return namedPage(CPDFString(std::string_view(value.getName())), catalog);
  }
  if (value.isString()) {
    return namedPage(value.getString(), catalog);
  }
  if (value.isDict()) {
    CPDFObject d = value.dictLookup("D");
    return d.isArray() ? DestinationPage(d, catalog) : std::nullopt;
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
  return DestinationPage(dest, catalog);
}

std::optional<std::string> LinkTarget(const CPDFLinkAction& action, const CPDFCatalog& catalog) {
  switch (action.kind()) {
    case CPDFLinkActionKind::GoTo:
      return goToTarget(static_cast<const CPDFLinkGoTo&>(action), catalog);
    case CPDFLinkActionKind::GoToR: {
      const auto& goToR = static_cast<const CPDFLinkGoToR&>(action);
      const std::string file = goToR.fileName() ? text(*goToR.fileName()) : std::string();
      return (goToR.dest() || goToR.namedDest()) ? "actionGoToR:" + file : file;
    }
    case CPDFLinkActionKind::Launch: {
      const auto& launch = static_cast<const CPDFLinkLaunch&>(action);
      return "actionLaunch:" + (launch.fileName() ? text(*launch.fileName()) : std::string());
    }
    case CPDFLinkActionKind::URI: {
      const auto& uri = static_cast<const CPDFLinkURI&>(action);
      return "actionURI:" + (uri.uri() ? text(*uri.uri()) : std::string());
    }
    default:
      return std::nullopt;
  }
}

}  // namespace qv
