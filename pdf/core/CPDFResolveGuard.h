#pragma once

// Loop, depth and work protection for fetching indirect objects. The resolver (the
// cross-reference table) owns one CPDFResolveSet; fetchObject() opens a CPDFResolveGuard for
// the object it is about to parse and gives up (null value) when entered() is false: the
// object is already being fetched further up (a loop such as a stream whose Length refers to
// the stream itself), kMaxResolveDepth fetches are already nested, or the outermost fetch
// has already started kMaxNestedFetches others (its Length, filters and their parameters).
//
//   CPDFResolveGuard guard(active_, {num, gen});
//   if (!guard.entered()) return CPDFObject::makeNull();
//
// Higher layers walking object graphs (page tree, outlines) may keep a set of their own.

#include <vector>

#include "pdf/core/CPDFObject.h"

namespace qv {

class CPDFResolveSet {
 public:
  bool contains(CPDFRef ref) const;
  int depth() const { return static_cast<int>(active_.size()); }
  // Fetches started inside the current outermost one; 0 when nothing is being fetched.
  int nestedFetches() const { return nested_; }

 private:
  friend class CPDFResolveGuard;
  std::vector<CPDFRef> active_;
  int nested_ = 0;           // fetches entered under the outermost one
  bool overBudget_ = false;  // the work budget ran out (reported once per outermost fetch)
};

class CPDFResolveGuard {
 public:
  CPDFResolveGuard(CPDFResolveSet& set, CPDFRef ref);
  ~CPDFResolveGuard();
  CPDFResolveGuard(const CPDFResolveGuard&) = delete;
  CPDFResolveGuard& operator=(const CPDFResolveGuard&) = delete;

  // False when `ref` was already being resolved, the depth bound was reached or the
  // outermost fetch has used up its budget of nested fetches.
  bool entered() const { return entered_; }

 private:
  CPDFResolveSet& set_;
  bool entered_ = false;
};

}  // namespace qv
