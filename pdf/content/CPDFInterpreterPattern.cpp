// Shadings ("sh") and tiling-pattern fills.

#include <algorithm>
#include <cmath>

#include "pdf/content/CPDFDeviceColorSpaces.h"
#include "pdf/content/CPDFInterpreter.h"
#include "pdf/content/CPDFPattern.h"
#include "pdf/content/CPDFPatternColorSpace.h"
#include "pdf/content/CPDFShading.h"
#include "pdf/content/CPDFShadingPainter.h"
#include "pdf/content/ContentLimits.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

namespace {

// The user-space bounding box of the state's device clip bounds.
void clipBoxInUserSpace(const CPDFGraphicsState& state, const CPDFMatrix& toUser, double& xMin,
                        double& yMin, double& xMax, double& yMax) {
  const double xs[4] = {state.clipXMin(), state.clipXMax(), state.clipXMin(), state.clipXMax()};
  const double ys[4] = {state.clipYMin(), state.clipYMin(), state.clipYMax(), state.clipYMax()};
  for (int i = 0; i < 4; ++i) {
    double x, y;
    toUser.apply(xs[i], ys[i], x, y);
    if (i == 0) {
      xMin = xMax = x;
      yMin = yMax = y;
    } else {
      xMin = std::min(xMin, x);
      xMax = std::max(xMax, x);
      yMin = std::min(yMin, y);
      yMax = std::max(yMax, y);
    }
  }
}

}  // namespace

// Paints a named shading over the current clip for the "sh" operator. An unknown name is reported
// and nothing is painted; a shading that fails to parse also paints nothing.
void CPDFInterpreter::opShFill(CPDFObject* args, int) {
  const std::string& name = args[0].getName();
  CPDFObject obj = res_->lookupShading(name);
  if (obj.isNull()) {
    reportError(pos(), "Unknown shading '%s'", name.c_str());
    return;
  }
  std::unique_ptr<CPDFShading> shading = CPDFShading::parse(obj, &context_.colors);
  if (!shading) {
    return;
  }
  // The device save and the state save are paired, and both are undone after painting. This keeps
  // the clip, colour space and colour that paintShadingInState changes local to this operator.
  out_.saveState(*state_);
  state_ = CPDFGraphicsState::save(std::move(state_));
  paintShadingInState(*shading, false);
  state_ = CPDFGraphicsState::restore(std::move(state_));
  out_.restoreState(*state_);
}

// Paints a shading into the current state and changes its clip, fill pattern, fill colour space,
// colour and path along the way, so each caller wraps it in a save and restore. Only
// fillWithShadingPattern passes background = true, which paints the Background colour first.
void CPDFInterpreter::paintShadingInState(const CPDFShading& shading, bool background) {
  // Reading and painting cost far more than one operator: count them against the page's
  // budget.
  pageOperators_ += kShadingSlots + shading.mesh().bytesRead / kMeshBytesPerOperator;
  // The shading's BBox, given in the current user space, narrows the clip. The path is cleared
  // first so the rectangle does not join a path still pending.
  if (shading.hasBBox()) {
    state_->clearPath();
    addRectangle(shading.xMin(), shading.yMin(), shading.xMax(), shading.yMax());
    clipToCurrentPath(false);
  }
  // With no fill pattern, each polygon is filled in a plain colour of the shading's own colour
  // space.
  state_->setFillPattern(nullptr);
  state_->setFillColorSpace(shading.colorSpace().copy());
  CPDFShadingArea area;
  // The area passed to paintShading is the clip box carried into user space. Scale is the CTM's
  // average linear scale: a CTM scaling x by 2 and y by 8 has determinant 16, so scale = 4.
  clipBoxInUserSpace(*state_, state_->ctm().inverse(), area.xMin, area.yMin, area.xMax, area.yMax);
  area.scale = std::sqrt(std::fabs(state_->ctm().determinant()));
  area.maxPolygons = kMaxShadingPolygons;
  // Fills one polygon in its own colour. Its points come as x,y pairs in xy, and the path is
  // cleared afterwards so the next polygon starts empty.
  auto polygon = [&](const CPDFColor& color, const double* xy, int points) {
    state_->setFillColor(color);
    out_.fillColorChanged(*state_);
    CPDFPath& path = state_->path();
    path.moveTo(xy[0], xy[1]);
    for (int i = 1; i < points; ++i) {
      path.lineTo(xy[2 * i], xy[2 * i + 1]);
    }
    path.closePath();
    out_.fillPath(*state_);
    state_->clearPath();
  };
  // The background covers the whole user-space clip box as a single four-point polygon, under
  // everything the shading paints.
  if (background && shading.hasBackground()) {
    const double xy[8] = {area.xMin, area.yMin, area.xMax, area.yMin,
                          area.xMax, area.yMax, area.xMin, area.yMax};
    polygon(shading.background(), xy, 4);
  }
  // The work paintShading reports is added to the page's operator budget.
  pageOperators_ += paintShading(shading, area, polygon);
}

