#pragma once

// A PDF transformation matrix: six numbers (a, b, c, d, e, f) mapping (x, y) to
// (a·x + c·y + e, b·x + d·y + f). A plain value.

namespace qv {

struct CPDFMatrix {
  double a = 1;
  double b = 0;
  double c = 0;
  double d = 1;
  double e = 0;
  double f = 0;

  static constexpr CPDFMatrix identity() { return {}; }

  void apply(double x, double y, double& outX, double& outY) const {
    outX = a * x + c * y + e;
    outY = b * x + d * y + f;
  }
  // The linear part only (a vector, not a point).
  void applyLinear(double x, double y, double& outX, double& outY) const {
    outX = a * x + c * y;
    outY = b * x + d * y;
  }
  double determinant() const { return a * d - b * c; }
  // This matrix followed by `then`: a point goes through this one first.
  CPDFMatrix followedBy(const CPDFMatrix& then) const;
  // The inverse; a singular matrix (determinant 0 or not finite) gives all zeros, which maps
  // everything to the origin instead of spreading infinities.
  CPDFMatrix inverse() const;

  friend bool operator==(const CPDFMatrix&, const CPDFMatrix&) = default;
};

}  // namespace qv
