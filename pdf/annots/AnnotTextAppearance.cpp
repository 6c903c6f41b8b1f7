// Made appearances that show text or stand for it: the note icon of a Text annotation,
// FreeText boxes and form fields.

#include <algorithm>
#include <cctype>
#include <cmath>

#include "pdf/annots/AnnotContent.h"
#include "pdf/annots/AnnotLimits.h"
#include "pdf/annots/AnnotMakers.h"
#include "pdf/annots/AnnotText.h"
#include "pdf/core/CPDFArray.h"
#include "pdf/core/CPDFDict.h"

namespace qv {

namespace {

// Field flags.
constexpr int kFlagMultiline = 1 << 12;
// These are Ff bits tested with &. Password and Multiline count only for Tx fields, and Radio and
// PushButton only for Btn fields.
constexpr int kFlagPassword = 1 << 13;
constexpr int kFlagRadio = 1 << 15;
constexpr int kFlagPushButton = 1 << 16;

// A field entry, from the widget or the nearest parent field that has it.
CPDFObject inherited(const CPDFDict& widget, std::string_view key) {
  // The widget's own entry wins. Otherwise parents are read upward until one has the key, at most
  // kMaxFieldDepth of them, so a Parent loop ends. If none has it, the absent value is returned.
  CPDFObject value = widget.lookup(key);
  CPDFObject parent = widget.lookup("Parent");
  for (int depth = 0;
       (value.isNull() || value.isNone()) && parent.isDict() && depth < kMaxFieldDepth; ++depth) {
    value = parent.dictLookup(key);
    parent = parent.dictLookup("Parent");
  }
  return value;
}

std::string textOf(const CPDFObject& value) {
  if (value.isString()) {
    return annotTextToWinAnsi(value.getString());
  }
  // A choice value may be an array of selections; only the first is shown. If the first element is
  // not a string, the text is empty.
  if (value.isArray() && value.arrayCount() > 0 && value.arrayGet(0).isString()) {
    return annotTextToWinAnsi(value.arrayGet(0).getString());
  }
  return {};
}

// The standard font a form font stands for: its BaseFont when that is one of the 14 (or a
// common name of one), else Helvetica.
std::string baseFontOf(const AnnotFormDefaults& form, const std::string& fontName) {
  if (form.acroForm) {
    // A BaseFont found for this name in the AcroForm's DR fonts is returned as it is.
    // annotTextWidth measures names it does not know as Helvetica.
    const CPDFObject font = form.acroForm->lookup("DR").dictLookup("Font").dictLookup(fontName);
    const CPDFObject base = font.dictLookup("BaseFont");
    if (base.isName()) {
      return base.getName();
    }
  }
  // Without a BaseFont, ZaDb, TiRo and Cour map to their standard fonts, and every other name maps
  // to Helvetica.
  if (fontName == "ZaDb") {
    return "ZapfDingbats";
  }
  if (fontName == "TiRo") {
    return "Times-Roman";
  }
  if (fontName == "Cour") {
    return "Courier";
  }
  return "Helvetica";
}

// Lines of text set from the top of `box`, aligned by `quadding` (0 left, 1 centre, 2 right).
void setLines(AnnotContent& c, const std::vector<std::string>& lines, const AnnotRect& box,
              const std::string& baseFont, double size, int quadding) {
  const double leading = size * 1.15;
  // The first baseline sits one size below the top, and each next one is 1.15 sizes lower. Size 10
  // with top 100 gives 90, 78.5, 67.
  double baseline = box.y2 - size;
  for (const std::string& line : lines) {
    // Lines whose baseline falls more than one leading below the box are left out.
    if (baseline < box.y1 - leading) {
      break;
    }
    const double w = annotTextWidth(line, baseFont) * size;
    // Centring a 40-wide line in a box from 0 to 100 places it at 30; right alignment places it at
    // 60.
    const double x = quadding == 1   ? box.x1 + (box.width() - w) / 2
                     : quadding == 2 ? box.x2 - w
                                     : box.x1;
    c.num(1).num(0).num(0).num(1).num(x).num(baseline).op("Tm");
    c.str(line).op("Tj");
    baseline -= leading;
  }
}

// The stroking form of a fill colour operator ("1 0 0 rg" gives "1 0 0 RG").
std::string asStroke(const std::string& fillOp) {
  std::string op = fillOp;
  // Only the last token, the operator, is upper-cased: "0 g" becomes "0 G", and "0 0 0 1 k"
  // becomes "0 0 0 1 K".
  const size_t space = op.rfind(' ');
  for (size_t i = space == std::string::npos ? 0 : space + 1; i < op.size(); ++i) {
    op[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(op[i])));
  }
  return op;
}

void strokeBox(AnnotContent& c, const AnnotRect& r, double width) {
  // Moving in by half the width keeps the stroke inside r. For r from 0 to 100 with width 2, the
  // stroked rectangle is 1 1 98 98.
  const double inset = width / 2;
  c.num(width).op("w");
  c.rect(r.x1 + inset, r.y1 + inset, r.width() - width, r.height() - width).op("S");
}

}  // namespace

