#pragma once

// Bounds on what one page's annotations can make the engine draw. Each lies far above what
// real pages carry, so no real page draws differently because of them.

#include <cstddef>

namespace qv {

// Annotations drawn on one page (with an appearance of their own or a made one). Form-heavy
// pages have a few hundred; each costs an interpreter run, so a page of a million empty
// annotations would otherwise run a million forms.
inline constexpr int kMaxDrawnAnnotations = 10000;

// Coordinates one made appearance takes from an annotation's InkList, QuadPoints or Vertices
// (numbers, so two per point). A freehand stroke of a long signature holds some thousands;
// the rest of a longer list is left out.
inline constexpr int kMaxAnnotCoordinates = 65536;

// Bytes of text one made appearance shows (a FreeText's Contents, a field's value). A page of
// text is a few kilobytes; what passes the bound is cut.
inline constexpr size_t kMaxAnnotTextBytes = 65536;

// Parent fields walked for a widget's inherited entries (FT, V, DA, Ff, Q). Real forms nest
// a few levels; a Parent loop would otherwise never end.
inline constexpr int kMaxFieldDepth = 32;

// Numbers kept of a border's dash array. The PDF format's examples use one or two.
inline constexpr int kMaxDashNumbers = 16;

}  // namespace qv
