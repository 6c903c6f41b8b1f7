/*
 * Declares one maker per annotation family. Each reads the annotation's dictionary, and the text
 * makers also read the form defaults. Each returns a made appearance's content and box, or nullopt
 * in the cases it rejects.
 */
#pragma once

// The appearance makers of each annotation family, shared by AnnotAppearance.cpp.

#include <optional>

#include "pdf/annots/AnnotAppearance.h"

namespace qv {

// AnnotShapeAppearance.cpp
std::optional<MadeAppearance> makeSquareOrCircle(const CPDFDict& annot, bool circle);
std::optional<MadeAppearance> makeLine(const CPDFDict& annot);
std::optional<MadeAppearance> makePolygon(const CPDFDict& annot, bool closed);
std::optional<MadeAppearance> makeInk(const CPDFDict& annot);
// subtype selects Highlight, StrikeOut or Squiggly; any other value draws an underline.
std::optional<MadeAppearance> makeTextMarkup(const CPDFDict& annot, std::string_view subtype);
std::optional<MadeAppearance> makeLinkBorder(const CPDFDict& annot);

// AnnotTextAppearance.cpp
std::optional<MadeAppearance> makeNoteIcon(const CPDFDict& annot);
std::optional<MadeAppearance> makeFreeText(const CPDFDict& annot, const AnnotFormDefaults& form);
std::optional<MadeAppearance> makeWidget(const CPDFDict& annot, const AnnotFormDefaults& form);

}  // namespace qv
