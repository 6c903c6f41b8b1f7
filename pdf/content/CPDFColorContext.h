#pragma once

// The colour management of one document: the ICC and Lab transforms its colour spaces use,
// made once per profile (by the profile stream's reference) or per Lab white point and kept
// for the document's life, at most kMaxColorTransforms of them. Owned by the document's
// content context; one thread at a time. Spaces parsed without a context make their own
// transforms.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "pdf/content/IccTransform.h"
#include "pdf/core/CPDFObject.h"

namespace qv {

// Transforms kept per document. Each costs some hundred kilobytes of Little CMS tables; real
// documents use a handful of profiles. Past the bound transforms are made for each space and
// not kept.
inline constexpr size_t kMaxColorTransforms = 64;

class CPDFColorContext {
 public:
  // The transform of the profile stream `ref` (made from the bytes `load` gives the first
  // time); null when the profile is unusable or the plain device space.
  std::shared_ptr<const IccTransform> profileTransform(
      CPDFRef ref, int components, const std::function<std::vector<uint8_t>()>& load);
  std::shared_ptr<const IccTransform> labTransform(const std::array<double, 3>& white);

  size_t size() const { return profiles_.size() + labs_.size(); }

 private:
  std::map<std::tuple<int32_t, int32_t, int>, std::shared_ptr<const IccTransform>> profiles_;
  std::map<std::array<double, 3>, std::shared_ptr<const IccTransform>> labs_;
};

}  // namespace qv
