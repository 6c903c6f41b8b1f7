#pragma once

// Appearances the engine makes for annotations that carry none, as viewers do: the shapes
// (Square, Circle, Line, Polygon, PolyLine, Ink), the text markups (Highlight, Underline,
// StrikeOut, Squiggly), the note icon of a Text annotation, FreeText boxes, form fields whose
// appearance is missing or must be made anew (the form's NeedAppearances), and the visible
// border a link asks for. Each is a small content stream in default user space, drawn by the
// interpreter like any appearance, so the page device records it as any other content.
// Values and their owners: plain data, owned by the caller.

#include <optional>
#include <string>

#include "pdf/annots/AnnotStyle.h"
#include "pdf/core/CPDFObject.h"

namespace qv {

class CPDFDict;
class CPDFObjectResolver;

// Points a made appearance's box reaches past what it draws, so that a border on the edge of
// the annotation's rectangle is not cut by the box's clip.
inline constexpr double kMadeBoxMargin = 1;

struct MadeAppearance {
  std::string content;
  AnnotRect box;  // the form's box, in default user space (drawn with no further scaling)
  // The font resource the content names for its text ("" when it shows none), and the
  // standard font given under that name when the form's resources do not have it.
  std::string fontName;
  std::string baseFont = "Helvetica";
  double opacity = 1;
  bool multiply = false;  // painted with the Multiply blend mode (highlights)
};

// What the form dictionary tells the made appearances of its fields.
struct AnnotFormDefaults {
  const CPDFDict* acroForm = nullptr;  // null without a form
  bool needAppearances = false;
};

AnnotFormDefaults readFormDefaults(const CPDFObject& acroForm);

// True when the annotation is drawn from a made appearance rather than its own: it has none
// of its own, or it is a field of a form that asks for new ones.
bool wantsMadeAppearance(const CPDFDict& annot, const AnnotFormDefaults& form,
                         bool hasOwnAppearance);

// The appearance made for `annot`; none when its subtype has no made appearance or it draws
// nothing (no colour, no border, no text).
std::optional<MadeAppearance> makeAnnotAppearance(const CPDFDict& annot,
                                                  const AnnotFormDefaults& form);

// The appearance as a form XObject the interpreter draws: its content over its box (widened by
// kMadeBoxMargin), with the font and graphics state it uses.
CPDFObject makeAppearanceStream(const MadeAppearance& appearance, const AnnotFormDefaults& form,
                                CPDFObjectResolver* xref);

}  // namespace qv
