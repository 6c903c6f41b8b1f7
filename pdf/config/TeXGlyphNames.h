#pragma once

// Glyph names of the TeX fonts (Computer Modern math and text, the AMS symbol fonts) that the
// Adobe Glyph List leaves out, with the character each glyph shows. TeX output rarely carries
// a ToUnicode map, so without these a prime, a negated relation or an angle bracket would have
// no Unicode value. They come after the Adobe names, which win where both have a name.

#include <span>

#include "pdf/config/GlyphNames.h"

namespace qv {

std::span<const GlyphName> texGlyphNames();

}  // namespace qv
