/*
 * Records a page's drawing into record_ as a list of items: clip regions, line segments, filled
 * polygons, one-colour images and placed text. It also collects link areas and warnings. beginPage
 * resets the per-page state and charges the page image against the memory budget. Every later item
 * goes through append, which charges its size and, once the budget is exceeded, drops the rest of
 * the page. Paths are flattened by ConvertPath at the current flatness and clipped through a
 * shared ClipRegion that is saved and restored with the graphics state. In text-only mode, clip,
 * path and image output is skipped, but text is still recorded.
 */
#include "extract/CPDFDrawingDevice.h"

#include <cmath>

#include "extract/HtmlFont.h"
#include "extract/LinkTarget.h"
#include "extract/PageImage.h"
#include "pdf/annots/CPDFLink.h"
#include "pdf/config/CPDFConfig.h"
#include "pdf/content/CPDFGraphicsState.h"
#include "pdf/content/CPDFMarkedContentStack.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/fonts/CPDFCIDFont.h"
#include "pdf/fonts/CPDFFont.h"

namespace qv {

namespace {

constexpr double kDegreesPerRadian = 57.295779;

// The standard substitutes by flags: index 8 fixed pitch, else 4 serif, else 0; plus 2 bold,
// plus 1 italic.
constexpr const char* kSubstitutes[12] = {
    "Helvetica",   "Helvetica-Oblique", "Helvetica-Bold", "Helvetica-BoldOblique",
    "Times-Roman", "Times-Italic",      "Times-Bold",     "Times-BoldItalic",
    "Courier",     "Courier-Oblique",   "Courier-Bold",   "Courier-BoldOblique",
};

// NaN and infinities give 0, and other values are clamped to ±2e9, inside the int32_t range. The
// fraction is dropped toward zero, so callers add 0.5 where they want rounding.
int32_t truncToInt(double v) {
  if (!std::isfinite(v)) {
    return 0;
  }
  return static_cast<int32_t>(std::clamp(v, -2e9, 2e9));
}

// True only when the font's display-font entry is of kind X, which turns on rounding of glyph
// positions; a missing entry is reported and gives false. A simple font not found by name falls
// back to a standard substitute picked from its flags. A bold serif font gives 4 + 2 = 6,
// Times-Bold, and fixed pitch outranks serif.
bool hasDisplayFont(const CPDFConfig* config, const CPDFFont& font) {
  if (config == nullptr) {
    return false;
  }
  const CPDFDisplayFont* found = nullptr;
  if (font.isCIDFont()) {
    found = config->getDisplayCIDFont(static_cast<const CPDFCIDFont&>(font).collection());
    if (found == nullptr) {
      reportError(-1, "Couldn't find a font for the '%s' character collection",
                  static_cast<const CPDFCIDFont&>(font).collection().c_str());
    }
  } else {
    if (font.name()) {
      found = config->getDisplayFont(*font.name());
    }
    if (found == nullptr) {
      const int flags = font.flags();
      int index = (flags & CPDFFont::kFlagFixedPitch) ? 8 : (flags & CPDFFont::kFlagSerif) ? 4 : 0;
      index += (flags & CPDFFont::kFlagBold) ? 2 : 0;
      index += (flags & CPDFFont::kFlagItalic) ? 1 : 0;
      found = config->getDisplayFont(kSubstitutes[index]);
    }
    if (found == nullptr) {
      reportError(-1, "Couldn't find a font for '%s'", font.name().value_or("").c_str());
    }
  }
  if (found != nullptr && found->kind == CPDFDisplayFontKind::TrueType) {
    // Only an X font entry changes what is recorded (glyph positions rounded to whole
    // pixels); the page image draws every face through fontconfig, never from this file.
    reportError(-1, "Config file specifies a TrueType display font file; it is not used");
  }
  return found != nullptr && found->kind == CPDFDisplayFontKind::X;
}

}  // namespace

// Maps a channel in 0..1 to a byte through 16 bits: 1.0 gives 65535 >> 8 = 255, and 0.5 gives
// 32767 >> 8 = 127. NaN counts as 0, and values outside 0..1 are clamped.
uint8_t ColorByte(double c) {
  const double v = std::clamp(std::isfinite(c) ? c : 0.0, 0.0, 1.0);
  return static_cast<uint8_t>(static_cast<uint32_t>(v * 65535) >> 8);
}

// Packs red into the low byte and blue into the third byte, 0x00BBGGRR; pure red gives 0x0000FF.
uint32_t ColorWord(double r, double g, double b) {
  return ColorByte(r) | (uint32_t{ColorByte(g)} << 8) | (uint32_t{ColorByte(b)} << 16);
}

CPDFDrawingDevice::CPDFDrawingDevice(const FontNameMap& fontNames,
                                     const CPDFMarkedContentStack& markedContent,
                                     const CPDFConfig* config)
    : fontNames_(fontNames), markedContent_(markedContent), config_(config) {}

uint32_t CPDFDrawingDevice::fillColorWord(const CPDFGraphicsState& state) {
  double r, g, b;
  state.fillRGB(r, g, b);
  return ColorWord(r, g, b);
}

uint32_t CPDFDrawingDevice::strokeColorWord(const CPDFGraphicsState& state) {
  double r, g, b;
  state.strokeRGB(r, g, b);
  return ColorWord(r, g, b);
}

void CPDFDrawingDevice::beginPage(int pageNum, const CPDFGraphicsState& state) {
  pageNumber_ = pageNum;
  // The page size is rounded to the nearest whole unit by adding 0.5 before truncation.
  pageWidth_ = truncToInt(state.pageWidth() + 0.5);
  pageHeight_ = truncToInt(state.pageHeight() + 0.5);
  savedClips_.clear();
  // The charge is cleared before the page image is reserved, so the image is charged first. A page
  // whose image does not fit then records no items at all, since recordingCut_ stays set.
  pageCharge_.clear();
  recordingCut_ = false;
  if (record_ != nullptr && !textOnly_) {
    reservePageImage();
  }
  // Every page starts clipped to its own rectangle, which is emitted as the page's first clip
  // item.
  useClip(std::make_shared<const ClipRegion>(ClipRegion::rectangle(0, 0, pageWidth_, pageHeight_)));
  // Positions are truncated until fontChanged sees a font with an X display font.
  roundPositions_ = false;
  flatness_ = state.flatness();
}

void CPDFDrawingDevice::useClip(std::shared_ptr<const ClipRegion> region) {
  if (textOnly_) {
    clipRegion_ = std::move(region);
    return;
  }
  // Compares pointers, not regions: when saveState passes the current pointer, the clip item is
  // reused and only emitted again.
  if (region != clipRegion_) {
    clipRegion_ = std::move(region);
    clipItem_ = std::make_shared<const PDFClipItem>(clipRegion_->toClipItem());
  }
  if (record_ != nullptr) {
    append(PDFPageItem::clip(*clipItem_), clipItem_->rects.size() * sizeof(PDFRect));
  }
}

bool CPDFDrawingDevice::charge(size_t bytes) {
  const MemoryBudget* budget = pageCharge_.budget();
  // The room left is the limit minus the amount used, floored at zero so a budget already over its
  // limit cannot wrap around. With no budget, only pageCharge_.add decides.
  if (budget != nullptr && bytes > budget->limit() - std::min(budget->limit(), budget->used())) {
    return false;
  }
  return pageCharge_.add(bytes);
}

void CPDFDrawingDevice::reservePageImage() {
  const double factor = PageImageScale(pageWidth_, pageHeight_);
  // The surface at 4 bytes a pixel and its 24-bit copy for the encoder.
  const double pixels = std::floor(pageWidth_ * factor) * std::floor(pageHeight_ * factor);
  // Example: a scaled surface of 1000 by 800 is 800000 pixels and is charged 5600000 bytes.
  if (!charge(static_cast<size_t>(pixels) * 7)) {
    record_->imageLeftOut = true;
    recordingCut_ = true;
    record_->warnings.push_back("page " + std::to_string(pageNumber_) +
                                ": no page image, the document's memory budget cannot hold it");
  }
}

void CPDFDrawingDevice::append(PDFPageItem item, size_t bytes) {
  // Once cut, every later item of the page is dropped until the next beginPage, so the warning is
  // given once per page.
  if (recordingCut_) {
    return;
  }
  if (!charge(sizeof(PDFPageItem) + bytes)) {
    recordingCut_ = true;
    record_->warnings.push_back("page " + std::to_string(pageNumber_) +
                                ": drawn in part, the rest is past the document's memory budget");
    return;
  }
  record_->items.push_back(std::move(item));
}

void CPDFDrawingDevice::saveState(const CPDFGraphicsState&) {
  // The pushed pointer shares the region, so restoreState brings back the same object and useClip
  // re-emits the existing clip item without rebuilding it.
  savedClips_.push_back(clipRegion_);
  useClip(clipRegion_);
}

void CPDFDrawingDevice::restoreState(const CPDFGraphicsState& state) {
  // An unmatched restore keeps the current clip and flatness.
  if (savedClips_.empty()) {
    return;
  }
  flatness_ = state.flatness();
  std::shared_ptr<const ClipRegion> region = std::move(savedClips_.back());
  savedClips_.pop_back();
  useClip(std::move(region));
}

void CPDFDrawingDevice::flatnessChanged(const CPDFGraphicsState& state) {
  flatness_ = state.flatness();
}

void CPDFDrawingDevice::fontChanged(const CPDFGraphicsState& state) {
  const CPDFFont* font = state.font();
  if (font == nullptr) {
    roundPositions_ = false;
    return;
  }
  // Fonts are cached by object number and generation, so each font is looked up, and its
  // missing-font error reported, once per device.
  const std::pair<int32_t, int32_t> key{font->ref().num, font->ref().gen};
  auto found = displayFontCache_.find(key);
  if (found == displayFontCache_.end()) {
    found = displayFontCache_.emplace(key, hasDisplayFont(config_, *font)).first;
  }
  roundPositions_ = found->second;
  // type3Warned_ is not reset by beginPage, so this warning appears once per device, not once per
  // page.
  if (font->kind() == CPDFFontKind::kType3 && !type3Warned_) {
    reportError(-1, "This document uses Type 3 fonts - some text may not be correctly displayed");
    type3Warned_ = true;
  }
}

void CPDFDrawingDevice::strokePath(const CPDFGraphicsState& state) {
  if (textOnly_) {
    return;
  }
  // The device-space line width is rounded and kept at least 1: a width of 0.3 rounds to 0 and is
  // raised to 1.
  const int32_t width = std::max(1, truncToInt(state.transformedLineWidth() + 0.5));
  const uint32_t color = strokeColorWord(state);
  // Any dash pattern is reduced to a dashed flag; its lengths and phase are not recorded.
  const bool dashed = !state.lineDash().empty();
  for (const DeviceSubpath& points : ConvertPath(state, flatness_, pageWidth_, pageHeight_)) {
    // A subpath of a single point draws nothing.
    if (points.size() >= 2) {
      drawSegments(points, color, width, dashed);
    }
  }
}

void CPDFDrawingDevice::fill(const CPDFGraphicsState& state, bool evenOdd) {
  if (textOnly_) {
    return;
  }
  const uint32_t color = fillColorWord(state);
  std::vector<DeviceSubpath> subpaths = ConvertPath(state, flatness_, pageWidth_, pageHeight_);
  // Counted before grouping, so the outline is added only for a path made of one subpath.
  const bool single = subpaths.size() == 1;
  for (const DeviceSubpath& polygon : GroupPolygons(std::move(subpaths))) {
    fillPolygonArea(polygon, color, evenOdd);
    if (single && polygon.size() >= 2) {
      // The outline keeps the right and bottom edges that a filled area leaves out.
      drawSegments(polygon, color, 1, false);
    }
  }
}

void CPDFDrawingDevice::fillPath(const CPDFGraphicsState& state) {
  fill(state, false);
}

void CPDFDrawingDevice::eoFillPath(const CPDFGraphicsState& state) {
  fill(state, true);
}

void CPDFDrawingDevice::clip(const CPDFGraphicsState& state, bool evenOdd) {
  if (textOnly_) {
    return;
  }
  // A copy, so clipRegion_ stays valid for the bounds used below until useClip replaces it.
  ClipRegion region = *clipRegion_;
  for (const DeviceSubpath& polygon :
       GroupPolygons(ConvertPath(state, flatness_, pageWidth_, pageHeight_))) {
    // Each grouped polygon narrows the region further, bounded by the current clip's top and
    // bottom.
    region = region.intersect(
        ClipRegion::polygon(polygon, evenOdd, clipRegion_->top(), clipRegion_->bottom()));
  }
  useClip(std::make_shared<const ClipRegion>(std::move(region)));
}

void CPDFDrawingDevice::clipToPath(const CPDFGraphicsState& state) {
  clip(state, false);
}

void CPDFDrawingDevice::eoClipToPath(const CPDFGraphicsState& state) {
  clip(state, true);
}

void CPDFDrawingDevice::showGlyph(const CPDFGraphicsState& state, double x, double y, double dx,
                                  double dy, double originX, double originY, uint32_t,
                                  std::span<const char16_t> unicode, int32_t) {
  // Render modes 3 and 7 neither fill nor stroke, so the glyph is not recorded.
  if ((state.renderMode() & 3) == 3) {
    return;
  }
  const CPDFMatrix& m = state.ctm();
  // The glyph position, less the origin offset, is mapped through the current transformation
  // matrix; devDX is the advance mapped without the translation.
  const double devX = (x - originX) * m.a + (y - originY) * m.c + m.e;
  const double devY = (x - originX) * m.b + (y - originY) * m.d + m.f;
  const double devDX = dx * m.a + dy * m.c;
  // Example: devX 10.6 gives 11 when rounding and 10 otherwise.
  const int32_t px = roundPositions_ ? truncToInt(devX + 0.5) : truncToInt(devX);
  const int32_t py = roundPositions_ ? truncToInt(devY + 0.5) : truncToInt(devY);
  double m11, m12, m21, m22;
  state.fontTransform(m11, m12, m21, m22);
  double angle = 0;
  // A font transform with both first-row terms near zero has no defined direction, so the angle
  // stays 0.
  if (std::fabs(m11) >= 0.000001 || std::fabs(m12) >= 0.000001) {
    angle = std::atan2(-m12, m11) * kDegreesPerRadian;
  }
  const GlyphFont font = DeriveGlyphFont(state, markedContent_, angle);
  if (unicode.empty()) {
    return;
  }
  drawGlyphText(px, py, std::u16string(unicode.begin(), unicode.end()), font.name,
                truncToInt(devDX), font.size, font.ascent, font.bold, font.italic, angle,
                font.vertical, fillColorWord(state));
}

void CPDFDrawingDevice::drawLink(const CPDFLink& link, const CPDFCatalog& catalog) {
  // A visible border is drawn with the page's annotations, in its own colour and style.
  std::optional<PDFLinkTarget> target =
      link.action() ? LinkTarget(*link.action(), catalog) : std::nullopt;
  if (!target) {
    return;
  }
  int ax, ay, bx, by;
  // The corners are mapped to device pixels and sorted into min/max pairs, so a link given with
  // swapped corners still yields an ordinary rectangle.
  userToDevice(link.x1(), link.y1(), ax, ay);
  userToDevice(link.x2(), link.y2(), bx, by);
  linkAreas_.push_back(
      {std::min(ax, bx), std::max(ax, bx), std::min(ay, by), std::max(ay, by), std::move(*target)});
}

void CPDFDrawingDevice::drawSegments(const std::vector<PDFPoint>& points, uint32_t color,
                                     int32_t width, bool dashed) {
  if (record_ == nullptr || textOnly_) {
    return;
  }
  // n points give n - 1 segment items, each charged only its item size.
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    append(PDFPageItem::line({points[i].x, points[i].y, points[i + 1].x, points[i + 1].y,
                              std::max(width, 1), color, dashed ? 1 : 0}),
           0);
  }
}

