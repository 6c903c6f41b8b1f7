/*
 * Builds a CID-keyed (Type 0) font from its dictionary and its first descendant font, and decodes
 * its text. build reads, in order, the font descriptor, the character collection, the Unicode
 * mapping, the CMap, the CIDToGIDMap and the width tables. Any failure along the way is reported
 * and returns the font with ok_ left false. nextChar then uses the CMap to turn bytes into a CID,
 * and uses width ranges sorted by first CID, found by binary search, to give its horizontal
 * advance or vertical metrics.
 */
#include "pdf/fonts/CPDFCIDFont.h"

#include <algorithm>

#include "pdf/config/CPDFConfig.h"
#include "pdf/core/CPDFDict.h"
#include "pdf/core/CPDFStream.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/fonts/FontLimits.h"
#include "pdf/fonts/cmap/CharMapLookup.h"

namespace qv {

namespace {

// Negative CIDs in a widths array cannot match any code; they are kept out of the tables.
bool validCid(const CPDFObject& value) {
  // A real such as 3.0 also fails: only integers count as CIDs here.
  return value.isInt() && value.getInt() >= 0;
}

// Reads a W (one value per CID) or W2 (three values) array: "first last v..." gives one set
// of `count` values to a range of CIDs, "first [v... v... ...]" one set to each CID from
// `first` on. Values are in thousandths of text space and come out scaled. Each set goes to
// `add(first, last, values)`; a malformed element is reported with `message` and skipped.
template <typename Add>
void readWidthRuns(const CPDFArray& w, int count, const char* message, Add add) {
  // Reused for every set, so add must copy the values it needs before the next read.
  double set[3] = {};
  auto readSet = [&](const CPDFArray& from, int at) {
    for (int k = 0; k < count; ++k) {
      const CPDFObject value = from.get(at + k);
      if (!value.isNum()) {
        return false;
      }
      set[k] = 0.001 * value.getNum();
    }
    return true;
  };
  int i = 0;
  // Each step needs a first element and the one after it; a lone trailing element ends the loop
  // unread.
  while (i + 1 < w.count()) {
    const CPDFObject first = w.get(i);
    const CPDFObject next = w.get(i + 1);
    if (validCid(first) && next.isInt()) {
      // Range form, traced for W: [1 3 500] passes 1 <= 3, adds (1, 3, 0.5) and skips three
      // elements. A reversed range or a missing value skips only the first element, so reading
      // resumes at the next possible start.
      if (next.getInt() >= first.getInt() && readSet(w, i + 2)) {
        add(static_cast<uint32_t>(first.getInt()), static_cast<uint32_t>(next.getInt()), set);
        i += 2 + count;
      } else {
        reportError(-1, "%s", message);
        i += 1;
      }
    } else if (validCid(first) && next.isArray()) {
      uint32_t cid = static_cast<uint32_t>(first.getInt());
      const CPDFArray& list = *next.getArray();
      // List form: [10 [400 600]] adds (10, 10, 0.4) and (11, 11, 0.6); leftover values short of a
      // whole set are dropped silently.
      for (int j = 0; j + count <= list.count(); j += count) {
        if (readSet(list, j)) {
          add(cid, cid, set);
          ++cid;
        } else {
          reportError(-1, "%s", message);
        }
      }
      i += 2;
    } else {
      reportError(-1, "%s", message);
      i += 1;
    }
  }
}

}  // namespace

std::unique_ptr<CPDFFont> CPDFCIDFont::build(CPDFFontContext& context, std::string tag, CPDFRef ref,
                                             std::optional<std::string> name,
                                             const CPDFDict& dict) {
  // The font is returned on every path, but only the last step sets ok_, so callers tell failure
  // by that flag.
  std::unique_ptr<CPDFCIDFont> font(new CPDFCIDFont(std::move(tag), ref, std::move(name)));
  CPDFCIDFont& f = *font;

  RefPtr<CPDFArray> descendants = dict.lookupArray("DescendantFonts");
  if (!descendants) {
    reportError(-1, "Missing DescendantFonts entry in Type 0 font");
    return font;
  }
  // Only the first descendant font is read.
  RefPtr<CPDFDict> desc = descendants->getDict(0);
  if (!desc) {
    reportError(-1, "Bad descendant font in Type 0 font");
    return font;
  }
  CPDFObject subtype = desc->lookup("Subtype");
  if (subtype.isNull()) {
    reportError(-1, "Missing Subtype entry in Type 0 descendant font");
    return font;
  }
  if (subtype.isName("CIDFontType0")) {
    f.kind_ = CPDFFontKind::kCIDType0;
  } else if (subtype.isName("CIDFontType2")) {
    f.kind_ = CPDFFontKind::kCIDType2;
  } else {
    reportError(-1, "Unknown Type 0 descendant font type '%s'",
                subtype.isName() ? subtype.getName().c_str() : "???");
    return font;
  }
  f.readFontDescriptor(context, *desc);
  CPDFObject winCharSet = desc->lookup("WinCharSet");
  if (winCharSet.isInt()) {
    f.winCharSet_ = winCharSet.getInt();
  }

  RefPtr<CPDFDict> info = desc->lookupDict("CIDSystemInfo");
  if (!info) {
    reportError(-1, "Missing CIDSystemInfo dictionary in Type 0 descendant font");
    return font;
  }
  std::optional<CPDFString> registry = info->lookupString("Registry");
  std::optional<CPDFString> ordering = info->lookupString("Ordering");
  if (!registry || !ordering) {
    reportError(-1, "Invalid CIDSystemInfo dictionary in Type 0 descendant font");
    return font;
  }
  // The collection name is Registry-Ordering, so Registry Adobe and Ordering Japan1 give
  // Adobe-Japan1; it selects the Unicode table and predefined CMaps below.
  f.collection_ = std::string(registry->view()) + "-" + std::string(ordering->view());

  if (RefPtr<CPDFStream> stream = dict.lookupStream("ToUnicode"); stream && context.config) {
    stream->reset();
    // Read from its start and capped at kMaxToUnicodeBytes; a missing configuration skips the
    // stream entirely.
    std::string text = stream->readAll(kMaxToUnicodeBytes);
    stream->close();
    f.toUnicode_ = CPDFToUnicode::fromToUnicodeStream(text, 16, *context.config);
  }
  // Without a ToUnicode stream the collection's built-in table is used. Adobe-Identity and
  // Adobe-UCS skip that lookup and go on with no Unicode mapping, while any other collection
  // without a table fails the font.
  if (!f.toUnicode_ && f.collection_ != "Adobe-Identity" && f.collection_ != "Adobe-UCS") {
    if (context.config) {
      f.toUnicode_ = getCIDToUnicode(*context.config, f.collection_);
    }
    if (!f.toUnicode_) {
      reportError(-1, "Unknown character collection '%s'", f.collection_.c_str());
      return font;
    }
  }

  // The Encoding: the name of a predefined CMap, or an embedded CMap stream (which may build
  // on a predefined one named by its UseCMap entry).
  CPDFObject encoding = dict.lookup("Encoding");
  std::string cmapName;
  if (encoding.isName()) {
    cmapName = encoding.getName();
    if (context.config) {
      f.cmap_ = getCMap(*context.config, f.collection_, cmapName);
    }
  } else if (encoding.isStream()) {
    CPDFStream* stream = encoding.getStream();
    cmapName = "embedded";
    std::string text;
    if (const CPDFObject& header = stream->getDict(); header.isDict()) {
      cmapName = header.getDict()->lookupName("CMapName").value_or(cmapName);
      if (std::optional<std::string> base = header.getDict()->lookupName("UseCMap")) {
        // The UseCMap base is written as a usecmap line ahead of the stream's own text, so the
        // parser meets the base before the embedded entries.
        text = "/" + *base + " usecmap\n";
      }
    }
    stream->reset();
    text += stream->readAll(kMaxEmbeddedCMapBytes);
    stream->close();
    if (context.config) {
      f.cmap_ = CPDFMap::parse(*context.config, f.collection_, cmapName, text);
    }
  } else {
    reportError(-1, "Missing or invalid Encoding entry in Type 0 font");
    return font;
  }
  // Also reached when no configuration is given, since no CMap is then built.
  if (!f.cmap_) {
    reportError(-1, "Unknown CPDFMap '%s' for character collection '%s'", cmapName.c_str(),
                f.collection_.c_str());
    return font;
  }

  if (f.kind_ == CPDFFontKind::kCIDType2) {
    CPDFObject map = desc->lookup("CIDToGIDMap");
    if (map.isStream()) {
      CPDFStream* s = map.getStream();
      s->reset();
      std::string bytes = s->readAll(kMaxCIDToGIDBytes);
      s->close();
      f.cidToGid_.reserve(64);
      // Two big-endian bytes per CID: 00 05 01 02 maps CID 0 to glyph 5 and CID 1 to glyph 258,
      // and an odd last byte is dropped. Identity or no entry leaves the table empty.
      for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        f.cidToGid_.push_back(static_cast<uint16_t>((static_cast<uint8_t>(bytes[i]) << 8) |
                                                    static_cast<uint8_t>(bytes[i + 1])));
      }
    } else if (!map.isName("Identity") && !map.isNull()) {
      reportError(-1, "Invalid CIDToGIDMap entry in CID font");
    }
  }

