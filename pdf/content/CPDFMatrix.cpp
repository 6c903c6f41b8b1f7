/*
 * Composes and inverts matrices that use the row-vector order of the header.
 */
#include "pdf/content/CPDFMatrix.h"

#include <cmath>

namespace qv {

CPDFMatrix CPDFMatrix::followedBy(const CPDFMatrix& t) const {
  // For example, a translation with e = 5 followed by a scale of 2 gives e = 10.
  return {a * t.a + b * t.c, a * t.b + b * t.d,       c * t.a + d * t.c,
          c * t.b + d * t.d, e * t.a + f * t.c + t.e, e * t.b + f * t.d + t.f};
}

CPDFMatrix CPDFMatrix::inverse() const {
  double det = determinant();
  if (det == 0 || !std::isfinite(det)) {
    return {0, 0, 0, 0, 0, 0};
  }
  double k = 1 / det;
  // This is the adjugate over the determinant; the translation part is the negated offset mapped
  // back through the inverse linear part.
  return {d * k, -b * k, -c * k, a * k, (c * f - d * e) * k, (b * e - a * f) * k};
}

}  // namespace qv
