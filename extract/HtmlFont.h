#pragma once

// The font attributes of a recorded glyph: the system face (CSS font-family), size in
// pixels, bold, italic and the vertical flag, derived from the PDF font and the text
// transformation; PDF font names mapped to system faces through the optional config.ini
// beside the executable; and the "@" face and the position move of vertical text.
//
// FontNameMap is a plain value owned by the per-document context of the bridge, so two
// documents on two threads share nothing. Faces are never refused: fontconfig (and the
// browser) substitute an installed font for any name.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qv {

class CPDFFont;
class CPDFGraphicsState;
class CPDFMarkedContentStack;
class IniFile;

// Font names are handled in 200-byte buffers: longer names are cut to their first 199 bytes.
inline constexpr size_t kMaxFontNameBytes = 199;
// Values of config.ini are read into 32-byte buffers: at most 31 bytes are kept.
inline constexpr size_t kMaxFontMapValueBytes = 31;
// A config.ini asking for more pairs than this is read up to here: far above any real map,
// it bounds the work a hostile file can ask for.
inline constexpr int32_t kMaxFontMapPairs = 4096;

struct GlyphFont {
  std::string name = "Courier";  // the face before mapping
  int32_t bold = 0;              // 0, 0x40000 from the font's flags, 1 from the name
  int32_t italic = 0;            // 0, 0x40 from the font's flags, 1 from the name or slanted text
  int32_t size = 0;              // font size in pixels
  int32_t ascent = 0;            // the font's ascent at this size, pixels above the baseline
  bool vertical = false;
};

// The attributes of a glyph shown with `state`; `angle` is the glyph's angle in degrees
// before rounding (slanted text at angle 0 counts as italic).
GlyphFont DeriveGlyphFont(const CPDFGraphicsState& state, const CPDFMarkedContentStack& marked,
                          double angle);

// The height of a font's glyph box above the baseline, as a share of the font size: what the
// font program declares (the bounding box top of Type 1 and CFF fonts, the ascender of
// TrueType fonts, both as the font descriptor repeats them), within sane bounds; the em square
// for fonts that are not embedded.
double FontAscent(const CPDFFont& font);

// The name after the clean-up of DeriveGlyphFont (suffixes, subset prefix, Chinese faces).
GlyphFont CleanFontName(std::string name, int32_t flagsBold, int32_t flagsItalic);

class FontNameMap {
 public:
  FontNameMap() = default;
  // Reads section "FontNameMapping" of config.ini; a missing file or FontCount gives an
  // empty map.
  static FontNameMap load(const std::filesystem::path& iniFile);
  static FontNameMap fromIni(const IniFile& ini);

  // The system face of a PDF font name (whole string, case-sensitive), or the name itself.
  std::string map(const std::string& name) const;
  const std::string& defaultName() const { return defaultName_; }
  bool empty() const { return pdfNames_.empty(); }

 private:
  std::vector<std::string> pdfNames_;
  std::vector<std::string> osNames_;
  std::string defaultName_;
};

struct ResolvedFace {
  std::string face;
  int32_t escapement = 0;  // 2700 for "@" faces, else 0
  int32_t x = 0;
  int32_t y = 0;
};

// The face a glyph is recorded with: mapped, with "@" and the moved position for vertical
// CJK punctuation and full-width forms. `angle` is in whole degrees.
ResolvedFace ResolveFace(const FontNameMap& map, const std::string& name, bool vertical,
                         char16_t firstUnit, int32_t advance, int32_t size, int32_t angle,
                         int32_t x, int32_t y);

}  // namespace qv