  CPDFObject dw = desc->lookup("DW");
  if (dw.isInt()) {
    // Only an integer DW replaces the default width; a real value is ignored.
    f.defaultWidth_ = 0.001 * dw.getInt();
  }
  f.readWidths(*desc);
  // DW2 is used only with exactly two entries, each applied only when it is a number.
  if (RefPtr<CPDFArray> dw2 = desc->lookupArray("DW2"); dw2 && dw2->count() == 2) {
    CPDFObject y = dw2->get(0);
    CPDFObject h = dw2->get(1);
    if (y.isNum()) {
      f.defaultOriginY_ = 0.001 * y.getNum();
    }
    if (h.isNum()) {
      f.defaultHeight_ = 0.001 * h.getNum();
    }
  }
  f.readVerticalWidths(*desc);
  f.ok_ = true;
  return font;
}

void CPDFCIDFont::readWidths(const CPDFDict& desc) {
  if (RefPtr<CPDFArray> w = desc.lookupArray("W")) {
    readWidthRuns(*w, 1, "Bad widths array in Type 0 font",
                  [this](uint32_t first, uint32_t last, const double* v) {
                    widths_.push_back({first, last, v[0]});
                  });
    // Sorting by first CID lets widthOf use binary search; the sort is stable so equal starts keep
    // their array order.
    std::stable_sort(widths_.begin(), widths_.end(),
                     [](const WidthRange& a, const WidthRange& b) { return a.first < b.first; });
  }
}

