#pragma once

// The link annotations of a page: each with its rectangle (default user space, normalised
// so x1 ≤ x2 and y1 ≤ y2), border width and action. CPDFLinks keeps the usable ones in Annots
// order; links that are not ok are dropped. Built per page on request and owned by the
// caller; immutable.

#include <memory>
#include <optional>
#include <vector>

#include "pdf/annots/CPDFLinkAction.h"
#include "pdf/core/CPDFObject.h"

namespace qv {

class CPDFLink {
 public:
  // From a link annotation dictionary. Check isOk().
  CPDFLink(const CPDFDict& annot, const std::optional<CPDFString>& baseURI);

  bool isOk() const { return ok_; }
  double x1() const { return x1_; }
  double y1() const { return y1_; }
  double x2() const { return x2_; }
  double y2() const { return y2_; }
  double borderWidth() const { return borderWidth_; }
  // Never null for a link that is ok.
  const CPDFLinkAction* action() const { return action_.get(); }

 private:
  double x1_ = 0;
  double y1_ = 0;
  double x2_ = 0;
  double y2_ = 0;
  double borderWidth_ = 0;
  std::unique_ptr<CPDFLinkAction> action_;
  bool ok_ = false;
};

class CPDFLinks {
 public:
  // `annots` is the page's Annots value (fetched): an array of annotation dictionaries.
  CPDFLinks(const CPDFObject& annots, const std::optional<CPDFString>& baseURI);

  int count() const { return static_cast<int>(links_.size()); }
  const CPDFLink& link(int i) const { return *links_[i]; }

 private:
  std::vector<std::unique_ptr<CPDFLink>> links_;
};

}  // namespace qv
