/*
 * Turns link action dictionaries and destination values into CPDFLinkAction subclasses.
 * fromActionDict dispatches on S to one constructor per kind. Each constructor pulls its own
 * entries and leaves its optional fields empty on bad input, so callers learn validity from isOk
 * rather than from a null result. CPDFLinkTarget::read and linkedFileName are shared helpers: GoTo
 * reads destination pages as references, and GoToR reads them as integer indices.
 */
#include "pdf/annots/CPDFLinkAction.h"

#include "pdf/core/CPDFArray.h"
#include "pdf/core/CPDFDict.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

// Preference order is a plain string, then the dictionary's Unix string, then its F string; a
// dictionary with neither reports and gives none.
std::optional<CPDFString> CPDFLinkAction::linkedFileName(const CPDFObject& target) {
  if (target.isString()) {
    return target.getString();
  }
  if (target.isDict()) {
    CPDFObject unix = target.dictLookup("Unix");
    if (unix.isString()) {
      return unix.getString();
    }
    CPDFObject f = target.dictLookup("F");
    if (f.isString()) {
      return f.getString();
    }
  }
  reportError(-1, "Illegal file name in link");
  return std::nullopt;
}

CPDFLinkTarget CPDFLinkTarget::read(const CPDFObject& value, bool pageIsRef) {
  CPDFLinkTarget target;
  if (value.isName()) {
    // A name and a string both become a named destination; the name's text is copied into a
    // CPDFString.
    target.namedDest = CPDFString(std::string(value.getName()));
  } else if (value.isString()) {
    target.namedDest = value.getString();
  } else if (value.isArray()) {
    // pageIsRef decides whether element 0 must be a reference or an integer; a destination that is
    // not ok leaves both fields empty, so the action is not ok.
    CPDFLinkDest dest(*value.getArray(), pageIsRef);
    if (dest.isOk()) {
      target.dest = dest;
    }
  } else {
    reportError(-1, "Illegal annotation destination");
  }
  return target;
}

std::unique_ptr<CPDFLinkAction> CPDFLinkAction::fromActionDict(
    const CPDFObject& action, const std::optional<CPDFString>& baseURI) {
  CPDFObject s = action.dictLookup("S");
  if (!s.isName()) {
    reportError(-1, "Bad annotation action");
    return nullptr;
  }
  const std::string& kind = s.getName();
  if (kind == "GoTo") {
    return std::make_unique<CPDFLinkGoTo>(action.dictLookup("D"));
  }
  if (kind == "GoToR") {
    return std::make_unique<CPDFLinkGoToR>(action.dictLookup("F"), action.dictLookup("D"));
  }
  if (kind == "Launch") {
    return std::make_unique<CPDFLinkLaunch>(action);
  }
  if (kind == "URI") {
    return std::make_unique<CPDFLinkURI>(action.dictLookup("URI"), baseURI);
  }
  if (kind == "Named") {
    return std::make_unique<CPDFLinkNamed>(action.dictLookup("N"));
  }
  // Any other S name becomes Unknown, which still counts as ok because the name is non-empty.
  return std::make_unique<CPDFLinkUnknown>(kind);
}

CPDFLinkGoTo::CPDFLinkGoTo(const CPDFObject& destValue)
    : target_(CPDFLinkTarget::read(destValue, true)) {}

CPDFLinkGoToR::CPDFLinkGoToR(const CPDFObject& fileSpec, const CPDFObject& destValue)
    : fileName_(linkedFileName(fileSpec)), target_(CPDFLinkTarget::read(destValue, false)) {}

CPDFLinkLaunch::CPDFLinkLaunch(const CPDFObject& action) {
  CPDFObject f = action.dictLookup("F");
  // F wins over Unix: when F is present but gives no file name, the Unix dictionary is not tried
  // and fileName_ stays empty.
  if (!f.isNull() && !f.isNone()) {
    fileName_ = linkedFileName(f);
    return;
  }
  CPDFObject unix = action.dictLookup("Unix");
  if (!unix.isDict()) {
    reportError(-1, "Bad launch-type link action");
    return;
  }
  fileName_ = linkedFileName(unix.dictLookup("F"));
  // Parameters are read only on the Unix path.
  CPDFObject p = unix.dictLookup("P");
  if (p.isString()) {
    params_ = p.getString();
  }
}

CPDFLinkURI::CPDFLinkURI(const CPDFObject& uri, const std::optional<CPDFString>& baseURI) {
  if (!uri.isString()) {
    reportError(-1, "Illegal URI-type link");
    return;
  }
  const std::string_view text(reinterpret_cast<const char*>(uri.getString().bytes()),
                              uri.getString().size());
  const size_t special = text.find_first_of("/:");
  const bool hasScheme = special != std::string_view::npos && text[special] == ':';
  // With no base, or with a scheme, the URI is kept byte for byte.
  if (!baseURI || hasScheme) {
    uri_ = uri.getString();
    return;
  }
  std::string base(reinterpret_cast<const char*>(baseURI->bytes()), baseURI->size());
  std::string_view rest = text;
  if (!base.empty() && (base.back() == '/' || base.back() == '?')) {
    if (!rest.empty() && rest.front() == '/') {
      rest.remove_prefix(1);
    }
  } else if (rest.empty() || rest.front() != '/') {
    base += '/';
  }
  base.append(rest);
  uri_ = CPDFString(base.data(), base.size());
}

// A non-name N leaves name_ empty, so the action is not ok.
CPDFLinkNamed::CPDFLinkNamed(const CPDFObject& name) {
  if (name.isName()) {
    name_ = name.getName();
  }
}

}  // namespace qv