// Fills the current path with a shading (type 2) pattern. A missing pattern, another pattern type,
// or a shading that fails to parse paints nothing.
void CPDFInterpreter::fillWithShadingPattern(bool evenOdd) {
  const CPDFPattern* pattern = state_->fillPattern();
  if (!pattern || pattern->patternType() != 2) {
    return;
  }
  std::unique_ptr<CPDFShading> shading = CPDFShading::parse(pattern->shading(), &context_.colors);
  if (!shading) {
    return;
  }
  // The pattern's matrix maps its space to the default space of the page (or of the form
  // the pattern is used in), not to the current user space.
  const CPDFMatrix patternToDevice = pattern->matrix().followedBy(baseMatrix_);
  // The path is clipped first, while the CTM is still the user's. The CTM then becomes the
  // pattern's, so shading coordinates are read in pattern space. toPattern is the change from the
  // old CTM to the new one, as the device receives it.
  out_.saveState(*state_);
  state_ = CPDFGraphicsState::save(std::move(state_));
  clipToCurrentPath(evenOdd);
  const CPDFMatrix toPattern = state_->ctm().inverse().followedBy(patternToDevice);
  state_->setCTM(patternToDevice);
  out_.ctmChanged(*state_, toPattern);
  paintShadingInState(*shading, true);
  state_ = CPDFGraphicsState::restore(std::move(state_));
  out_.restoreState(*state_);
}

// While the fill or stroke colour is a shading pattern, this puts the shading's middle colour in
// the shading's colour space in its place. Strokes and text can then be drawn in one flat colour.
// The previous space, pattern and colour are returned for restorePatternColor; nullopt means
// nothing was changed.
std::optional<CPDFInterpreter::PatternColor> CPDFInterpreter::useShadingColor(bool fill) {
  const CPDFColorSpace& space = fill ? state_->fillColorSpace() : state_->strokeColorSpace();
  const CPDFPattern* pattern = fill ? state_->fillPattern() : state_->strokePattern();
  if (!space.isPattern() || !pattern || pattern->patternType() != 2) {
    return std::nullopt;
  }
  // Reading the shading (a mesh may be long) costs like painting one.
  pageOperators_ += kShadingSlots;
  std::unique_ptr<CPDFShading> shading = CPDFShading::parse(pattern->shading(), &context_.colors);
  if (!shading) {
    return std::nullopt;
  }
  // Mesh data read during parsing is charged only once parsing has succeeded.
  pageOperators_ += shading->mesh().bytesRead / kMeshBytesPerOperator;
  PatternColor saved{space.copy(), pattern->copy(),
                     fill ? state_->fillColor() : state_->strokeColor()};
  CPDFColor middle;
  shading->middleColor(middle);
  if (fill) {
    state_->setFillColorSpace(shading->colorSpace().copy());
    state_->setFillColor(middle);
    out_.fillColorChanged(*state_);
  } else {
    state_->setStrokeColorSpace(shading->colorSpace().copy());
    state_->setStrokeColor(middle);
    out_.strokeColorChanged(*state_);
  }
  return saved;
}

// Puts back what useShadingColor saved. It moves out of saved and then resets it, so a second call
// does nothing.
void CPDFInterpreter::restorePatternColor(bool fill, std::optional<PatternColor>& saved) {
  if (!saved) {
    return;
  }
  if (fill) {
    state_->setFillColorSpace(std::move(saved->space));
    state_->setFillPattern(std::move(saved->pattern));
    state_->setFillColor(saved->color);
    out_.fillColorChanged(*state_);
  } else {
    state_->setStrokeColorSpace(std::move(saved->space));
    state_->setStrokePattern(std::move(saved->pattern));
    state_->setStrokeColor(saved->color);
    out_.strokeColorChanged(*state_);
  }
  saved.reset();
}

