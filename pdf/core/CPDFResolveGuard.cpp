/*
 * Decides whether a fetch may go ahead and records it on the set's stack of active references. The
 * destructor pops only what its own constructor pushed, so guards must end in the reverse order
 * they began.
 */
#include "pdf/core/CPDFResolveGuard.h"

#include <algorithm>

#include "pdf/core/ErrorReport.h"
#include "pdf/core/Limits.h"

namespace qv {

bool CPDFResolveSet::contains(CPDFRef ref) const {
  return std::find(active_.begin(), active_.end(), ref) != active_.end();
}

CPDFResolveGuard::CPDFResolveGuard(CPDFResolveSet& set, CPDFRef ref) : set_(set) {
  if (set.active_.empty()) {
    // An outermost fetch: a fresh budget for the work nested inside it.
    set.nested_ = 0;
    set.overBudget_ = false;
  } else if (set.nested_ >= kMaxNestedFetches) {
    if (!set.overBudget_) {
      set.overBudget_ = true;
      reportError(-1, "Too many objects fetched inside object %d %d", set.active_.front().num,
                  set.active_.front().gen);
    }
    return;
  }
  // Only fetches nested under the outermost one count against kMaxNestedFetches; an outermost
  // fetch restarts that count at 0.
  if (set.depth() >= kMaxResolveDepth || set.contains(ref)) {
    return;
  }
  if (!set.active_.empty()) {
    ++set.nested_;
  }
  set.active_.push_back(ref);
  entered_ = true;
}

CPDFResolveGuard::~CPDFResolveGuard() {
  if (entered_) {
    set_.active_.pop_back();
  }
}

}  // namespace qv
