#pragma once

// Text of made appearances: a PDF text string brought to the single-byte WinAnsi codes the
// made appearances' fonts use, the default appearance string (DA) read into its font,
// size and colour, and lines broken to a width with the standard fonts' metrics.

#include <string>
#include <string_view>
#include <vector>

#include "pdf/core/CPDFObject.h"

namespace qv {

struct AnnotDefaultAppearance {
  std::string fontName = "Helv";
  double fontSize = 0;          // 0: chosen to fit
  std::string colorOp = "0 g";  // the colour operator with its operands
};

// DA's font and colour; missing parts keep their defaults.
AnnotDefaultAppearance readDefaultAppearance(std::string_view da);

// A text string (PDFDocEncoding, or UTF-16BE after its byte order mark) as WinAnsi bytes,
// characters outside it as '?', cut to kMaxAnnotTextBytes.
std::string annotTextToWinAnsi(const CPDFString& text);

// Width of `text` in `baseFont` (a standard font name; others measure as Helvetica) at
// size 1.
double annotTextWidth(std::string_view text, std::string_view baseFont);

// `text` broken into lines no wider than `width` at `size` (at words where it can, inside a
// word where one word is wider); line feeds and carriage returns end lines.
std::vector<std::string> annotBreakLines(std::string_view text, std::string_view baseFont,
                                         double size, double width);

}  // namespace qv