void CPDFDrawingDevice::fillPolygonArea(const std::vector<PDFPoint>& points, uint32_t color,
                                        bool evenOdd) {
  if (record_ == nullptr || textOnly_ || points.empty()) {
    return;
  }
  // Code 1 is stored for even-odd and 2 for nonzero; the charge grows with the point count.
  append(PDFPageItem::polygon({points, evenOdd ? 1 : 2, color}), points.size() * sizeof(PDFPoint));
}

void CPDFDrawingDevice::putImagePixels(std::vector<uint8_t> pixels, int32_t width, int32_t height,
                                       int32_t destX, int32_t destY, int32_t destWidth,
                                       int32_t destHeight, uint32_t color) {
  if (record_ == nullptr || textOnly_) {
    return;
  }
  PDFImageItem item;
  item.header.width = width;
  item.header.height = height;
  item.palette[0] = 0x00FFFFFF;
  // The palette holds quads in blue, green, red order: 0x00RRGGBB from 0x00BBGGRR.
  item.palette[1] = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
  item.destX = destX;
  item.destY = destY;
  item.destWidth = destWidth;
  item.destHeight = destHeight;
  item.pixels = std::move(pixels);
  // The charge counts the pixel bytes as well as the item itself.
  const size_t bytes = sizeof(PDFImageItem) + item.pixels.size();
  append(PDFPageItem::image(std::move(item)), bytes);
}

