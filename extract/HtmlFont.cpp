#include "extract/HtmlFont.h"

#include <cmath>
#include <cstdio>

#include "pdf/content/CPDFGraphicsState.h"
#include "pdf/content/CPDFMarkedContentStack.h"
#include "pdf/fonts/CPDFFont.h"
#include "platform/IniFile.h"

namespace qv {

namespace {

constexpr double kTwoPi = 6.28318530718;
constexpr double kHalfPi = 1.5707963268;
constexpr double kDegreesToRadians = 0.017453292519444445;

// Cuts `name` at the first of `suffixes` found (tried in order); true when one was.
bool cutAtSuffix(std::string& name, std::initializer_list<const char*> suffixes) {
  for (const char* suffix : suffixes) {
    const size_t at = name.find(suffix);
    if (at != std::string::npos) {
      name.resize(at);
      return true;
    }
  }
  return false;
}

double angleOf(double y, double x) {
  if (std::fabs(y) < 0.000001 && std::fabs(x) < 0.000001) {
    return 0;
  }
  return std::atan2(y, x);
}

// Text is slanted when the font transform's two axes are not at right angles.
bool isSlanted(double m11, double m12, double m21, double m22) {
  if (std::fabs(m12) < 0.0001 && std::fabs(m21) < 0.0001) {
    return false;
  }
  double alpha = angleOf(m12, m11);
  const double beta = angleOf(m22, m21);
  // Bounded: both angles lie in [-pi, pi], so at most two turns are added.
  while (alpha < beta) {
    alpha += kTwoPi;
  }
  return std::fabs(alpha - beta - kHalfPi) >= 0.000001;
}

std::string cutTo(std::string value, size_t bytes) {
  if (value.size() > bytes) {
    value.resize(bytes);
  }
  return value;
}

}  // namespace

GlyphFont CleanFontName(std::string name, int32_t flagsBold, int32_t flagsItalic) {
  GlyphFont font;
  font.bold = flagsBold;
  font.italic = flagsItalic;
  name = cutTo(std::move(name), kMaxFontNameBytes);
  if (cutAtSuffix(name, {",Italic", "-Italic", "Italic"})) {
    font.italic = 1;
  }
  if (cutAtSuffix(name, {",Bold", "-Bold", "Bold", "-Black"})) {
    font.bold = 1;
  }
  if (const size_t plus = name.find('+'); plus != std::string::npos) {
    name.erase(0, plus + 1);
  }
  if (name.find("STHeiti") != std::string::npos) {
    name = "SimHei";
  }
  if (name.find("STSong") != std::string::npos) {
    name = "SimSun";
  }
  font.name = std::move(name);
  return font;
}

double FontAscent(const CPDFFont& font) {
  // Declared ascents outside this range are damaged or in the wrong units.
  constexpr double kLowest = 0.5;
  constexpr double kHighest = 2.0;
  // A glyph box of the usual Latin proportions, for fonts that declare nothing usable.
  constexpr double kUsual = 0.9;
  // The em square: a font that is not embedded is drawn by whatever face stands in for it,
  // and the metrics of the named font (for the standard fonts, those of their own glyphs)
  // describe glyphs that are not the ones shown.
  constexpr double kEmSquare = 1.0;
  const auto usable = [&](double v) { return std::isfinite(v) && v >= kLowest && v <= kHighest; };
  const double boxTop = font.fontBBox()[3];
  const double ascent = font.ascent();
  if (font.kind() != CPDFFontKind::kType3 && !font.hasEmbeddedFont()) {
    return kEmSquare;
  }
  switch (font.kind()) {
    case CPDFFontKind::kType3:
      // Glyph units of a Type 3 font are the font's own: the descriptor says nothing reliable.
      return kUsual;
    case CPDFFontKind::kTrueType:
    case CPDFFontKind::kCIDType2:
      return usable(ascent) ? ascent : usable(boxTop) ? boxTop : kUsual;
    default:
      return usable(boxTop) ? boxTop : usable(ascent) ? ascent : kUsual;
  }
}

GlyphFont DeriveGlyphFont(const CPDFGraphicsState& state, const CPDFMarkedContentStack& marked,
                          double angle) {
  GlyphFont font;
  if (const CPDFFont* pdfFont = state.font()) {
    font =
        CleanFontName(pdfFont->name().value_or("Courier"), pdfFont->flags() & CPDFFont::kFlagBold,
                      pdfFont->flags() & CPDFFont::kFlagItalic);
    font.vertical = pdfFont->writingMode() == 1;
  }
  if (!font.vertical && marked.inVerticalText()) {
    font.vertical = true;
  }
  double m11, m12, m21, m22;
  state.fontTransform(m11, m12, m21, m22);
  if (std::fabs(1000 * m21) < 0.000001 && std::fabs(1000 * m22) < 0.000001) {
    font.size = 0;
  } else {
    const double size = std::sqrt(m21 * m21 + m22 * m22);
    // Rounded, not cut: TeX's 10 pt is 9.96 PDF units, and a cut makes it a size smaller.
    // Text under one pixel still has size 0.
    font.size =
        std::isfinite(size) && size >= 1 && size < 1e9 ? static_cast<int32_t>(size + 0.5) : 0;
    if (font.size > 0) {
      const CPDFFont* pdfFont = state.font();
      const double ascent = pdfFont != nullptr ? FontAscent(*pdfFont) : 0.9;
      font.ascent = static_cast<int32_t>(ascent * size + 0.5);
    }
  }
  if (angle == 0 && isSlanted(m11, m12, m21, m22)) {
    font.italic = 1;
  }
  return font;
}

FontNameMap FontNameMap::load(const std::filesystem::path& iniFile) {
  return fromIni(IniFile::load(iniFile));
}

FontNameMap FontNameMap::fromIni(const IniFile& ini) {
  constexpr const char* kSection = "FontNameMapping";
  FontNameMap map;
  const int32_t count = std::min(ini.readInt(kSection, "FontCount", 0), kMaxFontMapPairs);
  if (count <= 0) {
    return map;
  }
  map.defaultName_ = cutTo(ini.readString(kSection, "DefaultFontName", ""), kMaxFontMapValueBytes);
  for (int32_t i = 1; i <= count; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "PdfFontName%d", i);
    map.pdfNames_.push_back(cutTo(ini.readString(kSection, key, "Default"), kMaxFontMapValueBytes));
    std::snprintf(key, sizeof key, "OsFontName%d", i);
    map.osNames_.push_back(cutTo(ini.readString(kSection, key, "Default"), kMaxFontMapValueBytes));
  }
  return map;
}

