#pragma once

// The open marked-content sections (BMC/BDC pushed, EMC popped), read by devices while text
// is shown (a "PointText" section whose properties say Vertical marks vertical text). Lives
// in the per-document content context, so sections left open on one page stay open on the
// next, and two documents drawn on two threads share nothing.
//
// Depth is bounded (kMaxMarkedContentDepth): sections opened beyond it are counted, not
// stored, and their EMC closes them first, so the stored entries stay balanced.

#include <vector>

#include "pdf/core/CPDFObject.h"

namespace qv {

struct CPDFMarkedContentEntry {
  CPDFObject tag;                                  // the name operand
  CPDFObject properties = CPDFObject::makeNull();  // BDC's dictionary or name; null for BMC
  int operandCount = 1;
};

class CPDFMarkedContentStack {
 public:
  CPDFMarkedContentStack() = default;
  CPDFMarkedContentStack(const CPDFMarkedContentStack&) = delete;
  CPDFMarkedContentStack& operator=(const CPDFMarkedContentStack&) = delete;

  void push(const CPDFObject& tag);
  void push(const CPDFObject& tag, const CPDFObject& properties);
  // Nothing when no section is open.
  void pop();
  void clear();

  const std::vector<CPDFMarkedContentEntry>& entries() const { return entries_; }
  int size() const { return static_cast<int>(entries_.size()); }
  // Sections opened beyond the bound and not yet closed.
  int overflow() const { return overflow_; }
  // True when an open section is tagged PointText with a property dictionary whose
  // Vertical entry is true.
  bool inVerticalText() const;

 private:
  bool full();

  std::vector<CPDFMarkedContentEntry> entries_;
  int overflow_ = 0;
};

}  // namespace qv
