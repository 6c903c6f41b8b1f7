// Text operators of the interpreter and the showing of strings through the current font.

#include <algorithm>
#include <span>

#include "pdf/content/CPDFInterpreter.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/fonts/CPDFFont.h"

namespace qv {

// "BT" resets the text matrix and the line origin, and moves the current point to text-space (0,
// 0). The font is marked changed because the text matrix changed.
void CPDFInterpreter::opBeginText(CPDFObject*, int) {
  state_->setTextMatrix(CPDFMatrix::identity());
  state_->setLineOrigin(0, 0);
  state_->moveTo(0, 0);
  out_.textMatrixChanged(*state_);
  out_.textPositionChanged(*state_);
  fontChanged_ = true;
}

void CPDFInterpreter::opEndText(CPDFObject*, int) {}

void CPDFInterpreter::opSetCharSpacing(CPDFObject* args, int) {
  state_->setCharSpacing(args[0].getNum());
  out_.charSpacingChanged(*state_);
}

// An unknown font tag keeps the previous font and size. The device learns of a new font only when
// the next string is shown.
void CPDFInterpreter::opSetFont(CPDFObject* args, int) {
  const std::string& name = args[0].getName();
  CPDFFont* font = res_->lookupFont(name);
  if (!font) {
    reportError(pos(), "Unknown font tag '%s'", name.c_str());
    return;
  }
  state_->setFont(font, args[1].getNum());
  fontChanged_ = true;
}

// Leading is used only by the interpreter's own line moves, so the device is not told.
void CPDFInterpreter::opSetTextLeading(CPDFObject* args, int) {
  state_->setLeading(args[0].getNum());
}

void CPDFInterpreter::opSetTextRender(CPDFObject* args, int) {
  state_->setRenderMode(args[0].getInt());
  out_.renderModeChanged(*state_);
}

void CPDFInterpreter::opSetTextRise(CPDFObject* args, int) {
  state_->setRise(args[0].getNum());
  out_.riseChanged(*state_);
}

void CPDFInterpreter::opSetWordSpacing(CPDFObject* args, int) {
  state_->setWordSpacing(args[0].getNum());
  out_.wordSpacingChanged(*state_);
}

void CPDFInterpreter::opSetHorizScaling(CPDFObject* args, int) {
  // The operand is a percentage: 100 becomes a factor of 1.0.
  state_->setHorizScaling(args[0].getNum() * 0.01);
  out_.horizScalingChanged(*state_);
  fontChanged_ = true;
}

// Offsets are from the start of the current line, not from the current point. The line origin
// stays in text space and the current point is that origin through the text matrix. For example, a
// line at (10, 700) with "0 -12 Td" moves to (10, 688).
void CPDFInterpreter::moveTextLine(double tx, double ty) {
  double lx = state_->lineX() + tx;
  double ly = state_->lineY() + ty;
  state_->setLineOrigin(lx, ly);
  double x, y;
  state_->textMatrix().apply(lx, ly, x, y);
  state_->moveTo(x, y);
  out_.textPositionChanged(*state_);
}

void CPDFInterpreter::nextLine() {
  moveTextLine(0, -state_->leading());
}

void CPDFInterpreter::opTextMove(CPDFObject* args, int) {
  moveTextLine(args[0].getNum(), args[1].getNum());
}

void CPDFInterpreter::opTextMoveSet(CPDFObject* args, int) {
  // "TD" also sets the leading to -ty: "0 -14 TD" leaves the leading at 14, so a later "T*" moves
  // down 14.
  state_->setLeading(-args[1].getNum());
  moveTextLine(args[0].getNum(), args[1].getNum());
}

void CPDFInterpreter::opSetTextMatrix(CPDFObject* args, int) {
  CPDFMatrix m{args[0].getNum(), args[1].getNum(), args[2].getNum(),
               args[3].getNum(), args[4].getNum(), args[5].getNum()};
  state_->setTextMatrix(m);
  // The line origin returns to (0, 0), and that point through m is (m.e, m.f).
  state_->setLineOrigin(0, 0);
  state_->moveTo(m.e, m.f);
  out_.textMatrixChanged(*state_);
  out_.textPositionChanged(*state_);
  fontChanged_ = true;
}

void CPDFInterpreter::opTextNextLine(CPDFObject*, int) {
  nextLine();
}

void CPDFInterpreter::opShowText(CPDFObject* args, int) {
  if (!state_->font()) {
    reportError(pos(), "No font in show");
    return;
  }
  showText(args[0].getString());
}

void CPDFInterpreter::opMoveShowText(CPDFObject* args, int) {
  if (!state_->font()) {
    reportError(pos(), "No font in move/show");
    return;
  }
  nextLine();
  showText(args[0].getString());
}

void CPDFInterpreter::opMoveSetShowText(CPDFObject* args, int) {
  if (!state_->font()) {
    reportError(pos(), "No font in move/set/show");
    return;
  }
  // The spacings are set before the line move, and the device is told of them before the string is
  // shown.
  state_->setWordSpacing(args[0].getNum());
  state_->setCharSpacing(args[1].getNum());
  nextLine();
  out_.wordSpacingChanged(*state_);
  out_.charSpacingChanged(*state_);
  showText(args[2].getString());
}

// Numbers in a "TJ" array are thousandths of text-space units, taken away from the advance. For
// example, 250 at a font size of 10 with scaling 1 gives tx = -2.5.
void CPDFInterpreter::opShowSpaceText(CPDFObject* args, int) {
  if (!state_->font()) {
    reportError(pos(), "No font in show/space");
    return;
  }
  const CPDFObject& array = args[0];
  for (int i = 0; i < array.arrayCount(); ++i) {
    CPDFObject item = array.arrayGet(i);
    if (item.isNum()) {
      // The adjustment runs along the writing direction: x, scaled horizontally, in
      // horizontal writing; y in vertical writing.
      double v = item.getNum();
      double tx = 0, ty = 0;
      if (state_->font()->writingMode() == 1) {
        ty = -v * state_->fontSizeY() * 0.001;
      } else {
        tx = -v * state_->fontSizeX() * 0.001 * state_->horizScaling();
      }
      double dx, dy;
      state_->textMatrix().applyLinear(tx, ty, dx, dy);
      state_->move(dx, dy);
      out_.textAdjusted(*state_, v);
    } else if (item.isString()) {
      showText(item.getString());
    } else {
      reportError(pos(), "Element of show/space array must be number or string");
    }
  }
}

// "d0" and "d1" belong only in Type 3 glyph procedures, which are never run here, so meeting one
// is reported.
void CPDFInterpreter::opSetCharWidth(CPDFObject*, int) {
  reportError(pos(), "Encountered 'd0' operator in content stream");
}

void CPDFInterpreter::opSetCacheDevice(CPDFObject*, int) {
  reportError(pos(), "Encountered 'd1' operator in content stream");
}

// Type 3 fonts come through here like any other: their characters reach the device as
// glyphs, and their glyph procedures are never run (so a procedure that shows text in its
// own font cannot recurse).
void CPDFInterpreter::showText(const CPDFString& s) {
  // A shading-pattern fill colour is swapped for its middle colour for this one string only.
  std::optional<PatternColor> saved = useShadingColor(true);
  showTextInFillColor(s);
  restorePatternColor(true, saved);
}

// Shows a string in one of two ways: glyph by glyph when the device wants glyphs, otherwise as one
// string moved by its total advance.
void CPDFInterpreter::showTextInFillColor(const CPDFString& s) {
  CPDFFont* font = state_->font();
  if (fontChanged_) {
    out_.fontChanged(*state_);
    fontChanged_ = false;
  }
  const CPDFMatrix& tm = state_->textMatrix();
  const double size = state_->fontSize();
  const bool vertical = font->writingMode() == 1;
  std::span<const uint8_t> bytes(s.bytes(), s.size());
  CPDFChar ch;
  if (out_.wantsGlyphs()) {
    // The rise shifts glyphs along the text y axis; tm.c and tm.d carry it into user space.
    const double riseX = state_->rise() * tm.c;
    const double riseY = state_->rise() * tm.d;
    out_.beginShowString(*state_, s);
    while (!bytes.empty()) {
      ch = CPDFChar{};
      // n is kept between 1 and the bytes left, so the loop always advances and never reads past
      // the end.
      int n = font->nextChar(bytes, ch);
      if (n < 1) {
        n = 1;
      }
      if (static_cast<size_t>(n) > bytes.size()) {
        n = static_cast<int>(bytes.size());
      }
      double dx = ch.dx * size;
      double ox = ch.originX;
      if (!vertical) {
        dx += state_->charSpacing();
      } else if (n == 1) {
        ox = 0.3;
      }
      // Word spacing applies only to the single-byte code 32, never to a multi-byte code.
      if (n == 1 && bytes[0] == 32) {
        dx += state_->wordSpacing();
      }
      dx *= state_->horizScaling();
      double dy = ch.dy * size;
      if (vertical) {
        dy += state_->charSpacing();
      }
      ox *= size;
      double oy = ch.originY * size;
      double tdx, tdy, tox, toy;
      tm.applyLinear(dx, dy, tdx, tdy);
      tm.applyLinear(ox, oy, tox, toy);
      int32_t raw;
      // raw is the code as a signed number, with the first byte low: bytes 0x34 0x12 give 0x1234.
      // Only the first two bytes of a longer code are used.
      if (n == 1) {
        raw = static_cast<int8_t>(bytes[0]);
      } else {
        raw = static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
      }
      out_.showGlyph(
          *state_, state_->curX() + riseX, state_->curY() + riseY, tdx, tdy, tox, toy, ch.code,
          std::span<const char16_t>(ch.unicode.data(),
                                    static_cast<size_t>(std::clamp(
                                        ch.unicodeCount, 0, static_cast<int>(ch.unicode.size())))),
          raw);
      state_->move(tdx, tdy);
      bytes = bytes.subspan(n);
    }
    out_.endShowString(*state_);
    return;
  }
  // With no glyphs wanted, only the total advance is summed. For example, three characters with dx
  // 0.5 at size 10, char spacing 1, no spaces and scaling 1 give (15 + 3) · 1 = 18.
  double sumDx = 0;
  double sumDy = 0;
  int chars = 0;
  int spaces = 0;
  while (!bytes.empty()) {
    ch = CPDFChar{};
    int n = font->nextChar(bytes, ch);
    if (n < 1) {
      n = 1;
    }
    if (static_cast<size_t>(n) > bytes.size()) {
      n = static_cast<int>(bytes.size());
    }
    sumDx += ch.dx;
    sumDy += ch.dy;
    ++chars;
    if (n == 1 && bytes[0] == 32) {
      ++spaces;
    }
    bytes = bytes.subspan(n);
  }
  double dx = (sumDx * size + chars * state_->charSpacing() + spaces * state_->wordSpacing()) *
              state_->horizScaling();
  double dy = sumDy * size;
  double tdx, tdy;
  tm.applyLinear(dx, dy, tdx, tdy);
  out_.showWholeString(*state_, s);
  state_->move(tdx, tdy);
}

}  // namespace qv
