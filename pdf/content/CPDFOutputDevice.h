#pragma once

// What the interpreter draws on: it tells a device every change of the graphics state and
// every drawing action. Devices derive from this class and override what they need; every
// operation has a default (mostly nothing) except the two questions every device must
// answer. The interpreter never renders anything itself.
//
// Owned by whoever made it (the bridge owns the page device); the interpreter borrows it for
// one page. The state passed to each call is the interpreter's current state, valid for the
// call only. One document, one thread.
//
// Operations are listed in the order the interpreter's contract gives them.

#include <cstdint>
#include <optional>
#include <span>

#include "pdf/content/CPDFMatrix.h"
#include "pdf/core/CPDFObject.h"

namespace qv {

class CPDFCatalog;
class CPDFGraphicsState;
class CPDFImageColorMap;
class CPDFLink;
class CPDFStream;

class CPDFOutputDevice {
 public:
  CPDFOutputDevice() = default;
  virtual ~CPDFOutputDevice() = default;
  CPDFOutputDevice(const CPDFOutputDevice&) = delete;
  CPDFOutputDevice& operator=(const CPDFOutputDevice&) = delete;

  // True when device y grows downwards; asked once per page to set up the CTM.
  virtual bool isUpsideDown() = 0;
  // True: text arrives one character at a time (beginShowString, showGlyph...,
  // endShowString); false: one showWholeString per shown string.
  virtual bool wantsGlyphs() = 0;
  // False: tiling-pattern fills paint nothing.
  virtual bool wantsPatternTiles() { return true; }

  // Stores the page's initial CTM and its inverse (the inverse of a singular matrix is all
  // zeros). Called once per page, after beginPage.
  virtual void setDefaultMatrix(const CPDFMatrix& ctm);
  virtual void beginPage([[maybe_unused]] int pageNum,
                         [[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void endPage() {}
  // Every 200 operators, at the end of the page's content, after the links and after the
  // annotations.
  virtual void flush() {}
  // Asked at every flush: true when the device takes no more of the page (it has run out of
  // room for it), so the interpreter cuts the rest of the page instead of drawing for nothing.
  virtual bool pageFull() const { return false; }

  // Device pixel to default user space through the inverse default matrix.
  virtual void deviceToUser(int x, int y, double& ux, double& uy) const;
  // Default user space to device pixel: the default matrix, plus 0.5, truncated.
  virtual void userToDevice(double ux, double uy, int& x, int& y) const;

  // One link annotation of the page (after the content).
  virtual void drawLink([[maybe_unused]] const CPDFLink& link,
                        [[maybe_unused]] const CPDFCatalog& catalog) {}

  // q, forms, pattern fills and sh: saveState before the push, restoreState after the pop.
  virtual void saveState([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void restoreState([[maybe_unused]] const CPDFGraphicsState& state) {}

  // Tells every state change below, in this order: dash, flatness, join, cap, miter limit,
  // line width, fill colour, stroke colour, font.
  virtual void refreshAll(const CPDFGraphicsState& state);
  // `m` is the matrix just concatenated in front of the CTM.
  virtual void ctmChanged([[maybe_unused]] const CPDFGraphicsState& state,
                          [[maybe_unused]] const CPDFMatrix& m) {}
  virtual void lineDashChanged([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void flatnessChanged([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void lineJoinChanged([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void lineCapChanged([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void miterLimitChanged([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void lineWidthChanged([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void fillColorChanged([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void strokeColorChanged([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void fillOpacityChanged([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void strokeOpacityChanged([[maybe_unused]] const CPDFGraphicsState& state) {}

  // Text state. fontChanged comes with the first text shown after Tf, Tz, Tm, BT or cm.
  virtual void fontChanged([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void textMatrixChanged([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void charSpacingChanged([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void renderModeChanged([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void riseChanged([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void wordSpacingChanged([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void horizScalingChanged([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void textPositionChanged([[maybe_unused]] const CPDFGraphicsState& state) {}
  // Each number of a TJ array, after the current point has moved by it.
  virtual void textAdjusted([[maybe_unused]] const CPDFGraphicsState& state,
                            [[maybe_unused]] double adjustment) {}

  // Painting the state's path (in user space; the state's CTM maps it to the device).
  virtual void strokePath([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void fillPath([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void eoFillPath([[maybe_unused]] const CPDFGraphicsState& state) {}
  // The state's path becomes (part of) the clip; the state's clip bounds are already
  // narrowed to it.
  virtual void clipToPath([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void eoClipToPath([[maybe_unused]] const CPDFGraphicsState& state) {}

  // Text, one character at a time (wantsGlyphs true). Positions are in user space: (x, y)
  // is the glyph's origin (current point plus the rise vector); (dx, dy) the advance and
  // (originX, originY) the origin offset, text-space vectors already multiplied by the text
  // matrix's linear part. `raw` is the character's first byte sign-extended (one-byte codes)
  // or its first two bytes as a little-endian 16-bit value sign-extended.
  virtual void beginShowString([[maybe_unused]] const CPDFGraphicsState& state,
                               [[maybe_unused]] const CPDFString& s) {}
  virtual void endShowString([[maybe_unused]] const CPDFGraphicsState& state) {}
  virtual void showGlyph([[maybe_unused]] const CPDFGraphicsState& state, [[maybe_unused]] double x,
                         [[maybe_unused]] double y, [[maybe_unused]] double dx,
                         [[maybe_unused]] double dy, [[maybe_unused]] double originX,
                         [[maybe_unused]] double originY, [[maybe_unused]] uint32_t code,
                         [[maybe_unused]] std::span<const char16_t> unicode,
                         [[maybe_unused]] int32_t raw) {}
  // Text, one call per string (wantsGlyphs false).
  virtual void showWholeString([[maybe_unused]] const CPDFGraphicsState& state,
                               [[maybe_unused]] const CPDFString& s) {}

  // Images fill the unit square of user space. `ref` is the image XObject's reference
  // (none for inline images). For an inline image the device must read exactly the image's
  // data bytes from `stream` (the defaults do), since the interpreter looks for "EI" after
  // them.
  // A stencil mask (1 bit per pixel): `inverted` when its Decode array starts with 1.
  virtual void drawStencilImage(const CPDFGraphicsState& state, std::optional<CPDFRef> ref,
                                CPDFStream& stream, int width, int height, bool inverted,
                                bool inlineImage);
  // Any other image; `maskColors` holds the colour-key ranges of a Mask array (empty when
  // there is none).
  virtual void drawImage(const CPDFGraphicsState& state, std::optional<CPDFRef> ref,
                         CPDFStream& stream, int width, int height,
                         const CPDFImageColorMap& colorMap, std::span<const int> maskColors,
                         bool inlineImage);

  const CPDFMatrix& defaultMatrix() const { return defaultMatrix_; }
  const CPDFMatrix& defaultInverse() const { return defaultInverse_; }

 protected:
  // Reads and drops `bytes` bytes of an inline image's data (what the defaults do).
  static void skipInlineImageData(CPDFStream& stream, int64_t bytes);

 private:
  CPDFMatrix defaultMatrix_;
  CPDFMatrix defaultInverse_;
};

}  // namespace qv
