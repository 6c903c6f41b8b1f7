/*
 * Makes appearances for annotations that need one: `readFormDefaults` reads the form's
 * NeedAppearances flag and font resources, and `wantsMadeAppearance` decides per annotation
 * whether to use its own or a made one. `makeAnnotAppearance` picks a maker by the annotation's
 * Subtype, and `makeAppearanceStream` wraps the made content into a Form XObject with the font and
 * graphics-state resources it names. The same `AnnotFormDefaults` value feeds all three steps, so
 * it is read before them.
 */
#include "pdf/annots/AnnotAppearance.h"

#include "pdf/annots/AnnotLimits.h"
#include "pdf/annots/AnnotMakers.h"
#include "pdf/core/CPDFArray.h"
#include "pdf/core/CPDFDict.h"
#include "pdf/core/CPDFFile.h"
#include "pdf/core/FileRangeStream.h"

namespace qv {

namespace {

CPDFObject name(std::string_view n) {
  return CPDFObject::makeName(n);
}

// Each value is added as a real, whole numbers included; used for the BBox.
CPDFObject numberArray(CPDFObjectResolver* xref, std::initializer_list<double> values) {
  CPDFObject array = CPDFObject::makeArray(xref);
  for (double v : values) {
    array.getArray()->add(CPDFObject::makeReal(v));
  }
  return array;
}

// A simple font dictionary for a standard font, in WinAnsi as the made text is.
CPDFObject standardFont(CPDFObjectResolver* xref, const std::string& baseFont) {
  CPDFObject font = CPDFObject::makeDict(xref);
  CPDFDict& d = *font.getDict();
  d.add("Type", name("Font"));
  d.add("Subtype", name("Type1"));
  d.add("BaseFont", name(baseFont));
  // Symbol and ZapfDingbats carry their own built-in encodings in PDF, so WinAnsiEncoding is given
  // only to the other standard fonts.
  if (baseFont != "Symbol" && baseFont != "ZapfDingbats") {
    d.add("Encoding", name("WinAnsiEncoding"));
  }
  return font;
}

}  // namespace

// A non-dictionary (no form) leaves `acroForm` null and `needAppearances` false; NeedAppearances
// counts only when it is the boolean true, and any other type is read as false.
AnnotFormDefaults readFormDefaults(const CPDFObject& acroForm) {
  AnnotFormDefaults form;
  if (acroForm.isDict()) {
    form.acroForm = acroForm.getDict();
    form.needAppearances = acroForm.dictLookup("NeedAppearances").isBool() &&
                           acroForm.dictLookup("NeedAppearances").getBool();
  }
  return form;
}

bool wantsMadeAppearance(const CPDFDict& annot, const AnnotFormDefaults& form,
                         bool hasOwnAppearance) {
  if (!hasOwnAppearance) {
    return true;
  }
  // A form that needs new appearances has its text and choice fields drawn from their
  // values; buttons keep the appearances of their states.
  if (!form.needAppearances || !annot.lookup("Subtype").isName("Widget")) {
    return false;
  }
  CPDFObject ft = annot.lookup("FT");
  CPDFObject parent = annot.lookup("Parent");
  // FT can be inherited from a parent field, so the walk climbs Parent until it finds a name. For
  // example, a widget without FT whose parent has /Tx returns true after one step.
  // `kMaxFieldDepth` bounds the walk so that a Parent cycle cannot loop forever; when no name is
  // found, the annotation keeps its own appearance.
  for (int depth = 0; !ft.isName() && parent.isDict() && depth < kMaxFieldDepth; ++depth) {
    ft = parent.dictLookup("FT");
    parent = parent.dictLookup("Parent");
  }
  return ft.isName("Tx") || ft.isName("Ch");
}

// A non-name or unknown Subtype gives none; the makers may also give none when there is nothing to
// draw. Pairs that share a maker pass a flag telling which of the two it is.
std::optional<MadeAppearance> makeAnnotAppearance(const CPDFDict& annot,
                                                  const AnnotFormDefaults& form) {
  const CPDFObject subtype = annot.lookup("Subtype");
  if (!subtype.isName()) {
    return std::nullopt;
  }
  const std::string& s = subtype.getName();
  if (s == "Square" || s == "Circle") {
    return makeSquareOrCircle(annot, s == "Circle");
  }
  if (s == "Line") {
    return makeLine(annot);
  }
  if (s == "Polygon" || s == "PolyLine") {
    return makePolygon(annot, s == "Polygon");
  }
  if (s == "Ink") {
    return makeInk(annot);
  }
  if (s == "Highlight" || s == "Underline" || s == "StrikeOut" || s == "Squiggly") {
    return makeTextMarkup(annot, s);
  }
  if (s == "Link") {
    return makeLinkBorder(annot);
  }
  if (s == "Text") {
    return makeNoteIcon(annot);
  }
  if (s == "FreeText") {
    return makeFreeText(annot, form);
  }
  if (s == "Widget") {
    return makeWidget(annot, form);
  }
  return std::nullopt;
}

CPDFObject makeAppearanceStream(const MadeAppearance& appearance, const AnnotFormDefaults& form,
                                CPDFObjectResolver* xref) {
  CPDFObject resources = CPDFObject::makeDict(xref);
  // An empty `fontName` means the content shows no text, so no Font resource is added.
  if (!appearance.fontName.empty()) {
    // The form's own font under that name when its resources have one, else the standard
    // font it stands for.
    CPDFObject font =
        form.acroForm
            ? form.acroForm->lookup("DR").dictLookup("Font").dictLookup(appearance.fontName)
            : CPDFObject::makeNull();
    if (!font.isDict()) {
      font = standardFont(xref, appearance.baseFont);
    }
    CPDFObject fonts = CPDFObject::makeDict(xref);
    fonts.getDict()->add(appearance.fontName, std::move(font));
    resources.getDict()->add("Font", std::move(fonts));
  }
  std::string content = appearance.content;
  // An ExtGState is added only when needed. CA and ca get the same value, so strokes and fills
  // share the opacity, and `/GS0 gs` is put before the content so that it applies to everything
  // drawn.
  if (appearance.opacity < 1 || appearance.multiply) {
    CPDFObject gs = CPDFObject::makeDict(xref);
    gs.getDict()->add("CA", CPDFObject::makeReal(appearance.opacity));
    gs.getDict()->add("ca", CPDFObject::makeReal(appearance.opacity));
    if (appearance.multiply) {
      gs.getDict()->add("BM", name("Multiply"));
    }
    CPDFObject states = CPDFObject::makeDict(xref);
    states.getDict()->add("GS0", std::move(gs));
    resources.getDict()->add("ExtGState", std::move(states));
    content = "/GS0 gs\n" + content;
  }
  CPDFObject dict = CPDFObject::makeDict(xref);
  CPDFDict& d = *dict.getDict();
  d.add("Type", name("XObject"));
  d.add("Subtype", name("Form"));
  const AnnotRect& b = appearance.box;
  const double m = kMadeBoxMargin;
  // The box is widened on every side: a box of 10 10 50 30 gives a BBox of [9 9 51 31].
  d.add("BBox", numberArray(xref, {b.x1 - m, b.y1 - m, b.x2 + m, b.y2 + m}));
  d.add("Resources", std::move(resources));
  auto stream = std::make_unique<FileRangeStream>(CPDFFile::fromBytes(std::move(content)), 0, -1,
                                                  std::move(dict));
  return CPDFObject::makeStream(RefPtr<CPDFStream>::adopt(std::move(stream)));
}

}  // namespace qv
