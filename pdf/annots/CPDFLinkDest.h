#pragma once

// A destination inside the document: a page (by reference, or by number for destinations in
// other files) and how to show it. Built from a destination array; a plain value owned by
// its action, outline item or caller.

#include <cstdint>

#include "pdf/core/CPDFObject.h"

namespace qv {

enum class CPDFLinkDestKind : int32_t {
  XYZ = 0,
  Fit = 1,
  FitH = 2,
  FitV = 3,
  FitR = 4,
  FitB = 5,
  FitBH = 6,
  FitBV = 7,
};

class CPDFLinkDest {
 public:
  // `array` is [page kind numbers...]; with `pageIsRef` element 0 must be a reference, else
  // an integer page index (stored as page number index + 1). Check isOk().
  CPDFLinkDest(const CPDFArray& array, bool pageIsRef);

  bool isOk() const { return ok_; }
  CPDFLinkDestKind kind() const { return kind_; }
  bool isPageRef() const { return pageIsRef_; }
  // The page object's reference (isPageRef) or the 1-based page number.
  CPDFRef pageRef() const { return pageRef_; }
  int32_t pageNum() const { return pageNum_; }
  double left() const { return left_; }
  double bottom() const { return bottom_; }
  double right() const { return right_; }
  double top() const { return top_; }
  double zoom() const { return zoom_; }
  // XYZ only: false where the array held null (keep the current value).
  bool changeLeft() const { return changeLeft_; }
  bool changeTop() const { return changeTop_; }
  bool changeZoom() const { return changeZoom_; }

 private:
  CPDFLinkDestKind kind_ = CPDFLinkDestKind::XYZ;
  bool pageIsRef_ = false;
  CPDFRef pageRef_{0, 0};
  int32_t pageNum_ = 0;
  double left_ = 0;
  double bottom_ = 0;
  double right_ = 0;
  double top_ = 0;
  double zoom_ = 0;
  bool changeLeft_ = false;
  bool changeTop_ = false;
  bool changeZoom_ = false;
  bool ok_ = false;
};

}  // namespace qv