std::optional<MadeAppearance> makeNoteIcon(const CPDFDict& annot) {
  const std::optional<AnnotRect> rect = readAnnotRect(annot);
  if (!rect) {
    return std::nullopt;
  }
  std::vector<double> fill = readAnnotColor(annot.lookup("C"));
  if (fill.empty()) {
    fill = {1};  // without a colour the note is white, as viewers draw it
  }
  // The icon keeps its size whatever the rectangle, hanging from its upper left corner, as
  // viewers draw notes.
  constexpr double kIcon = 20;
  // The returned box is this 20-by-20 icon box, not Rect, so even a 200-wide Rect gets a 20-unit
  // icon at its upper left.
  const AnnotRect box{rect->x1, rect->y2 - kIcon, rect->x1 + kIcon, rect->y2};
  // The drawing uses a 20-unit grid scaled by s. It draws a 16-unit square 2 units in, filled with
  // C and stroked black. It then adds four lines from x 5 to 15 at heights 14, 11, 8 and 5,
  // stroked by one S.
  const double s = kIcon / 20;
  AnnotContent c;
  c.color(fill, false).color({0}, true).num(s).op("w");
  c.rect(box.x1 + 2 * s, box.y1 + 2 * s, 16 * s, 16 * s).op("B");
  c.num(1.2 * s).op("w");
  for (int i = 0; i < 4; ++i) {
    const double y = box.y1 + (14 - 3 * i) * s;
    c.moveTo(box.x1 + 5 * s, y).lineTo(box.x1 + 15 * s, y);
  }
  c.op("S");
  MadeAppearance made;
  made.content = c.text();
  made.box = box;
  made.opacity = readAnnotOpacity(annot);
  return made;
}

