#pragma once

// Everything the interpreter tracks between operators: the CTM, colours and colour spaces,
// line parameters, the text state, the current path and the clip bounds (tracked as a
// device-space bounding box only). Devices read it whenever the interpreter tells them of a
// change.
//
// States form a save stack: save() makes a copy whose saved link owns the state below it,
// restore() drops the top and returns the one below. The interpreter owns the top state
// (std::unique_ptr) and through it the whole chain. Colour spaces, patterns and the dash
// array are deep-copied on save; the path, the current point and the text line origin are
// handed over, so they survive a save/restore pair. The font is borrowed from the font
// dictionary of the resource level that supplied it. One document, one thread.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "pdf/content/CPDFColorSpace.h"
#include "pdf/content/CPDFMatrix.h"
#include "pdf/content/CPDFPath.h"

namespace qv {

class CPDFFont;
class CPDFPattern;

// A rectangle of a page in default user space (x1, y1, x2, y2), as given.
struct CPDFBox {
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
};

class CPDFGraphicsState {
 public:
  // The first state of a page drawn at `resolution` dots per inch: the CTM maps the page box
  // to device space with the rotation (0, 90, 180 or 270; anything else counts as 0) and,
  // when `upsideDown`, y growing downwards from the top-left corner. Clip bounds are the
  // whole page (0, 0, page width, page height).
  CPDFGraphicsState(double resolution, const CPDFBox& pageBox, int rotation, bool upsideDown);
  ~CPDFGraphicsState();
  CPDFGraphicsState(const CPDFGraphicsState&) = delete;
  CPDFGraphicsState& operator=(const CPDFGraphicsState&) = delete;

  // Pushes a copy of `top` that owns `top` as its saved state; returns the new top.
  static std::unique_ptr<CPDFGraphicsState> save(std::unique_ptr<CPDFGraphicsState> top);
  // Pops `top` when a saved state is below it, handing the path, current point and text line
  // origin down; returns the new top (`top` itself when nothing was saved).
  static std::unique_ptr<CPDFGraphicsState> restore(std::unique_ptr<CPDFGraphicsState> top);
  bool hasSaved() const { return saved_ != nullptr; }
  const CPDFGraphicsState* saved() const { return saved_.get(); }
  // States below this one.
  int saveDepth() const { return saveDepth_; }

  // --- transformation
  const CPDFMatrix& ctm() const { return ctm_; }
  void setCTM(const CPDFMatrix& m) { ctm_ = m; }
  // The operand matrix followed by the old CTM.
  void concatCTM(const CPDFMatrix& m) { ctm_ = m.followedBy(ctm_); }
  const CPDFBox& pageBox() const { return pageBox_; }
  double pageWidth() const { return pageWidth_; }
  double pageHeight() const { return pageHeight_; }

  // --- colour
  const CPDFColorSpace& fillColorSpace() const { return *fillColorSpace_; }
  const CPDFColorSpace& strokeColorSpace() const { return *strokeColorSpace_; }
  void setFillColorSpace(std::unique_ptr<CPDFColorSpace> space);
  void setStrokeColorSpace(std::unique_ptr<CPDFColorSpace> space);
  const CPDFColor& fillColor() const { return fillColor_; }
  const CPDFColor& strokeColor() const { return strokeColor_; }
  void setFillColor(const CPDFColor& color) { fillColor_ = color; }
  void setStrokeColor(const CPDFColor& color) { strokeColor_ = color; }
  // The colours converted by their spaces.
  void fillRGB(double& r, double& g, double& b) const;
  void strokeRGB(double& r, double& g, double& b) const;
  void fillGray(double& gray) const;
  void strokeGray(double& gray) const;
  // Patterns of a Pattern colour space; null when none.
  const CPDFPattern* fillPattern() const { return fillPattern_.get(); }
  const CPDFPattern* strokePattern() const { return strokePattern_.get(); }
  void setFillPattern(std::unique_ptr<CPDFPattern> pattern);
  void setStrokePattern(std::unique_ptr<CPDFPattern> pattern);
  double fillOpacity() const { return fillOpacity_; }
  double strokeOpacity() const { return strokeOpacity_; }
  void setFillOpacity(double v) { fillOpacity_ = v; }
  void setStrokeOpacity(double v) { strokeOpacity_ = v; }

  // --- line parameters
  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double v) { lineWidth_ = v; }
  const std::vector<double>& lineDash() const { return dash_; }
  double lineDashPhase() const { return dashPhase_; }
  void setLineDash(std::vector<double> dash, double phase);
  int flatness() const { return flatness_; }
  void setFlatness(int v) { flatness_ = v; }
  int lineJoin() const { return lineJoin_; }
  void setLineJoin(int v) { lineJoin_ = v; }
  int lineCap() const { return lineCap_; }
  void setLineCap(int v) { lineCap_ = v; }
  double miterLimit() const { return miterLimit_; }
  void setMiterLimit(double v) { miterLimit_ = v; }

