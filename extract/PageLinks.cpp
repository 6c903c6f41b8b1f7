/*
 * Reads a page's annotations for two purposes. ReadPageLinks keeps Link annotations that have a
 * readable rectangle, an optional border width and a target string: "actionGoTo:" with a page, a
 * file name or "actionGoToR:" with one, "actionLaunch:" with a file, or "actionURI:" with the URI
 * resolved against the catalog's base URI. DestinationPage turns names, D dictionaries and arrays
 * into a 1-based page. ReadAnnotAppearances collects the normal appearance streams of the listed
 * drawn subtypes together with their rectangles. Bad entries are reported through reportError and
 * skipped.
 */
#include "extract/PageLinks.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "pdf/core/CPDFArray.h"
#include "pdf/core/CPDFDict.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/document/CPDFCatalog.h"
#include "pdf/document/CPDFPage.h"

namespace qv {

namespace {

// A page's Annots array is read up to this many entries: far above any real page, it bounds
// the work a hostile array can ask for.
constexpr int kMaxAnnotsPerPage = 100000;

std::string textOf(const CPDFString& s) {
  return std::string(s.view());
}

// A file specification: a string, or a dictionary's "Unix" then "F" string.
std::optional<std::string> fileSpecName(const CPDFObject& spec) {
  if (spec.isString()) {
    return textOf(spec.getString());
  }
  if (spec.isDict()) {
    // The Unix entry wins over F when both are strings.
    CPDFObject unix = spec.dictLookup("Unix");
    if (unix.isString()) {
      return textOf(unix.getString());
    }
    CPDFObject f = spec.dictLookup("F");
    if (f.isString()) {
      return textOf(f.getString());
    }
  }
  // Any other value, including a dictionary with neither string, is reported and gives none, which
  // makes callers drop the link.
  reportError(-1, "Illegal file spec in link");
  return std::nullopt;
}

bool readRect(const CPDFObject& rect, std::array<double, 4>& out) {
  // Entries beyond the first four are ignored.
  if (!rect.isArray() || rect.arrayCount() < 4) {
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    CPDFObject v = rect.arrayGet(i);
    if (!v.isNum()) {
      return false;
    }
    out[static_cast<size_t>(i)] = v.getNum();
  }
  // The corners are ordered so that x1 ≤ x2 and y1 ≤ y2; for example, [100 50 20 10] becomes [20
  // 10 100 50].
  if (out[0] > out[2]) {
    std::swap(out[0], out[2]);
  }
  if (out[1] > out[3]) {
    std::swap(out[1], out[3]);
  }
  return true;
}

// A URI made absolute against the document's base URI when it has no scheme.
std::string resolveUri(std::string uri, const std::optional<CPDFString>& base) {
  if (!base || base->length() == 0) {
    return uri;
  }
  const size_t special = uri.find_first_of("/:");
  if (special != std::string::npos && uri[special] == ':') {
    return uri;
  }
  std::string prefix = textOf(*base);
  const char last = prefix.back();
  if (last == '/' || last == '?') {
    if (!uri.empty() && uri[0] == '/') {
      uri.erase(0, 1);
    }
  } else if (uri.empty() || uri[0] != '/') {
    prefix += '/';
  }
  return prefix + uri;
}

std::optional<std::string> goToTarget(const CPDFObject& dest, const CPDFCatalog& catalog) {
  const std::optional<int32_t> page = DestinationPage(dest, catalog);
  // A destination that names no page gives an empty string, not none, so the link is still kept,
  // with an empty target.
  if (!page || *page <= 0) {
    return std::string();
  }
  return "actionGoTo:" + std::to_string(*page);
}

// The target of an action dictionary; none for kinds that make no area.
std::optional<std::string> actionTarget(const CPDFObject& action, const CPDFCatalog& catalog) {
  CPDFObject kind = action.dictLookup("S");
  if (!kind.isName()) {
    reportError(-1, "Bad annotation action");
    return std::nullopt;
  }
  const std::string& s = kind.getName();
  if (s == "GoTo") {
    return goToTarget(action.dictLookup("D"), catalog);
  }
  if (s == "GoToR") {
    std::optional<std::string> file = fileSpecName(action.dictLookup("F"));
    if (!file) {
      return std::nullopt;
    }
    CPDFObject d = action.dictLookup("D");
    // Without a D value the target is the bare file name, with no prefix.
    const bool hasDest = d.isName() || d.isString() || d.isArray();
    return hasDest ? "actionGoToR:" + *file : *file;
  }
  if (s == "Launch") {
    CPDFObject f = action.dictLookup("F");
    std::optional<std::string> file;
    // F is used when present; otherwise the file comes from the F entry of the Unix dictionary.
    if (!f.isNull() && !f.isNone()) {
      file = fileSpecName(f);
    } else {
      CPDFObject unix = action.dictLookup("Unix");
      if (!unix.isDict()) {
        reportError(-1, "Bad launch-type link action");
        return std::nullopt;
      }
      file = fileSpecName(unix.dictLookup("F"));
    }
    if (!file) {
      return std::nullopt;
    }
    return "actionLaunch:" + *file;
  }
  if (s == "URI") {
    CPDFObject uri = action.dictLookup("URI");
    if (!uri.isString()) {
      reportError(-1, "Illegal URI-type link");
      return std::nullopt;
    }
    return "actionURI:" + resolveUri(textOf(uri.getString()), catalog.getBaseURI());
  }
  // Other action kinds make no target; ReadPageLinks decides whether to keep the link anyway.
  return std::nullopt;
}

}  // namespace

std::optional<int32_t> DestinationPage(const CPDFObject& dest, const CPDFCatalog& catalog,
                                       bool pageIsNumber) {
  // A name or string is looked up among the named destinations, and the array found is read with
  // pageIsNumber false.
  if (dest.isName() || dest.isString()) {
    const CPDFString name = dest.isName() ? CPDFString(std::string_view(dest.getName()))
                                          : CPDFString(dest.getString().view());
    CPDFObject found = catalog.findNamedDest(name);
    if (!found.isArray()) {
      return std::nullopt;
    }
    return DestinationPage(found, catalog, false);
  }
  if (dest.isDict()) {
    CPDFObject d = dest.dictLookup("D");
    if (!d.isArray()) {
      return std::nullopt;
    }
    return DestinationPage(d, catalog, pageIsNumber);
  }
  if (!dest.isArray() || dest.arrayCount() < 1) {
    return std::nullopt;
  }
  CPDFObject page = dest.arrayGetRaw(0);
  if (page.isRef()) {
    return catalog.findPageByRef(page.getRefNum(), page.getRefGen());
  }
  if (page.isInt()) {
    // Remote destinations count pages from 0; some writers do the same in local ones.
    const int64_t n = int64_t{page.getInt()} + 1;
    return static_cast<int32_t>(std::clamp<int64_t>(n, 0, catalog.getNumPages()));
  }
  reportError(-1, "Bad annotation destination");
  return std::nullopt;
}

std::vector<PageLink> ReadPageLinks(const CPDFPage& page, const CPDFCatalog& catalog,
                                    CPDFObjectResolver*) {
  std::vector<PageLink> links;
  CPDFObject annots = page.annots();
  if (!annots.isArray()) {
    return links;
  }
  // Only the first kMaxAnnotsPerPage entries are read, however long the Annots array is.
  const int count = std::min(annots.arrayCount(), kMaxAnnotsPerPage);
  for (int i = 0; i < count; ++i) {
    CPDFObject annot = annots.arrayGet(i);
    if (!annot.isDict() || !annot.dictLookup("Subtype").isName("Link")) {
      continue;
    }
    std::array<double, 4> rect{};
    CPDFObject rectObj = annot.dictLookup("Rect");
    if (!rectObj.isArray()) {
      reportError(-1, "Annotation rectangle is wrong type");
      continue;
    }
    if (!readRect(rectObj, rect)) {
      reportError(-1, "Bad annotation rectangle");
      continue;
    }
    // The border width defaults to 0 and the target to none until Border and Dest or A are read.
    PageLink link{rect[0], rect[1], rect[2], rect[3], 0, std::nullopt};
    CPDFObject border = annot.dictLookup("Border");
    // The width is the third entry of Border; a shorter array leaves it at 0.
    if (border.isArray() && border.arrayCount() > 2) {
      CPDFObject width = border.arrayGet(2);
      if (width.isNum()) {
        link.borderWidth = width.getNum();
      } else {
        reportError(-1, "Bad annotation border");
      }
    }
    CPDFObject dest = annot.dictLookup("Dest");
    // A Dest entry takes priority over an A action.
    if (!dest.isNull() && !dest.isNone()) {
      link.target = goToTarget(dest, catalog);
    } else {
      CPDFObject action = annot.dictLookup("A");
      if (!action.isDict()) {
        reportError(-1, "Missing annotation destination/action");
        continue;
      }
      link.target = actionTarget(action, catalog);
      if (!link.target) {
        // Named and unknown actions keep their border but make no area.
        CPDFObject kind = action.dictLookup("S");
        // A missing action kind, or a GoToR, Launch or URI action that failed, drops the
        // annotation entirely.
        if (!kind.isName() || kind.getName() == "GoToR" || kind.getName() == "Launch" ||
            kind.getName() == "URI") {
          continue;
        }
      }
    }
    links.push_back(std::move(link));
  }
  return links;
}

std::vector<AnnotAppearance> ReadAnnotAppearances(const CPDFPage& page, CPDFObjectResolver* xref) {
  // Only these subtypes are collected; any other subtype is skipped.
  static constexpr std::string_view kDrawn[] = {
      "Widget",    "Ink",      "Line", "Square", "Circle", "Highlight",      "StrikeOut",
      "Underline", "FreeText", "Text", "Sound",  "Stamp",  "FileAttachment",
  };
  std::vector<AnnotAppearance> out;
  CPDFObject annots = page.annots();
  if (!annots.isArray()) {
    return out;
  }
  const int count = std::min(annots.arrayCount(), kMaxAnnotsPerPage);
  for (int i = 0; i < count; ++i) {
    CPDFObject annot = annots.arrayGet(i);
    if (!annot.isDict()) {
      continue;
    }
    CPDFObject subtype = annot.dictLookup("Subtype");
    if (!subtype.isName() ||
        std::find(std::begin(kDrawn), std::end(kDrawn), subtype.getName()) == std::end(kDrawn)) {
      continue;
    }
    CPDFObject ap = annot.dictLookup("AP");
    if (!ap.isDict()) {
      continue;
    }
    CPDFObject state = annot.dictLookup("AS");
    CPDFObject ref;
    // With an AS state, the state selects an entry of the N dictionary; without one, N itself must
    // be the reference.
    if (state.isName()) {
      CPDFObject normal = ap.dictLookup("N");
      if (!normal.isDict()) {
        continue;
      }
      ref = normal.dictLookupRaw(state.getName());
    } else {
      ref = ap.dictLookupRaw("N");
    }
    // A direct object in place of an indirect reference skips the annotation.
    if (!ref.isRef()) {
      continue;
    }
    AnnotAppearance appearance;
    appearance.stream = ref.resolve(xref);
    if (!appearance.stream.isStream()) {
      continue;
    }
    std::array<double, 4> rect{0, 0, 1, 1};
    CPDFObject rectObj = annot.dictLookup("Rect");
    // The rectangle must have exactly four entries. Otherwise, or when readRect fails after
    // writing part of it, the unit square 0,0,1,1 is used.
    if (!(rectObj.isArray() && rectObj.arrayCount() == 4 && readRect(rectObj, rect))) {
      rect = {0, 0, 1, 1};
    }
    appearance.x1 = rect[0];
    appearance.y1 = rect[1];
    appearance.x2 = rect[2];
    appearance.y2 = rect[3];
    out.push_back(std::move(appearance));
  }
  return out;
}

}  // namespace qv
