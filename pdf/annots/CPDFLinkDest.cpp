/*
 * Parses a destination array [page kind numbers...] into a CPDFLinkDest. Element 0 gives the page
 * and element 1 the kind name, and the kind decides which later elements fill left_, bottom_,
 * right_, top_ and zoom_. Each error reports and returns early, so ok_ is set only at the end once
 * every needed element was read. Fields a kind does not use keep their zero defaults.
 */
#include "pdf/annots/CPDFLinkDest.h"

#include <string>

#include "pdf/core/CPDFArray.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

CPDFLinkDest::CPDFLinkDest(const CPDFArray& array, bool pageIsRef) : pageIsRef_(pageIsRef) {
  if (array.count() < 1) {
    reportError(-1, "Bad annotation destination");
    return;
  }
  const CPDFObject& page = array.at(0);
  if (pageIsRef && page.isRef()) {
    pageRef_ = page.getRef();
  } else if (!pageIsRef && page.isInt()) {
    // Indices are 0-based in the array and stored 1-based, so 0 becomes page 1.
    pageNum_ = page.getInt() + 1;
  } else {
    reportError(-1, "Bad annotation destination");
    return;
  }
  CPDFObject kind = array.get(1);
  if (!kind.isName()) {
    reportError(-1, "Bad annotation destination");
    return;
  }
  // Reads element i as a number into out, or reports and returns false; callers then return at
  // once, leaving ok_ false.
  auto number = [&](int i, double& out) {
    CPDFObject v = array.get(i);
    if (!v.isNum()) {
      reportError(-1, "Bad annotation destination position");
      return false;
    }
    out = v.getNum();
    return true;
  };
  const std::string& name = kind.getName();
  if (name == "XYZ") {
    kind_ = CPDFLinkDestKind::XYZ;
    // Elements 2..4 fill left, top and zoom through parallel pointer arrays. For example, [p /XYZ
    // 72 null 0] sets left to 72, keeps the current top (changeTop false), and sets zoom to 0 with
    // changeZoom true.
    double* values[3] = {&left_, &top_, &zoom_};
    bool* changes[3] = {&changeLeft_, &changeTop_, &changeZoom_};
    for (int i = 0; i < 3; ++i) {
      CPDFObject v = array.get(2 + i);
      if (v.isNum()) {
        *values[i] = v.getNum();
        *changes[i] = true;
      } else if (v.isNull() || v.isNone()) {
        // A missing element reads as null: keep the current value.
        *changes[i] = false;
      } else {
        // A value that is neither a number nor null fails the whole destination, even after
        // earlier elements were stored.
        reportError(-1, "Bad annotation destination position");
        return;
      }
    }
  } else if (name == "Fit") {
    kind_ = CPDFLinkDestKind::Fit;
  } else if (name == "FitB") {
    kind_ = CPDFLinkDestKind::FitB;
  } else if (name == "FitH" || name == "FitBH") {
    // FitH and FitBH both read only top, from element 2.
    kind_ = name == "FitH" ? CPDFLinkDestKind::FitH : CPDFLinkDestKind::FitBH;
    if (!number(2, top_)) {
      return;
    }
  } else if (name == "FitV" || name == "FitBV") {
    // FitV and FitBV both read only left, from element 2.
    kind_ = name == "FitV" ? CPDFLinkDestKind::FitV : CPDFLinkDestKind::FitBV;
    if (!number(2, left_)) {
      return;
    }
  } else if (name == "FitR") {
    kind_ = CPDFLinkDestKind::FitR;
    // The array order is left, bottom, right, top; evaluation stops at the first bad element.
    if (!number(2, left_) || !number(3, bottom_) || !number(4, right_) || !number(5, top_)) {
      return;
    }
  } else {
    reportError(-1, "Unknown annotation destination type");
    return;
  }
  ok_ = true;
}

}  // namespace qv