void CPDFCIDFont::readVerticalWidths(const CPDFDict& desc) {
  if (RefPtr<CPDFArray> w = desc.lookupArray("W2")) {
    readWidthRuns(*w, 3, "Bad widths (W2) array in Type 0 font",
                  [this](uint32_t first, uint32_t last, const double* v) {
                    vertical_.push_back({first, last, v[0], v[1], v[2]});
                  });
    std::stable_sort(
        vertical_.begin(), vertical_.end(),
        [](const VerticalRange& a, const VerticalRange& b) { return a.first < b.first; });
  }
}

double CPDFCIDFont::widthOf(uint32_t cid) const {
  // The last range starting at or before the CID, which must also reach it.
  auto it = std::upper_bound(widths_.begin(), widths_.end(), cid,
                             [](uint32_t c, const WidthRange& r) { return c < r.first; });
  // Example: with ranges 1–3 and 10–12, CID 5 finds the range starting at 1, which ends at 3, so
  // the default width is used.
  if (it != widths_.begin() && std::prev(it)->last >= cid) {
    return std::prev(it)->width;
  }
  return defaultWidth_;
}

const CPDFCIDFont::VerticalRange* CPDFCIDFont::findVertical(uint32_t cid) const {
  auto it = std::upper_bound(vertical_.begin(), vertical_.end(), cid,
                             [](uint32_t c, const VerticalRange& r) { return c < r.first; });
  if (it != vertical_.begin() && std::prev(it)->last >= cid) {
    return &*std::prev(it);
  }
  return nullptr;
}

int CPDFCIDFont::nextChar(std::span<const uint8_t> bytes, CPDFChar& out) {
  // Cleared first so every field not set below reads as zero on every path.
  out = CPDFChar{};
  if (!cmap_ || bytes.empty()) {
    // Without a CMap or bytes, one byte is consumed per call, so callers still move through the
    // text.
    return 1;
  }
  size_t used = 1;
  uint32_t cid = cmap_->decodeNext(bytes.data(), bytes.size(), used);
  out.code = cid;
  if (toUnicode_) {
    out.unicodeCount =
        toUnicode_->map(cid, out.unicode.data(), static_cast<int>(out.unicode.size()));
  }
  // Taken from the CMap on each call: mode 0 gives a horizontal width, any other mode gives a
  // height and origin.
  writingMode_ = cmap_->writingMode();
  if (writingMode_ == 0) {
    out.dx = widthOf(cid);
  } else {
    const VerticalRange* v = findVertical(cid);
    out.dy = v ? v->height : defaultHeight_;
    // A CID without a W2 range takes DW2's height and vertical origin, and half the default width
    // as its horizontal origin.
    out.originX = v ? v->originX : defaultWidth_ / 2;
    out.originY = v ? v->originY : defaultOriginY_;
  }
  // At least one byte is reported as used, so a caller's loop always advances.
  return used > 0 ? static_cast<int>(used) : 1;
}

}  // namespace qv
