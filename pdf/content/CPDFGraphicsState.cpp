/*
 * Builds and maintains the graphics state. The constructor derives a CTM from page box,
 * resolution, rotation and orientation, and sets the clip to the whole page. save and restore move
 * ownership of whole states through the saved_ chain and hand the path and current points between
 * levels. Colour queries delegate to the state's colour spaces. The remaining methods derive the
 * device-space values devices ask for from the CTM, text matrix, font size and line width.
 */
#include "pdf/content/CPDFGraphicsState.h"

#include <algorithm>
#include <cmath>

#include "pdf/content/CPDFDeviceColorSpaces.h"
#include "pdf/content/CPDFPattern.h"

namespace qv {

CPDFGraphicsState::CPDFGraphicsState(double resolution, const CPDFBox& box, int rotation,
                                     bool upsideDown)
    : pageBox_(box),
      fillColorSpace_(std::make_unique<CPDFDeviceGrayColorSpace>()),
      strokeColorSpace_(std::make_unique<CPDFDeviceGrayColorSpace>()),
      path_(std::make_unique<CPDFPath>()) {
  // Points to device pixels: 72 dpi gives k = 1, 144 dpi gives k = 2.
  double k = resolution / 72;
  // Negating the y scale makes y grow downwards when upsideDown.
  double s = upsideDown ? -k : k;
  const double w = k * (box.x2 - box.x1);
  const double h = k * (box.y2 - box.y1);
  switch (rotation) {
    case 90:
      // A quarter turn swaps the axes, so a 612 × 792 box at 144 dpi gives a 1584 × 1224 device
      // page.
      ctm_ = {0, -s, k, 0, -k * box.y1, upsideDown ? -k * box.x1 : k * box.x2};
      pageWidth_ = h;
      pageHeight_ = w;
      break;
    case 180:
      ctm_ = {-k, 0, 0, -s, k * box.x2, upsideDown ? -k * box.y1 : k * box.y2};
      pageWidth_ = w;
      pageHeight_ = h;
      break;
    case 270:
      ctm_ = {0, s, -k, 0, k * box.y2, upsideDown ? k * box.x2 : -k * box.x1};
      pageWidth_ = h;
      pageHeight_ = w;
      break;
    default:
      // Any rotation other than 90, 180 or 270 takes this unrotated branch: a 612 × 792 box at 144
      // dpi gives a 1224 × 1584 page.
      ctm_ = {k, 0, 0, s, -k * box.x1, upsideDown ? k * box.y2 : -k * box.y1};
      pageWidth_ = w;
      pageHeight_ = h;
      break;
  }
  // The clip starts as the whole device page; intersectClip can only shrink it.
  clipXMax_ = pageWidth_;
  clipYMax_ = pageHeight_;
}

// The int only selects this overload. path_ stays null here, so this constructor is usable only
// through save, which installs a path before anyone reads it.
CPDFGraphicsState::CPDFGraphicsState(const CPDFGraphicsState& o, int)
    : ctm_(o.ctm_),
      pageBox_(o.pageBox_),
      pageWidth_(o.pageWidth_),
      pageHeight_(o.pageHeight_),
      fillColorSpace_(o.fillColorSpace_->copy()),
      strokeColorSpace_(o.strokeColorSpace_->copy()),
      fillColor_(o.fillColor_),
      strokeColor_(o.strokeColor_),
      fillPattern_(o.fillPattern_ ? o.fillPattern_->copy() : nullptr),
      strokePattern_(o.strokePattern_ ? o.strokePattern_->copy() : nullptr),
      fillOpacity_(o.fillOpacity_),
      strokeOpacity_(o.strokeOpacity_),
      lineWidth_(o.lineWidth_),
      dash_(o.dash_),
      dashPhase_(o.dashPhase_),
      flatness_(o.flatness_),
      lineJoin_(o.lineJoin_),
      lineCap_(o.lineCap_),
      miterLimit_(o.miterLimit_),
      font_(o.font_),
      fontSize_(o.fontSize_),
      fontSizeX_(o.fontSizeX_),
      fontSizeY_(o.fontSizeY_),
      textMatrix_(o.textMatrix_),
      charSpacing_(o.charSpacing_),
      wordSpacing_(o.wordSpacing_),
      horizScaling_(o.horizScaling_),
      leading_(o.leading_),
      rise_(o.rise_),
      renderMode_(o.renderMode_),
      curX_(o.curX_),
      curY_(o.curY_),
      lineX_(o.lineX_),
      lineY_(o.lineY_),
      clipXMin_(o.clipXMin_),
      clipYMin_(o.clipYMin_),
      clipXMax_(o.clipXMax_),
      clipYMax_(o.clipYMax_) {}

// Each loop step detaches the next link before the previous node is freed, so every node is
// destroyed with saved_ already null and the depth stays constant.
CPDFGraphicsState::~CPDFGraphicsState() {
  // Unwind the chain iteratively: a deep save stack must not recurse in destructors.
  std::unique_ptr<CPDFGraphicsState> next = std::move(saved_);
  while (next) {
    next = std::move(next->saved_);
  }
}

// The old top keeps its identity as the saved state. The new copy takes its path, and the old top
// gets an empty one so the two never share. Moving `top` into saved_ must come last because it
// empties `top`.
std::unique_ptr<CPDFGraphicsState> CPDFGraphicsState::save(std::unique_ptr<CPDFGraphicsState> top) {
  auto copy = std::unique_ptr<CPDFGraphicsState>(new CPDFGraphicsState(*top, 0));
  copy->path_ = std::move(top->path_);
  top->path_ = std::make_unique<CPDFPath>();
  copy->saveDepth_ = top->saveDepth_ + 1;
  copy->saved_ = std::move(top);
  return copy;
}

std::unique_ptr<CPDFGraphicsState> CPDFGraphicsState::restore(
    std::unique_ptr<CPDFGraphicsState> top) {
  // A restore with nothing saved, such as an unbalanced Q, is a no-op.
  if (!top->saved_) {
    return top;
  }
  // The popped state is freed on return. Its saved_ is already empty, so the destructor loop does
  // nothing.
  std::unique_ptr<CPDFGraphicsState> below = std::move(top->saved_);
  below->path_ = std::move(top->path_);
  below->curX_ = top->curX_;
  below->curY_ = top->curY_;
  below->lineX_ = top->lineX_;
  below->lineY_ = top->lineY_;
  return below;
}

void CPDFGraphicsState::setFillColorSpace(std::unique_ptr<CPDFColorSpace> space) {
  // A null space, for example from a failed parse, keeps the previous space instead of leaving the
  // state without one.
  if (space) {
    fillColorSpace_ = std::move(space);
  }
}

void CPDFGraphicsState::setStrokeColorSpace(std::unique_ptr<CPDFColorSpace> space) {
  if (space) {
    strokeColorSpace_ = std::move(space);
  }
}

void CPDFGraphicsState::fillRGB(double& r, double& g, double& b) const {
  fillColorSpace_->toRGB(fillColor_, r, g, b);
}

void CPDFGraphicsState::strokeRGB(double& r, double& g, double& b) const {
  strokeColorSpace_->toRGB(strokeColor_, r, g, b);
}

void CPDFGraphicsState::fillGray(double& gray) const {
  fillColorSpace_->toGray(fillColor_, gray);
}

void CPDFGraphicsState::strokeGray(double& gray) const {
  strokeColorSpace_->toGray(strokeColor_, gray);
}

void CPDFGraphicsState::setFillPattern(std::unique_ptr<CPDFPattern> pattern) {
  // Unlike the colour-space setters, a null pattern is stored and clears the previous one.
  fillPattern_ = std::move(pattern);
}

void CPDFGraphicsState::setStrokePattern(std::unique_ptr<CPDFPattern> pattern) {
  strokePattern_ = std::move(pattern);
}

void CPDFGraphicsState::setLineDash(std::vector<double> dash, double phase) {
  dash_ = std::move(dash);
  dashPhase_ = phase;
}

void CPDFGraphicsState::setFont(CPDFFont* font, double size) {
  font_ = font;
  fontSize_ = size;
  fontSizeX_ = size;
  fontSizeY_ = size;
}

void CPDFGraphicsState::clearPath() {
  // A fresh object rather than an in-place reset, so nothing keeps stale subpaths.
  path_ = std::make_unique<CPDFPath>();
}

void CPDFGraphicsState::setClipBounds(double xMin, double yMin, double xMax, double yMax) {
  clipXMin_ = xMin;
  clipYMin_ = yMin;
  clipXMax_ = xMax;
  clipYMax_ = yMax;
}

// Only the path's points are used, so curve control points widen the box too. With clip 0..612 and
// the path mapping to x −10..100, the x bounds become 0..100.
void CPDFGraphicsState::intersectClip() {
  bool any = false;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  for (const CPDFSubpath& sub : path_->subpaths()) {
    for (const CPDFPathPoint& p : sub.points) {
      double x, y;
      ctm_.apply(p.x, p.y, x, y);
      if (!any) {
        xMin = xMax = x;
        yMin = yMax = y;
        any = true;
      } else {
        xMin = std::min(xMin, x);
        yMin = std::min(yMin, y);
        xMax = std::max(xMax, x);
        yMax = std::max(yMax, y);
      }
    }
  }
  // An empty path must not collapse the clip to the point (0, 0).
  if (!any) {
    return;
  }
  clipXMin_ = std::max(clipXMin_, xMin);
  clipYMin_ = std::max(clipYMin_, yMin);
  clipXMax_ = std::min(clipXMax_, xMax);
  clipYMax_ = std::min(clipYMax_, yMax);
}

double CPDFGraphicsState::transformedLineWidth() const {
  // Maps the diagonal (1, 1) through the CTM's linear part and divides its squared length by 2. A
  // uniform scale of 2 gives √(8/2) = 2; a 90° turn {0, −1, 1, 0} gives √(2/2) = 1.
  double x = ctm_.a + ctm_.c;
  double y = ctm_.b + ctm_.d;
  return std::sqrt((x * x + y * y) / 2) * lineWidth_;
}

double CPDFGraphicsState::transformedFontSize() const {
  // Takes the text matrix's vertical vector scaled by the font size through the CTM. An identity
  // text matrix, size 12 and CTM scale 2 give (0, 24), length 24.
  double tc = textMatrix_.c * fontSize_;
  double td = textMatrix_.d * fontSize_;
  double x = tc * ctm_.a + td * ctm_.c;
  double y = tc * ctm_.b + td * ctm_.d;
  return std::sqrt(x * x + y * y);
}

void CPDFGraphicsState::fontTransform(double& m11, double& m12, double& m21, double& m22) const {
  const CPDFMatrix& t = textMatrix_;
  // The row-vector product (text linear part) × (CTM linear part), times the size: an identity
  // text matrix, size 10 and a CTM {2, 0, 0, −2} give (20, 0, 0, −20).
  m11 = (t.a * ctm_.a + t.b * ctm_.c) * fontSize_;
  m12 = (t.a * ctm_.b + t.b * ctm_.d) * fontSize_;
  m21 = (t.c * ctm_.a + t.d * ctm_.c) * fontSize_;
  m22 = (t.c * ctm_.b + t.d * ctm_.d) * fontSize_;
}

}  // namespace qv
