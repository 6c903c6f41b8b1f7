#pragma once

// The path under construction in a graphics state: subpaths of points, each point flagged
// when it is a Bézier control point (a curve appends two control points and an end point),
// plus a pending move that becomes a subpath only when something is drawn from it. Owned by
// the graphics state on top of the save stack; handed over (not copied) on save and restore.
//
// The points a path may hold are bounded (kMaxPathPoints): appending beyond the bound is
// refused and reported once, so a hostile stream of "l" operators cannot grow it without end.

#include <cstdint>
#include <vector>

namespace qv {

struct CPDFPathPoint {
  double x = 0;
  double y = 0;
  bool curve = false;  // a control point of a Bézier curve
};

struct CPDFSubpath {
  std::vector<CPDFPathPoint> points;
  bool closed = false;
};

class CPDFPath {
 public:
  CPDFPath() = default;

  // Sets the pending move; a second move replaces the first.
  void moveTo(double x, double y);
  // Turn a pending move into a new subpath first, then append. False when the path is full.
  bool lineTo(double x, double y);
  bool curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  // A pending move becomes a one-point subpath; then the last subpath is closed, with a line
  // back to its first point when its last point differs.
  void closePath();

  // A subpath exists or a move is pending.
  bool hasCurrentPoint() const { return !subpaths_.empty() || pendingMove_; }
  bool hasPendingMove() const { return pendingMove_; }
  bool empty() const { return subpaths_.empty(); }
  int subpathCount() const { return static_cast<int>(subpaths_.size()); }
  const CPDFSubpath& subpath(int i) const { return subpaths_[i]; }
  const std::vector<CPDFSubpath>& subpaths() const { return subpaths_; }
  int64_t pointCount() const { return points_; }
  // The last point of the last subpath, or the pending move; (0, 0) when there is neither.
  void lastPoint(double& x, double& y) const;
  double pendingX() const { return firstX_; }
  double pendingY() const { return firstY_; }

 private:
  bool reserve(int64_t n);
  void startPendingSubpath();

  std::vector<CPDFSubpath> subpaths_;
  bool pendingMove_ = false;
  double firstX_ = 0;
  double firstY_ = 0;
  int64_t points_ = 0;
  bool reportedFull_ = false;
};

}  // namespace qv
