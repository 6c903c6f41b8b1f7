/*
 * Reads link annotations into CPDFLink objects, each holding a rectangle, a border width and an
 * action. ok_ becomes true only when an action was built and reports itself ok. CPDFLinks walks a
 * page's Annots array, builds a CPDFLink for each dictionary of subtype Link and keeps the ok ones
 * in array order.
 */
#include "pdf/annots/CPDFLink.h"

#include <algorithm>
#include <utility>

#include "pdf/core/CPDFArray.h"
#include "pdf/core/CPDFDict.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

CPDFLink::CPDFLink(const CPDFDict& annot, const std::optional<CPDFString>& baseURI) {
  CPDFObject rect = annot.lookup("Rect");
  if (!rect.isArray()) {
    reportError(-1, "Annotation rectangle is wrong type");
    return;
  }
  double r[4];
  for (int i = 0; i < 4; ++i) {
    CPDFObject v = rect.arrayGet(i);
    // A Rect of any length other than 4 fails on the first pass; on failure the coordinates stay 0
    // and ok_ stays false.
    if (rect.arrayCount() != 4 || !v.isNum()) {
      reportError(-1, "Bad annotation rectangle");
      return;
    }
    r[i] = v.getNum();
  }
  x1_ = std::min(r[0], r[2]);
  x2_ = std::max(r[0], r[2]);
  y1_ = std::min(r[1], r[3]);
  y2_ = std::max(r[1], r[3]);
  CPDFObject border = annot.lookup("Border");
  // The width is the third Border element; a shorter or absent Border keeps 0. A non-number there
  // reports but does not fail the link.
  if (border.isArray() && border.arrayCount() > 2) {
    CPDFObject w = border.arrayGet(2);
    if (w.isNum()) {
      borderWidth_ = w.getNum();
    } else {
      reportError(-1, "Bad annotation border");
    }
  }
  CPDFObject dest = annot.lookup("Dest");
  // Dest takes precedence over A: a Dest that is present but malformed gives a GoTo that is not
  // ok, and A is not tried.
  if (!dest.isNull() && !dest.isNone()) {
    action_ = std::make_unique<CPDFLinkGoTo>(dest);
  } else {
    CPDFObject a = annot.lookup("A");
    if (!a.isDict()) {
      reportError(-1, "Missing annotation destination/action");
      return;
    }
    action_ = CPDFLinkAction::fromActionDict(a, baseURI);
  }
  // fromActionDict returns null when S is not a name, hence the null check before isOk.
  ok_ = action_ && action_->isOk();
}

CPDFLinks::CPDFLinks(const CPDFObject& annots, const std::optional<CPDFString>& baseURI) {
  if (!annots.isArray()) {
    return;
  }
  for (int i = 0; i < annots.arrayCount(); ++i) {
    CPDFObject annot = annots.arrayGet(i);
    if (!annot.isDict()) {
      continue;
    }
    if (!annot.dictLookup("Subtype").isName("Link")) {
      continue;
    }
    auto link = std::make_unique<CPDFLink>(*annot.getDict(), baseURI);
    // Links whose rectangle or action failed are dropped here.
    if (link->isOk()) {
      links_.push_back(std::move(link));
    }
  }
}

}  // namespace qv
