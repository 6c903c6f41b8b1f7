/*
 * Caches colour transforms per document. Each method looks up its key, builds the transform on a
 * miss and keeps it only while the combined count of both caches is below kMaxColorTransforms.
 */
#include "pdf/content/CPDFColorContext.h"

namespace qv {

std::shared_ptr<const IccTransform> CPDFColorContext::profileTransform(
    CPDFRef ref, int components, const std::function<std::vector<uint8_t>()>& load) {
  // The component count is part of the key, so one profile stream used with a different number of
  // components gets its own transform.
  const auto key = std::make_tuple(ref.num, ref.gen, components);
  if (auto it = profiles_.find(key); it != profiles_.end()) {
    return it->second;
  }
  // load runs only on a miss, and a null result is cached too, so an unusable profile is not
  // loaded and parsed again.
  std::shared_ptr<const IccTransform> transform = IccTransform::fromProfile(load(), components);
  if (size() < kMaxColorTransforms) {
    profiles_.emplace(key, transform);
  }
  return transform;
}

std::shared_ptr<const IccTransform> CPDFColorContext::labTransform(
    const std::array<double, 3>& white) {
  if (auto it = labs_.find(white); it != labs_.end()) {
    return it->second;
  }
  std::shared_ptr<const IccTransform> transform = IccTransform::fromLab(white);
  if (size() < kMaxColorTransforms) {
    labs_.emplace(white, transform);
  }
  return transform;
}

}  // namespace qv
