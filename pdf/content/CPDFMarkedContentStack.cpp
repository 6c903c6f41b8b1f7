/*
 * Keeps the stack of open marked-content sections. Nesting past the depth bound is only counted,
 * and pop unwinds that count before touching stored entries.
 */
#include "pdf/content/CPDFMarkedContentStack.h"

#include "pdf/content/ContentLimits.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

bool CPDFMarkedContentStack::full() {
  if (static_cast<int>(entries_.size()) < kMaxMarkedContentDepth) {
    return false;
  }
  // The error is reported once per run of overflow, on the first section that does not fit.
  if (overflow_ == 0) {
    reportError(-1, "Marked content nested more than %d deep", kMaxMarkedContentDepth);
  }
  ++overflow_;
  return true;
}

void CPDFMarkedContentStack::push(const CPDFObject& tag) {
  if (full()) {
    return;
  }
  entries_.push_back({tag.copy(), CPDFObject::makeNull(), 1});
}

void CPDFMarkedContentStack::push(const CPDFObject& tag, const CPDFObject& properties) {
  if (full()) {
    return;
  }
  entries_.push_back({tag.copy(), properties.copy(), 2});
}

void CPDFMarkedContentStack::pop() {
  // Sections past the bound are the innermost ones, so their EMCs arrive first.
  if (overflow_ > 0) {
    --overflow_;
  } else if (!entries_.empty()) {
    entries_.pop_back();
  }
}

void CPDFMarkedContentStack::clear() {
  entries_.clear();
  overflow_ = 0;
}

bool CPDFMarkedContentStack::inVerticalText() const {
  for (const CPDFMarkedContentEntry& e : entries_) {
    // The scan covers every stored level, not only the innermost one.
    if (e.operandCount == 2 && e.tag.isName("PointText") && e.properties.isDict()) {
      CPDFObject v = e.properties.dictLookup("Vertical");
      if (v.isBool() && v.getBool()) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace qv