std::optional<MadeAppearance> makeFreeText(const CPDFDict& annot, const AnnotFormDefaults& form) {
  const std::optional<AnnotRect> rect = readAnnotRect(annot);
  if (!rect) {
    return std::nullopt;
  }
  const CPDFObject daObj = annot.lookup("DA");
  // Only the annotation's own DA is read. A missing DA leaves Helv, size 0 (drawn at 12) and
  // black.
  const AnnotDefaultAppearance da = readDefaultAppearance(
      daObj.isString() ? std::string_view(reinterpret_cast<const char*>(daObj.getString().bytes()),
                                          daObj.getString().size())
                       : std::string_view());
  const double size = da.fontSize > 0 ? da.fontSize : 12;
  const std::string baseFont = baseFontOf(form, da.fontName);
  // For FreeText, C is the background fill.
  const std::vector<double> background = readAnnotColor(annot.lookup("C"));
  const AnnotBorder border = readAnnotBorder(annot, 1);
  const CPDFObject contents = annot.lookup("Contents");
  const std::string text = contents.isString() ? annotTextToWinAnsi(contents.getString()) : "";
  const CPDFObject q = annot.lookup("Q");
  const int quadding = q.isInt() ? std::clamp(q.getInt(), 0, 2) : 0;

  AnnotContent c;
  if (!background.empty()) {
    c.color(background, false).rect(rect->x1, rect->y1, rect->width(), rect->height()).op("f");
  }
  if (border.width > 0) {
    // The box is drawn in the text's colour.
    c.raw(asStroke(da.colorOp));
    strokeBox(c, *rect, border.width);
  }
  if (!text.empty()) {
    // Text is inset by the border width plus 1. The breaking width is at least 1, so it is never
    // zero or negative.
    const double pad = border.width + 1;
    const AnnotRect inner{rect->x1 + pad, rect->y1 + pad, rect->x2 - pad, rect->y2 - pad};
    const std::vector<std::string> lines =
        annotBreakLines(text, baseFont, size, std::max(inner.width(), 1.0));
    c.op("BT").raw(da.colorOp);
    // raw ends the line after the font name; the content syntax reads that line break as
    // whitespace.
    c.raw("/" + da.fontName).num(size).op("Tf");
    setLines(c, lines, inner, baseFont, size, quadding);
    c.op("ET");
  }
  // With no background, no border width and no text, nothing is written, so there is no
  // appearance.
  if (c.text().empty()) {
    return std::nullopt;
  }
  MadeAppearance made;
  made.content = c.text();
  made.box = *rect;
  made.fontName = text.empty() ? "" : da.fontName;
  made.baseFont = baseFont;
  made.opacity = readAnnotOpacity(annot);
  return made;
}