void CPDFInterpreter::strokeCurrentPath() {
  // The stroke colour is swapped for the shading's middle colour only for this one stroke.
  std::optional<PatternColor> saved = useShadingColor(false);
  out_.strokePath(*state_);
  restorePatternColor(false, saved);
}

// Draws the pattern's cell content once per tile over the clipped path. Nothing is drawn when the
// device does not want tiles or there is no fill pattern.
void CPDFInterpreter::fillWithTilingPattern(bool evenOdd) {
  const CPDFPattern* pattern = state_->fillPattern();
  if (!out_.wantsPatternTiles() || !pattern) {
    return;
  }
  // Everything below works from this copy, since the state's fill pattern is set to null before
  // the tiles are drawn.
  std::unique_ptr<CPDFPattern> keep = pattern->copy();
  const CPDFMatrix patternToDevice = keep->matrix().followedBy(baseMatrix_);
  // drawFormContent concatenates its matrix onto the current CTM, so each cell matrix must end in
  // user space, not device space.
  const CPDFMatrix patternToUser = patternToDevice.followedBy(state_->ctm().inverse());
  const CPDFColorSpace* under = nullptr;
  if (state_->fillColorSpace().isPattern()) {
    under = static_cast<const CPDFPatternColorSpace&>(state_->fillColorSpace()).underlying();
  }
  // An uncoloured (paint type 2) pattern with an underlying space draws in that space; every other
  // pattern draws in DeviceGray.
  std::unique_ptr<CPDFColorSpace> cellSpace = keep->paintType() == 2 && under
                                                  ? under->copy()
                                                  : std::make_unique<CPDFDeviceGrayColorSpace>();

  out_.saveState(*state_);
  state_ = CPDFGraphicsState::save(std::move(state_));
  state_->setFillColorSpace(std::move(cellSpace));
  state_->setFillPattern(nullptr);
  out_.fillColorChanged(*state_);
  clipToCurrentPath(evenOdd);

  double xMin, yMin, xMax, yMax;
  // The clip box is carried into pattern space, where the tile grid lies.
  clipBoxInUserSpace(*state_, patternToDevice.inverse(), xMin, yMin, xMax, yMax);
  // Absolute steps make negative steps tile the same area.
  const double xStep = std::fabs(keep->xStep());
  const double yStep = std::fabs(keep->yStep());
  if (xStep > 0 && yStep > 0) {
    // Tile indexes cover the clip box. For example, xMin = -5, xMax = 25 and xStep = 10 give i0 =
    // -1 and i1 = 3, that is four columns, at x = -10, 0, 10 and 20.
    const double i0 = std::floor(xMin / xStep);
    const double i1 = std::ceil(xMax / xStep);
    const double j0 = std::floor(yMin / yStep);
    const double j1 = std::ceil(yMax / yStep);
    const double tiles = (i1 - i0) * (j1 - j0);
    // Written as a negated comparison so that a NaN tile count is refused as well.
    if (!(tiles <= static_cast<double>(kMaxPatternTiles))) {
      reportError(pos(), "Pattern fill needs more than %lld tiles; not painted",
                  static_cast<long long>(kMaxPatternTiles));
    } else {
      const double bbox[4] = {keep->bbox()[0], keep->bbox()[1], keep->bbox()[2], keep->bbox()[3]};
      // cut_ is set inside drawFormContent once the page's work budget is spent, which stops the
      // remaining tiles.
      for (double j = j0; j < j1 && !cut_; ++j) {
        for (double i = i0; i < i1 && !cut_; ++i) {
          // Each cell is translated by (i·xStep, j·yStep) in pattern space and then carried into
          // user space.
          CPDFMatrix cell = CPDFMatrix{1, 0, 0, 1, i * xStep, j * yStep}.followedBy(patternToUser);
          drawFormContent(keep->content(), keep->ref(), keep->resources(), cell, bbox);
        }
      }
    }
  }
  state_ = CPDFGraphicsState::restore(std::move(state_));
  out_.restoreState(*state_);
}

}  // namespace qv
