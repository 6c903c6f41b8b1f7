/*
 * Provides the TeX glyph names as a span over one constant array, which the configuration reads
 * when it builds its name-to-Unicode table.
 */
#include "pdf/config/TeXGlyphNames.h"

namespace qv {

namespace {

// Order doesn't matter to lookups, and if a name were listed twice the first entry would be kept,
// because the configuration adds a TeX name only when no value is stored for it yet. A trailing 1
// marks the variant letter: epsilon1 is ε, pi1 is ϖ (U+03D6) and rho1 is ϱ (U+03F1).
constexpr GlyphName kTeXGlyphNames[] = {
    // Math symbols (cmsy).
    {"angbracketleft", 0x27E8},
    {"angbracketright", 0x27E9},
    {"arrowbothv", 0x2195},
    {"arrowdblbothv", 0x21D5},
    {"arrownortheast", 0x2197},
    {"arrownorthwest", 0x2196},
    {"arrowsoutheast", 0x2198},
    {"arrowsouthwest", 0x2199},
    {"bardbl", 0x2225},
    {"ceilingleft", 0x2308},
    {"ceilingright", 0x2309},
    {"circlecopyrt", 0x25EF},
    {"circledivide", 0x2298},
    {"circleminus", 0x2296},
    {"coproduct", 0x2A3F},
    {"diamondmath", 0x22C4},
    {"equivasymptotic", 0x224D},
    {"floorleft", 0x230A},
    {"floorright", 0x230B},
    {"followsequal", 0x2AB0},
    {"follows", 0x227B},
    {"greatermuch", 0x226B},
    {"Ifractur", 0x2111},
    {"intersectionsq", 0x2293},
    {"latticetop", 0x22A4},
    {"lessmuch", 0x226A},
    {"mapsto", 0x21A6},
    {"negationslash", 0x0338},
    {"owner", 0x220B},
    {"precedesequal", 0x2AAF},
    {"prime", 0x2032},
    {"Rfractur", 0x211C},
    {"similarequal", 0x2243},
    {"subsetsqequal", 0x2291},
    {"supersetsqequal", 0x2292},
    {"triangle", 0x25B3},
    {"triangleinv", 0x25BD},
    {"turnstileleft", 0x22A2},
    {"turnstileright", 0x22A3},
    {"unionmulti", 0x228E},
    {"unionsq", 0x2294},
    {"wreathproduct", 0x2240},
    // Math italic (cmmi): the variant Greek letters and the other symbols.
    {"epsilon1", 0x03B5},
    {"flat", 0x266D},
    {"harpoonleftdown", 0x21BD},
    {"harpoonleftup", 0x21BC},
    {"harpoonrightdown", 0x21C1},
    {"harpoonrightup", 0x21C0},
    {"lscript", 0x2113},
    {"natural", 0x266E},
    {"pi1", 0x03D6},
    {"rho1", 0x03F1},
    {"sharp", 0x266F},
    {"slurabove", 0x2322},
    {"slurbelow", 0x2323},
    {"star", 0x22C6},
    {"triangleleft", 0x25C1},
    {"triangleright", 0x25B7},
    // Text fonts.
    {"visiblespace", 0x2423},
    // AMS symbols (msam, msbm).
    {"boxdot", 0x22A1},
    {"boxminus", 0x229F},
    {"boxplus", 0x229E},
    {"boxtimes", 0x22A0},
    {"dotplus", 0x2214},
    {"measuredangle", 0x2221},
    {"notexistential", 0x2204},
    {"sphericalangle", 0x2222},
    {"square", 0x25A1},
    {"squaresolid", 0x25A0},
    {"subsetnoteql", 0x228A},
    {"supersetnoteql", 0x228B},
};

}  // namespace

// The array has static storage, so the span stays valid for the whole program.
std::span<const GlyphName> texGlyphNames() {
  return kTeXGlyphNames;
}

}  // namespace qv
