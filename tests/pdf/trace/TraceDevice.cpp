/*
 * Records each device callback the interpreter makes as one line of text appended to `lines`
 * through add, with numbers written by num in "%g" form. Paths are rendered by pathText, and
 * colours by colorText as the colour space mode followed by one number per component. Four
 * overrides also call the base class after or before recording: setDefaultMatrix, refreshAll,
 * drawStencilImage and drawImage. This keeps the base behaviour (such as consuming inline image
 * data) that the interpreter relies on.
 */
#include "tests/pdf/trace/TraceDevice.h"

#include <cstdio>

#include "pdf/annots/CPDFLink.h"
#include "pdf/content/CPDFGraphicsState.h"
#include "pdf/content/CPDFImageColorMap.h"
#include "pdf/core/CPDFStream.h"
#include "pdf/fonts/CPDFFont.h"

namespace qv::test {

namespace {

std::string num(double v) {
  char buf[32];
  // Negative zero is mapped to 0 so a trace never shows "-0". "%g" keeps six significant digits,
  // so 0.1234567 prints as "0.123457" and 2.0 as "2".
  std::snprintf(buf, sizeof buf, "%g", v == 0 ? 0.0 : v);
  return buf;
}

std::string colorText(const CPDFColorSpace& space, const CPDFColor& c) {
  // The mode is written as its integer value, then exactly componentCount() entries of the colour.
  // For example, an RGB colour prints as the mode number followed by three values.
  std::string s = std::to_string(static_cast<int>(space.mode()));
  int n = space.componentCount();
  for (int i = 0; i < n; ++i) {
    s += " " + num(c[i]);
  }
  return s;
}

}  // namespace

// Separators are added only between numbers, so an empty list gives "" and {1, 0.5} gives "1 0.5".
std::string nums(std::initializer_list<double> values) {
  std::string s;
  for (double v : values) {
    if (!s.empty()) {
      s += ' ';
    }
    s += num(v);
  }
  return s;
}

// Each subpath's first point prints as "m". A point flagged `curve` begins a cubic and is printed
// together with the next two points; `i` then skips those two. Any other point prints as "l".
// Subpaths follow one another with a single space, and an empty path gives "".
std::string TraceDevice::pathText(const CPDFGraphicsState& state) {
  std::string s;
  for (const CPDFSubpath& sub : state.path().subpaths()) {
    for (size_t i = 0; i < sub.points.size(); ++i) {
      const CPDFPathPoint& p = sub.points[i];
      if (!s.empty()) {
        s += ' ';
      }
      if (i == 0) {
        s += "m " + nums({p.x, p.y});
      } else if (p.curve) {
        const CPDFPathPoint& p2 = sub.points[i + 1];
        const CPDFPathPoint& p3 = sub.points[i + 2];
        s += "c " + nums({p.x, p.y, p2.x, p2.y, p3.x, p3.y});
        i += 2;
      } else {
        s += "l " + nums({p.x, p.y});
      }
    }
    // A closed subpath gets " h" after its last segment, e.g. "m 0 0 l 1 0 l 1 1 h".
    if (sub.closed) {
      s += " h";
    }
  }
  return s;
}

void TraceDevice::setDefaultMatrix(const CPDFMatrix& m) {
  // The base class stores the matrix first, so the state it keeps matches what the trace reports.
  CPDFOutputDevice::setDefaultMatrix(m);
  add("defaultMatrix " + nums({m.a, m.b, m.c, m.d, m.e, m.f}));
}
void TraceDevice::beginPage(int pageNum, const CPDFGraphicsState&) {
  add("beginPage " + std::to_string(pageNum));
}
void TraceDevice::endPage() {
  add("endPage");
}
void TraceDevice::flush() {
  add("flush");
}
void TraceDevice::drawLink(const CPDFLink& link, const CPDFCatalog&) {
  add("link " + nums({link.x1(), link.y1(), link.x2(), link.y2()}) + " kind " +
      std::to_string(static_cast<int>(link.action()->kind())));
}
void TraceDevice::saveState(const CPDFGraphicsState&) {
  add("save");
}
void TraceDevice::restoreState(const CPDFGraphicsState&) {
  add("restore");
}
void TraceDevice::refreshAll(const CPDFGraphicsState& state) {
  // The line is recorded before delegating, so any calls the base class makes back into this
  // device appear after "refreshAll".
  add("refreshAll");
  CPDFOutputDevice::refreshAll(state);
}
void TraceDevice::ctmChanged(const CPDFGraphicsState&, const CPDFMatrix& m) {
  add("cm " + nums({m.a, m.b, m.c, m.d, m.e, m.f}));
}
void TraceDevice::lineDashChanged(const CPDFGraphicsState& s) {
  std::string d;
  for (double v : s.lineDash()) {
    // A dash array of 3 and 1 with phase 0 is recorded as "dash [3 1] 0", and an empty array as
    // "dash [] 0".
    d += (d.empty() ? "" : " ") + num(v);
  }
  add("dash [" + d + "] " + num(s.lineDashPhase()));
}
void TraceDevice::flatnessChanged(const CPDFGraphicsState& s) {
  add("flat " + std::to_string(s.flatness()));
}
void TraceDevice::lineJoinChanged(const CPDFGraphicsState& s) {
  add("join " + std::to_string(s.lineJoin()));
}
void TraceDevice::lineCapChanged(const CPDFGraphicsState& s) {
  add("cap " + std::to_string(s.lineCap()));
}
void TraceDevice::miterLimitChanged(const CPDFGraphicsState& s) {
  add("miter " + num(s.miterLimit()));
}
void TraceDevice::lineWidthChanged(const CPDFGraphicsState& s) {
  add("width " + num(s.lineWidth()));
}
void TraceDevice::fillColorChanged(const CPDFGraphicsState& s) {
  add("fillColor " + colorText(s.fillColorSpace(), s.fillColor()));
}
void TraceDevice::strokeColorChanged(const CPDFGraphicsState& s) {
  add("strokeColor " + colorText(s.strokeColorSpace(), s.strokeColor()));
}
void TraceDevice::fillOpacityChanged(const CPDFGraphicsState& s) {
  add("fillOpacity " + num(s.fillOpacity()));
}
void TraceDevice::strokeOpacityChanged(const CPDFGraphicsState& s) {
  add("strokeOpacity " + num(s.strokeOpacity()));
}
void TraceDevice::fontChanged(const CPDFGraphicsState& s) {
  // A state with no font records the tag "none" but still records the font size.
  add("font " + (s.font() ? s.font()->tag() : std::string("none")) + " " + num(s.fontSize()));
}
void TraceDevice::textMatrixChanged(const CPDFGraphicsState& s) {
  const CPDFMatrix& m = s.textMatrix();
  add("textMatrix " + nums({m.a, m.b, m.c, m.d, m.e, m.f}));
}
void TraceDevice::charSpacingChanged(const CPDFGraphicsState& s) {
  add("charSpacing " + num(s.charSpacing()));
}
void TraceDevice::renderModeChanged(const CPDFGraphicsState& s) {
  add("render " + std::to_string(s.renderMode()));
}
void TraceDevice::riseChanged(const CPDFGraphicsState& s) {
  add("rise " + num(s.rise()));
}
void TraceDevice::wordSpacingChanged(const CPDFGraphicsState& s) {
  add("wordSpacing " + num(s.wordSpacing()));
}
void TraceDevice::horizScalingChanged(const CPDFGraphicsState& s) {
  add("hscale " + num(s.horizScaling()));
}
void TraceDevice::textPositionChanged(const CPDFGraphicsState& s) {
  add("textPos " + nums({s.curX(), s.curY()}));
}
void TraceDevice::textAdjusted(const CPDFGraphicsState& s, double v) {
  // The adjustment value is followed by the text position after it was applied.
  add("adjust " + num(v) + " to " + nums({s.curX(), s.curY()}));
}
void TraceDevice::strokePath(const CPDFGraphicsState& s) {
  add("stroke " + pathText(s));
}
void TraceDevice::fillPath(const CPDFGraphicsState& s) {
  add("fill " + pathText(s));
}
void TraceDevice::eoFillPath(const CPDFGraphicsState& s) {
  add("eofill " + pathText(s));
}
void TraceDevice::clipToPath(const CPDFGraphicsState& s) {
  // The clip bounds from the state are appended after the path, as xmin ymin xmax ymax.
  add("clip " + pathText(s) + " bounds " +
      nums({s.clipXMin(), s.clipYMin(), s.clipXMax(), s.clipYMax()}));
}
void TraceDevice::eoClipToPath(const CPDFGraphicsState& s) {
  add("eoclip " + pathText(s) + " bounds " +
      nums({s.clipXMin(), s.clipYMin(), s.clipXMax(), s.clipYMax()}));
}
void TraceDevice::beginShowString(const CPDFGraphicsState&, const CPDFString& str) {
  // The string's bytes are copied by length, so embedded zero bytes and non-text bytes reach the
  // trace unchanged.
  add("begin (" + std::string(reinterpret_cast<const char*>(str.bytes()), str.size()) + ")");
}
void TraceDevice::endShowString(const CPDFGraphicsState&) {
  add("end");
}
void TraceDevice::showGlyph(const CPDFGraphicsState&, double x, double y, double dx, double dy,
                            double, double, uint32_t code, std::span<const char16_t>, int32_t raw) {
  // The origin and Unicode arguments are not recorded, only the code, position, advance and raw
  // value.
  add("glyph " + std::to_string(code) + " at " + nums({x, y}) + " adv " + nums({dx, dy}) + " raw " +
      std::to_string(raw));
}
void TraceDevice::showWholeString(const CPDFGraphicsState& s, const CPDFString& str) {
  add("string (" + std::string(reinterpret_cast<const char*>(str.bytes()), str.size()) + ") at " +
      nums({s.curX(), s.curY()}));
}
void TraceDevice::drawStencilImage(const CPDFGraphicsState& s, std::optional<CPDFRef> ref,
                                   CPDFStream& stream, int width, int height, bool inverted,
                                   bool inlineImage) {
  // Only the object number of the image reference is recorded; the generation is left out.
  add("stencil " + std::to_string(width) + "x" + std::to_string(height) +
      (inverted ? " inverted" : "") + (inlineImage ? " inline" : "") +
      (ref ? " ref " + std::to_string(ref->num) : ""));
  // Forwarding lets the base class consume the image stream.
  CPDFOutputDevice::drawStencilImage(s, ref, stream, width, height, inverted, inlineImage);
}
void TraceDevice::drawImage(const CPDFGraphicsState& s, std::optional<CPDFRef> ref,
                            CPDFStream& stream, int width, int height,
                            const CPDFImageColorMap& colorMap, std::span<const int> maskColors,
                            bool inlineImage) {
  std::string mask;
  // Each mask colour value is prefixed by a space, so " mask" is added to the line only when the
  // span is non-empty.
  for (int v : maskColors) {
    mask += " " + std::to_string(v);
  }
  add("image " + std::to_string(width) + "x" + std::to_string(height) + " space " +
      std::to_string(static_cast<int>(colorMap.colorSpace().mode())) + " bits " +
      std::to_string(colorMap.bits()) + (mask.empty() ? "" : " mask" + mask) +
      (inlineImage ? " inline" : "") + (ref ? " ref " + std::to_string(ref->num) : ""));
  CPDFOutputDevice::drawImage(s, ref, stream, width, height, colorMap, maskColors, inlineImage);
}

}  // namespace qv::test
