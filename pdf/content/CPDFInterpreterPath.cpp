// Path construction and painting operators of the interpreter.

#include "pdf/content/CPDFInterpreter.h"
#include "pdf/content/CPDFPattern.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

// Visits the corners in the order (x1,y1), (x2,y1), (x2,y2), (x1,y2), then closes. Used both by
// "re" and by the page's crop clip.
void CPDFInterpreter::addRectangle(double x1, double y1, double x2, double y2) {
  CPDFPath& path = state_->path();
  path.moveTo(x1, y1);
  path.lineTo(x2, y1);
  path.lineTo(x2, y2);
  path.lineTo(x1, y2);
  path.closePath();
}

void CPDFInterpreter::opMoveTo(CPDFObject* args, int) {
  double x = args[0].getNum();
  double y = args[1].getNum();
  state_->path().moveTo(x, y);
  // The path and the graphics state each keep a current point, and every path operator here
  // updates both.
  state_->moveTo(x, y);
}

void CPDFInterpreter::opLineTo(CPDFObject* args, int) {
  // Without a current point the segment is reported and dropped, leaving the path as it was.
  if (!state_->path().hasCurrentPoint()) {
    reportError(pos(), "No current point in lineto");
    return;
  }
  double x = args[0].getNum();
  double y = args[1].getNum();
  state_->path().lineTo(x, y);
  state_->moveTo(x, y);
}

void CPDFInterpreter::opCurveTo(CPDFObject* args, int) {
  if (!state_->path().hasCurrentPoint()) {
    reportError(pos(), "No current point in curveto");
    return;
  }
  double x3 = args[4].getNum();
  double y3 = args[5].getNum();
  state_->path().curveTo(args[0].getNum(), args[1].getNum(), args[2].getNum(), args[3].getNum(), x3,
                         y3);
  state_->moveTo(x3, y3);
}

void CPDFInterpreter::opCurveTo1(CPDFObject* args, int) {
  if (!state_->path().hasCurrentPoint()) {
    reportError(pos(), "No current point in curveto1");
    return;
  }
  double x1, y1;
  // For "v", the first control point is the current point.
  state_->path().lastPoint(x1, y1);
  double x3 = args[2].getNum();
  double y3 = args[3].getNum();
  state_->path().curveTo(x1, y1, args[0].getNum(), args[1].getNum(), x3, y3);
  state_->moveTo(x3, y3);
}

void CPDFInterpreter::opCurveTo2(CPDFObject* args, int) {
  if (!state_->path().hasCurrentPoint()) {
    reportError(pos(), "No current point in curveto2");
    return;
  }
  double x3 = args[2].getNum();
  double y3 = args[3].getNum();
  // For "y", the second control point is the end point itself.
  state_->path().curveTo(args[0].getNum(), args[1].getNum(), x3, y3, x3, y3);
  state_->moveTo(x3, y3);
}

void CPDFInterpreter::opRectangle(CPDFObject* args, int) {
  double x = args[0].getNum();
  double y = args[1].getNum();
  double w = args[2].getNum();
  double h = args[3].getNum();
  // Width and height become the opposite corner: "10 20 30 40 re" adds the rectangle from (10,20)
  // to (40,60). A negative size just puts that corner on the other side.
  addRectangle(x, y, x + w, y + h);
  double lx, ly;
  state_->path().lastPoint(lx, ly);
  state_->moveTo(lx, ly);
}

void CPDFInterpreter::opClosePath(CPDFObject*, int) {
  if (!state_->path().hasCurrentPoint()) {
    reportError(pos(), "No current point in closepath");
    return;
  }
  state_->path().closePath();
  double lx, ly;
  state_->path().lastPoint(lx, ly);
  state_->moveTo(lx, ly);
}

bool CPDFInterpreter::beginPaint() {
  const CPDFPath& path = state_->path();
  // With no current point nothing changes, not even a pending clip.
  if (!path.hasCurrentPoint()) {
    return false;
  }
  // A path with a current point but no segments (a lone move) is ended instead of painted: the
  // pending clip is dropped and the path cleared.
  if (path.empty()) {
    endPath();
    return false;
  }
  return true;
}

void CPDFInterpreter::fillCurrentPath(bool evenOdd) {
  if (state_->fillColorSpace().isPattern()) {
    // The pattern fill clips to the path and clears it; keep a copy so that B and b can
    // still stroke it afterwards.
    CPDFPath kept = state_->path();
    const CPDFPattern* pattern = state_->fillPattern();
    // Any pattern whose type is not 2, including no pattern object at all, goes to the tiling
    // fill.
    if (pattern && pattern->patternType() == 2) {
      fillWithShadingPattern(evenOdd);
    } else {
      fillWithTilingPattern(evenOdd);
    }
    state_->path() = std::move(kept);
    return;
  }
  if (evenOdd) {
    out_.eoFillPath(*state_);
  } else {
    out_.fillPath(*state_);
  }
}

void CPDFInterpreter::endPath() {
  // A clip set by W or W* takes effect only here, after the same path is painted, so that fill or
  // stroke still uses the old clip. For example, "W n" clips without painting. An empty path drops
  // the pending clip.
  if (!state_->path().empty() && pendingClip_ != 0) {
    state_->intersectClip();
    if (pendingClip_ == 1) {
      out_.clipToPath(*state_);
    } else {
      out_.eoClipToPath(*state_);
    }
  }
  pendingClip_ = 0;
  state_->clearPath();
}

void CPDFInterpreter::opEndPath(CPDFObject*, int) {
  endPath();
}

void CPDFInterpreter::opStroke(CPDFObject*, int) {
  if (beginPaint()) {
    strokeCurrentPath();
    endPath();
  }
}

void CPDFInterpreter::opCloseStroke(CPDFObject*, int) {
  if (beginPaint()) {
    // The path is closed before stroking, so the stroke includes the closing segment.
    state_->path().closePath();
    strokeCurrentPath();
    endPath();
  }
}

void CPDFInterpreter::opFill(CPDFObject*, int) {
  if (beginPaint()) {
    fillCurrentPath(false);
    endPath();
  }
}

void CPDFInterpreter::opEOFill(CPDFObject*, int) {
  if (beginPaint()) {
    fillCurrentPath(true);
    endPath();
  }
}

void CPDFInterpreter::opFillStroke(CPDFObject*, int) {
  if (beginPaint()) {
    // The fill goes first so the stroke lands on top. fillCurrentPath() puts back any path a
    // pattern fill cleared, so the stroke sees the same path.
    fillCurrentPath(false);
    strokeCurrentPath();
    endPath();
  }
}

void CPDFInterpreter::opCloseFillStroke(CPDFObject*, int) {
  if (beginPaint()) {
    state_->path().closePath();
    fillCurrentPath(false);
    strokeCurrentPath();
    endPath();
  }
}

void CPDFInterpreter::opEOFillStroke(CPDFObject*, int) {
  if (beginPaint()) {
    fillCurrentPath(true);
    strokeCurrentPath();
    endPath();
  }
}

void CPDFInterpreter::opCloseEOFillStroke(CPDFObject*, int) {
  if (beginPaint()) {
    state_->path().closePath();
    fillCurrentPath(true);
    strokeCurrentPath();
    endPath();
  }
}

void CPDFInterpreter::opClip(CPDFObject*, int) {
  // Only records the rule; the clip is applied when the next painting operator or "n" reaches
  // endPath().
  pendingClip_ = 1;
}
void CPDFInterpreter::opEOClip(CPDFObject*, int) {
  pendingClip_ = 2;
}

}  // namespace qv