  // --- text state
  CPDFFont* font() const { return font_; }
  double fontSize() const { return fontSize_; }
  // Horizontal and vertical size factors, set together with the size by setFont (equal).
  double fontSizeX() const { return fontSizeX_; }
  double fontSizeY() const { return fontSizeY_; }
  void setFont(CPDFFont* font, double size);
  const CPDFMatrix& textMatrix() const { return textMatrix_; }
  void setTextMatrix(const CPDFMatrix& m) { textMatrix_ = m; }
  double charSpacing() const { return charSpacing_; }
  void setCharSpacing(double v) { charSpacing_ = v; }
  double wordSpacing() const { return wordSpacing_; }
  void setWordSpacing(double v) { wordSpacing_ = v; }
  // A factor: 1 is 100 %.
  double horizScaling() const { return horizScaling_; }
  void setHorizScaling(double v) { horizScaling_ = v; }
  double leading() const { return leading_; }
  void setLeading(double v) { leading_ = v; }
  double rise() const { return rise_; }
  void setRise(double v) { rise_ = v; }
  int renderMode() const { return renderMode_; }
  void setRenderMode(int v) { renderMode_ = v; }

  // Current point (user space outside text objects; inside them the text-space point the
  // text matrix moves) and text line origin (text space).
  double curX() const { return curX_; }
  double curY() const { return curY_; }
  void moveTo(double x, double y) {
    curX_ = x;
    curY_ = y;
  }
  // Current point += (dx, dy).
  void move(double dx, double dy) {
    curX_ += dx;
    curY_ += dy;
  }
  // Current point += tx along the text matrix's first row.
  void textMove(double tx) {
    curX_ += tx * textMatrix_.a;
    curY_ += tx * textMatrix_.b;
  }
  double lineX() const { return lineX_; }
  double lineY() const { return lineY_; }
  void setLineOrigin(double x, double y) {
    lineX_ = x;
    lineY_ = y;
  }

  // --- path
  CPDFPath& path() { return *path_; }
  const CPDFPath& path() const { return *path_; }
  // Replaces the path with an empty one.
  void clearPath();

  // --- clip, a bounding box in device space
  double clipXMin() const { return clipXMin_; }
  double clipYMin() const { return clipYMin_; }
  double clipXMax() const { return clipXMax_; }
  double clipYMax() const { return clipYMax_; }
  void setClipBounds(double xMin, double yMin, double xMax, double yMax);
  // Intersects the clip bounds with the device-space bounding box of the path (its points
  // through the CTM). An empty path leaves the bounds unchanged.
  void intersectClip();

  // --- values devices ask for
  // The line width through the CTM: √(((a + c)² + (b + d)²) / 2) × line width.
  double transformedLineWidth() const;
  // The height of the font in device units.
  double transformedFontSize() const;
  // The text matrix's linear part scaled by the font size, through the CTM's linear part:
  // (m11, m12, m21, m22).
  void fontTransform(double& m11, double& m12, double& m21, double& m22) const;
  // A user-space point through the CTM.
  void transform(double x, double y, double& dx, double& dy) const { ctm_.apply(x, y, dx, dy); }
  void transformDelta(double x, double y, double& dx, double& dy) const {
    ctm_.applyLinear(x, y, dx, dy);
  }

 private:
  // A copy of every field of `other` except the path (left empty) and the saved link.
  explicit CPDFGraphicsState(const CPDFGraphicsState& other, int);

  CPDFMatrix ctm_;
  CPDFBox pageBox_;
  double pageWidth_ = 0;
  double pageHeight_ = 0;

  std::unique_ptr<CPDFColorSpace> fillColorSpace_;
  std::unique_ptr<CPDFColorSpace> strokeColorSpace_;
  CPDFColor fillColor_{};
  CPDFColor strokeColor_{};
  std::unique_ptr<CPDFPattern> fillPattern_;
  std::unique_ptr<CPDFPattern> strokePattern_;
  double fillOpacity_ = 1;
  double strokeOpacity_ = 1;

  double lineWidth_ = 1;
  std::vector<double> dash_;
  double dashPhase_ = 0;
  int flatness_ = 0;
  int lineJoin_ = 0;
  int lineCap_ = 0;
  double miterLimit_ = 10;

  CPDFFont* font_ = nullptr;
  double fontSize_ = 0;
  double fontSizeX_ = 0;
  double fontSizeY_ = 0;
  CPDFMatrix textMatrix_;
  double charSpacing_ = 0;
  double wordSpacing_ = 0;
  double horizScaling_ = 1;
  double leading_ = 0;
  double rise_ = 0;
  int renderMode_ = 0;

  std::unique_ptr<CPDFPath> path_;
  double curX_ = 0;
  double curY_ = 0;
  double lineX_ = 0;
  double lineY_ = 0;

  double clipXMin_ = 0;
  double clipYMin_ = 0;
  double clipXMax_ = 0;
  double clipYMax_ = 0;

  std::unique_ptr<CPDFGraphicsState> saved_;
  int saveDepth_ = 0;
};

}  // namespace qv
