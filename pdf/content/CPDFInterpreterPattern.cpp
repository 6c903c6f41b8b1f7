// Shadings ("sh") and tiling-pattern fills.

#include <algorithm>
#include <cmath>

#include "pdf/content/CPDFDeviceColorSpaces.h"
#include "pdf/content/CPDFInterpreter.h"
#include "pdf/content/CPDFPattern.h"
#include "pdf/content/CPDFPatternColorSpace.h"
#include "pdf/content/CPDFShading.h"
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

void CPDFInterpreter::opShFill(CPDFObject* args, int) {
  const std::string& name = args[0].getName();
  CPDFObject obj = res_->lookupShading(name);
  if (obj.isNull()) {
    reportError(pos(), "Unknown shading '%s'", name.c_str());
    return;
  }
  std::unique_ptr<CPDFShading> shading = CPDFShading::parse(obj);
  if (!shading) {
    return;
  }
  // The bands cost far more than one operator: count them against the page's budget.
  pageOperators_ += kShadingSlots;
  out_.saveState(*state_);
  state_ = CPDFGraphicsState::save(std::move(state_));
  if (shading->hasBBox()) {
    state_->clearPath();
    addRectangle(shading->xMin(), shading->yMin(), shading->xMax(), shading->yMax());
    state_->intersectClip();
    out_.clipToPath(*state_);
    state_->clearPath();
  }
  state_->setFillPattern(nullptr);
  state_->setFillColorSpace(shading->colorSpace().copy());

  // Axial: bands of solid colour perpendicular to the axis, split until neighbouring colours
  // differ by at most 1/256 or the slots run out.
  const double x0 = shading->x0();
  const double y0 = shading->y0();
  const double dx = shading->x1() - x0;
  const double dy = shading->y1() - y0;
  const double len2 = dx * dx + dy * dy;
  if (len2 > 0 && std::isfinite(len2)) {
    double uxMin, uyMin, uxMax, uyMax;
    clipBoxInUserSpace(*state_, state_->ctm().inverse(), uxMin, uyMin, uxMax, uyMax);
    double sMin = 0, sMax = 0;
    const double cx[4] = {uxMin, uxMax, uxMin, uxMax};
    const double cy[4] = {uyMin, uyMin, uyMax, uyMax};
    for (int i = 0; i < 4; ++i) {
      double s = ((cx[i] - x0) * dx + (cy[i] - y0) * dy) / len2;
      sMin = i == 0 ? s : std::min(sMin, s);
      sMax = i == 0 ? s : std::max(sMax, s);
    }
    if (!shading->extendStart() && sMin < 0) {
      sMin = 0;
    }
    if (!shading->extendEnd() && sMax > 1) {
      sMax = 1;
    }
    const double t0 = shading->t0();
    const double t1 = shading->t1();
    auto colorAt = [&](double s, CPDFColor& c) {
      shading->color(s < 0 ? t0 : s > 1 ? t1 : t0 + s * (t1 - t0), c);
    };
    // Half the length of a line across the whole clip box, so each band covers it.
    const double reach = std::hypot(uxMax - uxMin, uyMax - uyMin) + 1;
    const double len = std::sqrt(len2);
    const double nx = -dy / len * reach;
    const double ny = dx / len * reach;
    const int nComps = shading->colorSpace().componentCount();
    double slotS[kShadingSlots + 1];
    int next[kShadingSlots + 1];
    slotS[0] = sMin;
    slotS[kShadingSlots] = sMax;
    next[0] = kShadingSlots;
    int i = 0;
    CPDFColor c0, c1;
    colorAt(slotS[0], c0);
    while (i < kShadingSlots && sMin <= sMax) {
      int j = next[i];
      colorAt(slotS[j], c1);
      for (;;) {
        bool differ = false;
        for (int k = 0; k < nComps; ++k) {
          if (std::fabs(c1[k] - c0[k]) > 1.0 / 256) {
            differ = true;
            break;
          }
        }
        if (!differ || j <= i + 1) {
          break;
        }
        int k = (i + j) / 2;
        slotS[k] = (slotS[i] + slotS[j]) / 2;
        next[k] = j;
        next[i] = k;
        j = k;
        colorAt(slotS[j], c1);
      }
      CPDFColor mid{};
      for (int k = 0; k < kMaxColorComponents; ++k) {
        mid[k] = (c0[k] + c1[k]) / 2;
      }
      state_->setFillColor(mid);
      out_.fillColorChanged(*state_);
      const double ax = x0 + slotS[i] * dx;
      const double ay = y0 + slotS[i] * dy;
      const double bx = x0 + slotS[j] * dx;
      const double by = y0 + slotS[j] * dy;
      CPDFPath& path = state_->path();
      path.moveTo(ax - nx, ay - ny);
      path.lineTo(ax + nx, ay + ny);
      path.lineTo(bx + nx, by + ny);
      path.lineTo(bx - nx, by - ny);
      path.closePath();
      out_.fillPath(*state_);
      state_->clearPath();
      i = j;
      c0 = c1;
    }
  }
  state_ = CPDFGraphicsState::restore(std::move(state_));
  out_.restoreState(*state_);
}

void CPDFInterpreter::fillWithTilingPattern(bool evenOdd) {
  const CPDFPattern* pattern = state_->fillPattern();
  if (!out_.wantsPatternTiles() || !pattern) {
    return;
  }
  std::unique_ptr<CPDFPattern> keep = pattern->copy();
  const CPDFMatrix patternToDevice = keep->matrix().followedBy(baseMatrix_);
  const CPDFMatrix patternToUser = patternToDevice.followedBy(state_->ctm().inverse());
  const CPDFColorSpace* under = nullptr;
  if (state_->fillColorSpace().isPattern()) {
    under = static_cast<const CPDFPatternColorSpace&>(state_->fillColorSpace()).underlying();
  }
  std::unique_ptr<CPDFColorSpace> cellSpace = keep->paintType() == 2 && under
                                                  ? under->copy()
                                                  : std::make_unique<CPDFDeviceGrayColorSpace>();

  out_.saveState(*state_);
  state_ = CPDFGraphicsState::save(std::move(state_));
  state_->setFillColorSpace(std::move(cellSpace));
  state_->setFillPattern(nullptr);
  out_.fillColorChanged(*state_);
  state_->intersectClip();
  if (evenOdd) {
    out_.eoClipToPath(*state_);
  } else {
    out_.clipToPath(*state_);
  }
  state_->clearPath();

  double xMin, yMin, xMax, yMax;
  clipBoxInUserSpace(*state_, patternToDevice.inverse(), xMin, yMin, xMax, yMax);
  const double xStep = std::fabs(keep->xStep());
  const double yStep = std::fabs(keep->yStep());
  if (xStep > 0 && yStep > 0) {
    const double i0 = std::floor(xMin / xStep);
    const double i1 = std::ceil(xMax / xStep);
    const double j0 = std::floor(yMin / yStep);
    const double j1 = std::ceil(yMax / yStep);
    const double tiles = (i1 - i0) * (j1 - j0);
    if (!(tiles <= static_cast<double>(kMaxPatternTiles))) {
      reportError(pos(), "Pattern fill needs more than %lld tiles; not painted",
                  static_cast<long long>(kMaxPatternTiles));
    } else {
      const double bbox[4] = {keep->bbox()[0], keep->bbox()[1], keep->bbox()[2], keep->bbox()[3]};
      for (double j = j0; j < j1 && !cut_; ++j) {
        for (double i = i0; i < i1 && !cut_; ++i) {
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
