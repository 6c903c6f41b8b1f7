/*
 * Builds a path step by step. moveTo only records a pending start point, which lineTo, curveTo or
 * closePath turn into a subpath when they first draw from it. Every stored point, including a
 * pending move's start, is counted through reserve before it is stored, so points_ matches what
 * the subpaths hold.
 */
#include "pdf/content/CPDFPath.h"

#include "pdf/content/ContentLimits.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

void CPDFPath::moveTo(double x, double y) {
  pendingMove_ = true;
  firstX_ = x;
  firstY_ = y;
}

bool CPDFPath::reserve(int64_t n) {
  // Only the first refusal is reported; later ones fail silently.
  if (points_ + n > kMaxPathPoints) {
    if (!reportedFull_) {
      reportError(-1, "Path has too many points (more than %lld)",
                  static_cast<long long>(kMaxPathPoints));
      reportedFull_ = true;
    }
    return false;
  }
  points_ += n;
  return true;
}

void CPDFPath::startPendingSubpath() {
  if (pendingMove_) {
    subpaths_.emplace_back();
    subpaths_.back().points.push_back({firstX_, firstY_, false});
    pendingMove_ = false;
  }
}

bool CPDFPath::lineTo(double x, double y) {
  // A pending move costs one extra point, the new subpath's start.
  if (!reserve(pendingMove_ ? 2 : 1)) {
    return false;
  }
  startPendingSubpath();
  // With no move and no subpath, the line point itself starts a subpath: "10 20 l" alone gives the
  // one-point subpath (10, 20).
  if (subpaths_.empty()) {
    subpaths_.emplace_back();
  }
  subpaths_.back().points.push_back({x, y, false});
  return true;
}

bool CPDFPath::curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (!reserve(pendingMove_ ? 4 : 3)) {
    return false;
  }
  startPendingSubpath();
  if (subpaths_.empty()) {
    subpaths_.emplace_back();
  }
  auto& pts = subpaths_.back().points;
  pts.push_back({x1, y1, true});
  pts.push_back({x2, y2, true});
  pts.push_back({x3, y3, false});
  return true;
}

void CPDFPath::closePath() {
  // After only a move, closing makes a one-point subpath; if that point cannot be reserved,
  // nothing is closed.
  if (pendingMove_) {
    if (!reserve(1)) {
      return;
    }
    startPendingSubpath();
  }
  if (subpaths_.empty()) {
    return;
  }
  CPDFSubpath& sub = subpaths_.back();
  if (sub.points.empty()) {
    return;
  }
  const CPDFPathPoint& first = sub.points.front();
  const CPDFPathPoint& last = sub.points.back();
  // When the closing point cannot be reserved, the subpath is still marked closed, without it.
  if ((last.x != first.x || last.y != first.y) && reserve(1)) {
    sub.points.push_back({first.x, first.y, false});
  }
  sub.closed = true;
}

void CPDFPath::lastPoint(double& x, double& y) const {
  // A pending move comes first, so after "m" it is the current point even when earlier subpaths
  // exist.
  if (pendingMove_) {
    x = firstX_;
    y = firstY_;
  } else if (!subpaths_.empty() && !subpaths_.back().points.empty()) {
    x = subpaths_.back().points.back().x;
    y = subpaths_.back().points.back().y;
  } else {
    x = 0;
    y = 0;
  }
}

}  // namespace qv