void CPDFDrawingDevice::drawGlyphText(int32_t x, int32_t y, std::u16string text,
                                      const std::string& face, int32_t advance, int32_t size,
                                      int32_t ascent, int32_t bold, int32_t italic, double angle,
                                      bool vertical, uint32_t color) {
  // Text is recorded even in text-only mode; only a missing record or empty text stops it.
  if (record_ == nullptr || text.empty()) {
    return;
  }
  const int32_t degrees = truncToInt(angle + 0.5);
  const ResolvedFace resolved =
      ResolveFace(fontNames_, face, vertical, text[0], advance, size, degrees, x, y);
  // Orientation is kept in tenths of a degree: the rounded angle times ten plus the escapement
  // from ResolveFace, shifted by one turn of 3600 when below 0 or at 3600 and above. For example,
  // 350 degrees with an escapement of 150 gives 3650, which is stored as 50.
  int32_t orientation = truncToInt(degrees * 10 + resolved.escapement + 0.5);
  if (orientation < 0) {
    orientation += 3600;
  } else if (orientation >= 3600) {
    orientation -= 3600;
  }
  PDFTextItem item;
  item.x = resolved.x;
  item.y = resolved.y;
  item.count = static_cast<int32_t>(text.size());
  item.text = std::move(text);
  item.fontName = resolved.face;
  item.advance = advance;
  item.size = size;
  item.ascent = ascent;
  item.bold = bold;
  item.italic = italic;
  item.orientation = orientation;
  item.color = color;
  // Charged two bytes for each UTF-16 code unit, plus the length of the face name.
  const size_t bytes = item.text.size() * sizeof(char16_t) + item.fontName.size();
  append(PDFPageItem::text(std::move(item)), bytes);
}

}  // namespace qv