std::string FontNameMap::map(const std::string& name) const {
  for (size_t i = 0; i < pdfNames_.size(); ++i) {
    if (pdfNames_[i] == name) {
      return osNames_[i];
    }
  }
  return name;
}

ResolvedFace ResolveFace(const FontNameMap& map, const std::string& name, bool vertical,
                         char16_t firstUnit, int32_t advance, int32_t size, int32_t angle,
                         int32_t x, int32_t y) {
  ResolvedFace out{map.map(name), 0, x, y};
  if (vertical) {
    if (!out.face.empty() && out.face[0] == '@') {
      out.face.erase(0, 1);
    }
    const unsigned high = firstUnit >> 8;
    const unsigned low = firstUnit & 0xFF;
    if ((high == 0x30 && ((low >= 0x01 && low <= 0x0F) || low == 0xFC)) || high == 0xFF) {
      // CJK punctuation and full-width forms turn with the vertical face: move the glyph so
      // that its turned box lands where the upright one was.
      const double theta = angle * kDegreesToRadians;
      out.x = static_cast<int32_t>(x - std::sin(theta) * advance);
      out.y = static_cast<int32_t>(y - std::cos(theta) * size);
      int32_t c = angle % 360;
      if (c < 0) {
        c += 360;
      }
      if (c <= 45 || c > 315) {
        out.x += size / 8;
        out.y += advance / 8;
      } else if (c <= 135) {
        out.x += size / 8;
        out.y -= advance / 8;
      } else {
        out.x -= size / 8;
        out.y += advance / 8;
      }
      out.face.insert(0, "@");
    }
  }
  if (out.face.size() >= 2 && out.face[0] == '@') {
    out.escapement = 2700;
  }
  // Every face is accepted (fontconfig substitutes an installed one), so the default name of
  // the map is only used when the mapped name is empty.
  if (out.face.empty()) {
    out.face = map.defaultName();
  }
  return out;
}

}  // namespace qv