std::optional<MadeAppearance> makeWidget(const CPDFDict& annot, const AnnotFormDefaults& form) {
  const std::optional<AnnotRect> rect = readAnnotRect(annot);
  if (!rect || rect->width() <= 0 || rect->height() <= 0) {
    return std::nullopt;
  }
  const CPDFObject mk = annot.lookup("MK");
  const std::vector<double> background = readAnnotColor(mk.dictLookup("BG"));
  const std::vector<double> borderColor = readAnnotColor(mk.dictLookup("BC"));
  // The default width is 1 only when MK gives BC. Even a width without BC is not stroked, but it
  // still widens the padding below.
  const AnnotBorder border = readAnnotBorder(annot, borderColor.empty() ? 0 : 1);
  const CPDFObject ft = inherited(annot, "FT");
  const CPDFObject ffObj = inherited(annot, "Ff");
  const int flags = ffObj.isInt() ? ffObj.getInt() : 0;
  CPDFObject daObj = inherited(annot, "DA");
  // A field with no DA of its own or in its parents takes the AcroForm's DA.
  if (!daObj.isString() && form.acroForm) {
    daObj = form.acroForm->lookup("DA");
  }
  const AnnotDefaultAppearance da = readDefaultAppearance(
      daObj.isString() ? std::string_view(reinterpret_cast<const char*>(daObj.getString().bytes()),
                                          daObj.getString().size())
                       : std::string_view());
  const std::string baseFont = baseFontOf(form, da.fontName);

  AnnotContent c;
  if (!background.empty()) {
    c.color(background, false).rect(rect->x1, rect->y1, rect->width(), rect->height()).op("f");
  }
  if (!borderColor.empty() && border.width > 0) {
    c.color(borderColor, true);
    strokeBox(c, *rect, border.width);
  }
  // Content sits inside the border width plus 2. With a 1-wide border, a field from 0 to 100 gets
  // an inner box from 3 to 97.
  const double pad = border.width + 2;
  const AnnotRect inner{rect->x1 + pad, rect->y1 + pad, rect->x2 - pad, rect->y2 - pad};
  std::string text;
  bool shown = false;
  if (ft.isName("Btn")) {
    if (flags & kFlagPushButton) {
      text = textOf(mk.dictLookup("CA"));
    } else {
      // A check box or radio button draws its mark when it is on: its state (AS), or the
      // field's value, names something other than Off.
      CPDFObject state = annot.lookup("AS");
      if (!state.isName()) {
        state = inherited(annot, "V");
      }
      // Any state name other than Off turns the mark on, but only when the padding leaves room.
      if (state.isName() && !state.isName("Off") && inner.width() > 0 && inner.height() > 0) {
        c.raw(da.colorOp);
        // The mark fills the largest square centred in the inner box. An inner box 40 by 20 gives
        // side 20 at x offset 10.
        const double side = std::min(inner.width(), inner.height());
        const double x = inner.x1 + (inner.width() - side) / 2;
        const double y = inner.y1 + (inner.height() - side) / 2;
        if (flags & kFlagRadio) {
          // A radio dot is a filled circle over the middle half of that square.
          c.ellipse(x + side / 4, y + side / 4, x + side * 3 / 4, y + side * 3 / 4).op("f");
        } else {
          // A check is a tick stroked in the DA colour, side/8 wide but at least 0.5, with round
          // caps and joins.
          c.raw(asStroke(da.colorOp));
          c.num(std::max(side / 8, 0.5)).op("w").raw("1 J 1 j");
          c.moveTo(x + side * 0.15, y + side * 0.5)
              .lineTo(x + side * 0.4, y + side * 0.2)
              .lineTo(x + side * 0.85, y + side * 0.85)
              .op("S");
        }
        shown = true;
      }
    }
  } else if (ft.isName("Tx") || ft.isName("Ch")) {
    text = textOf(inherited(annot, "V"));
    if ((flags & kFlagPassword) && ft.isName("Tx")) {
      // A password shows one asterisk per byte of the value.
      text.assign(text.size(), '*');
    }
  }
  if (!text.empty() && inner.width() > 0 && inner.height() > 0) {
    const bool multiline = ft.isName("Tx") && (flags & kFlagMultiline);
    const bool push = ft.isName("Btn");
    // Size 0 fits the text: a single line to the field's height, several lines at 12.
    double size = da.fontSize;
    if (size <= 0) {
      // A single line takes 0.8 of the inner height, kept within 4 to 12. Inner height 10 gives 8,
      // and height 20 gives 12.
      size = multiline ? 12 : std::clamp(inner.height() * 0.8, 4.0, 12.0);
    }
    const CPDFObject q = inherited(annot, "Q");
    // Push button captions are always centred; other fields use the inherited Q, clamped to 0..2.
    const int quadding = push ? 1 : q.isInt() ? std::clamp(q.getInt(), 0, 2) : 0;
    // The text is marked as /Tx content and clipped to the inner box inside a saved graphics
    // state, which the Q after ET restores.
    c.op("/Tx BMC").op("q");
    c.rect(inner.x1, inner.y1, inner.width(), inner.height()).op("W").op("n");
    c.op("BT").raw(da.colorOp);
    c.raw("/" + da.fontName).num(size).op("Tf");
    if (multiline) {
      setLines(c, annotBreakLines(text, baseFont, size, inner.width()), inner, baseFont, size,
               quadding);
    } else {
      // One line, centred vertically on the field.
      const std::string line = text.substr(0, text.find_first_of("\r\n"));
      // The box passed to setLines has its top one size above this baseline, so setLines draws its
      // first baseline exactly here. An inner box from 0 with height 20 and size 12 gives 5.8.
      const double baseline = inner.y1 + (inner.height() - size * 0.7) / 2;
      setLines(c, {line}, {inner.x1, inner.y1, inner.x2, baseline + size}, baseFont, size,
               quadding);
    }
    c.op("ET").op("Q").op("EMC");
    shown = true;
  }
  if (c.text().empty()) {
    return std::nullopt;
  }
  MadeAppearance made;
  made.content = c.text();
  made.box = *rect;
  made.fontName = shown && !text.empty() ? da.fontName : "";
  made.baseFont = baseFont;
  return made;
}

}  // namespace qv
