#include "html/PageWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "html/HtmlText.h"
#include "html/SiteFile.h"
#include "html/SiteLayout.h"

namespace qv {

namespace {

// A glyph's text is converted to at most this many bytes.
constexpr size_t kMaxGlyphBytes = 15;
// The browser sets a line of text in its line box so that the baseline lies at half the line
// height plus this share of the font size below the box top: half the ascent minus the descent
// of the faces it substitutes (the proportional Liberation and DejaVu faces all lie within 0.01
// of it); the monospaced Liberation face, which stands in for Courier, has a deeper descent.
constexpr double kBrowserBaselineShare = 0.34;
constexpr double kMonospacedBaselineShare = 0.27;

bool isMonospacedFace(const std::string& face) {
  return face.find("Courier") != std::string::npos || face.find("Mono") != std::string::npos;
}

// The line height (CSS pixels) that puts the baseline of a run `ascent` pixels below the top of
// its box, for `face` at `size` pixels.
double lineHeightFor(const std::string& face, int32_t ascent, int32_t size) {
  const double share = isMonospacedFace(face) ? kMonospacedBaselineShare : kBrowserBaselineShare;
  return std::max(0.0, 2.0 * (ascent - share * size));
}

// Glyphs join one run when the next starts at most this many pixels to the right.
constexpr int64_t kMaxJoinDistance = 50;

constexpr std::string_view kErrorScript =
    "<script language=\"javascript\"> \n<!-- hide \nfunction killerrors() { \nreturn true; \n} "
    "\nwindow.onerror = killerrors; \n// --> \n</script>\n";

constexpr std::string_view kStyleStart = "<style type=\"text/css\">\n<!--\n";

constexpr std::string_view kScrollScript =
    "\n<script language=\"JavaScript\">\nvar currentpos, timer; \nfunction initialize() \n{ "
    "\ntimer=setInterval(\"scrollwindow()\",10);\n} \nfunction sc(){\nclearInterval(timer); "
    "\n}\nfunction scrollwindow() \n{ \ncurrentpos=document.body.scrollTop; "
    "\nwindow.scroll(0,++currentpos); \nif (currentpos != document.body.scrollTop) \nsc();\n} "
    "\ndocument.onmousedown=sc\ndocument.ondblclick=initialize\n</script>\n";

// The page's part in the site: it tells the navigation bar which page it is (so the bar
// follows links and history steps, and answers with its zoom), and carries out the bar's
// zoom and print commands. The bar may have an origin of its own, so these are messages;
// only the bar's two commands are accepted, the zoom only as a whole number from 50 to 200.
constexpr std::string_view kZoomScriptStart =
    "<script language=\"javascript\">\n"
    "function siteMessage(event)\n"
    "{\n"
    "\tvar data = event.data;\n"
    "\tvar fromBar = false;\n"
    "\ttry { fromBar = event.source === parent.frames[\"ltop\"]; } catch (e) {}\n"
    "\tif (!fromBar || data === null || typeof data != \"object\") return;\n"
    "\tif (data.command === \"zoom\" && typeof data.zoom == \"number\" && data.zoom % 1 == 0 && "
    "data.zoom >= 50 && data.zoom <= 200)\n"
    "\t\tdocument.body.style.zoom = data.zoom / 100;\n"
    "\telse if (data.command === \"print\")\n"
    "\t\twindow.print();\n"
    "}\n"
    "if (parent != window)\n"
    "{\n"
    "\twindow.addEventListener(\"message\", siteMessage, false);\n"
    "\ttry { parent.frames[\"ltop\"].postMessage({ command: \"shown\", page: ";

constexpr std::string_view kZoomScriptEnd =
    " }, \"*\"); } catch (e) {}\n"
    "}\n"
    "</script>\n";

constexpr std::string_view kRunEnd = "</span></nobr></div>\n";

template <typename... Args>
std::string format(const char* pattern, Args... args) {
  int length = std::snprintf(nullptr, 0, pattern, args...);
  std::string out(static_cast<size_t>(length > 0 ? length : 0), '\0');
  std::snprintf(out.data(), out.size() + 1, pattern, args...);
  return out;
}

PageTextStyle styleOf(const PDFTextItem& item) {
  return {item.size, item.fontName, item.color, item.bold, item.italic, item.ascent};
}

struct StyleLess {
  bool operator()(const PageTextStyle& a, const PageTextStyle& b) const {
    return std::tie(a.size, a.fontName, a.color, a.bold, a.italic, a.ascent) <
           std::tie(b.size, b.fontName, b.color, b.bold, b.italic, b.ascent);
  }
};

// The last glyph written, for the duplicate rule and the space rule.
struct LastGlyph {
  int32_t x = 0;
  int32_t y = 0;
  std::u16string text;
  int32_t advance = 0;
  int32_t size = 0;
};

void writeGlyph(std::string& out, const PDFTextItem& glyph, LastGlyph& last) {
  // A glyph drawn twice at the same place (simulated bold) is written once.
  if (glyph.x == last.x && glyph.y == last.y && glyph.text == last.text) {
    return;
  }
  const int64_t gap = int64_t{glyph.x} - last.x - last.advance;
  const bool space = last.size != 0 && static_cast<double>(gap) > 0.15 * last.size;
  last = {glyph.x, glyph.y, glyph.text, glyph.advance, glyph.size};
  if (space) {
    out += ' ';
  }
  out += EscapeHtmlText(Utf16ToUtf8(glyph.text, kMaxGlyphBytes));
}

bool joins(const PDFTextItem& current, const PDFTextItem& next) {
  if (next.orientation != 0) {
    return false;
  }
  const int64_t dx = int64_t{next.x} - current.x;
  const int64_t top = int64_t{next.y} - next.size - (int64_t{current.y} - current.size);
  return dx > 0 && dx <= kMaxJoinDistance && next.size == current.size &&
         next.fontName == current.fontName && next.color == current.color &&
         std::llabs(top) < current.size;
}

// The address a link area leads to in the site; none for a target that makes no link in a
// page (a viewer command).
std::optional<std::string> linkAddress(const PDFLinkTarget& target, int firstPage,
                                       const std::string& extension) {
  struct Address {
    int firstPage;
    const std::string& extension;
    std::optional<std::string> operator()(const PDFPageTarget& t) const {
      // The page file that holds the page; a destination that names no page of the document
      // gets an empty address.
      if (t.page <= 0) {
        return std::string();
      }
      return PageFileStem(int64_t{t.page} - firstPage + 1) + extension;
    }
    std::optional<std::string> operator()(const PDFUriTarget& t) const { return t.uri; }
    // The forms these two have always had in a page.
    std::optional<std::string> operator()(const PDFFileTarget& t) const {
      return t.destination ? "actionGoToR:" + t.file : t.file;
    }
    std::optional<std::string> operator()(const PDFLaunchTarget& t) const {
      return "actionLaunch:" + t.file;
    }
    std::optional<std::string> operator()(const PDFNamedActionTarget&) const {
      return std::nullopt;
    }
  };
  return std::visit(Address{firstPage, extension}, target);
}

bool makesLink(const PDFLinkArea& area) {
  return !std::holds_alternative<PDFNamedActionTarget>(area.target);
}

// The page's link areas whose address may be written into a page, with that address ready
// for an attribute.
std::vector<std::pair<const PDFLinkArea*, std::string>> safeLinkAddresses(
    const PDFLinkAreaList& links, int firstPage, const std::string& extension) {
  std::vector<std::pair<const PDFLinkArea*, std::string>> result;
  for (const PDFLinkArea& area : links) {
    const std::optional<std::string> target = linkAddress(area.target, firstPage, extension);
    if (!target) {
      continue;
    }
    const std::string address = ToValidUtf8(*target);
    if (IsSafeLinkTarget(address)) {
      result.emplace_back(&area, EscapeHtmlAttribute(address));
    }
  }
  return result;
}

int32_t saturatingAdd(int32_t a, int64_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(
      int64_t{a} + b, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

FileStatus WritePageFile(PageWriterState& state, const ConvertOptions& options,
                         const PDFPageRecord& record, const PDFLinkAreaList* links,
                         const std::filesystem::path& pageFile,
                         const std::filesystem::path& imagePath, int firstPage) {
  state.singleDocument = IsSingleDocumentSite(options);
  if (!state.singleDocument) {
    state.styleClasses.clear();
  }

  // Everything but the text lives on in the page image only.
  std::vector<const PDFTextItem*> glyphs;
  glyphs.reserve(record.items.size());
  for (const PDFPageItem& item : record.items) {
    if (const PDFTextItem* glyph = item.as<PDFTextItem>()) {
      glyphs.push_back(glyph);
    }
  }

  std::map<PageTextStyle, int, StyleLess> classNumbers;
  for (size_t k = 0; k < state.styleClasses.size(); ++k) {
    classNumbers.emplace(state.styleClasses[k], static_cast<int>(k));
  }
  for (const PDFTextItem* glyph : glyphs) {
    if (glyph->orientation != 0) {
      continue;
    }
    PageTextStyle style = styleOf(*glyph);
    if (classNumbers.emplace(style, static_cast<int>(state.styleClasses.size())).second) {
      state.styleClasses.push_back(std::move(style));
    }
  }

  const int64_t top = state.singleDocumentTop;
  std::string out = "<html>\n<head>";
  out += kCharsetMeta;
  out += "\n<title>";
  out += EscapeHtmlText(ToValidUtf8(pageFile.stem().string()));
  out += "</title>\n";
  if (!options.keywords.empty()) {
    out += KeywordMetaText(options);
  }
  out += kErrorScript;
  out += kStyleStart;
  for (size_t k = 0; k < state.styleClasses.size(); ++k) {
    const PageTextStyle& style = state.styleClasses[k];
    out += format(".ft%d{font-style:%s;font-weight:%s;font-size:%dpx;font-family:%s;color:#%s;",
                  static_cast<int>(k), style.italic != 0 ? "italic" : "normal",
                  style.bold != 0 ? "bold" : "normal", style.size,
                  CssFontFamily(ToValidUtf8(style.fontName)).c_str(),
                  HexColorLower(static_cast<int32_t>(style.color)).c_str());
    if (style.ascent > 0) {
      // In tenths of a pixel, written without the locale's decimal mark.
      const long tenths = std::lround(lineHeightFor(style.fontName, style.ascent, style.size) * 10);
      out += format("line-height:%ld.%ldpx;", tenths / 10, tenths % 10);
    }
    out += "}\n";
  }
  out += LinkStyleText(options, true);
  out += "-->\n</style>\n</head>\n<body vlink=\"#FFFFFF\" link=\"#FFFFFF\" bgcolor=\"#" +
         HexColorLower(options.htmlBackground) + "\">\n";
  out += kScrollScript;

  // Without a painted image there is nothing to show and nothing to click on.
  std::vector<std::pair<const PDFLinkArea*, std::string>> linkAddresses;
  if (options.ignoreImages == 1 && !imagePath.empty()) {
    const std::string imageName = EscapeHtmlAttribute(ToValidUtf8(imagePath.filename().string()));
    const bool anyLink = links != nullptr && std::any_of(links->begin(), links->end(), makesLink);
    if (!anyLink || state.singleDocument) {
      out += format(
          "<div style=\"position:absolute;top:%lld;left:0\"><img width=\"%d\" "
          "height=\"%d\" src=\"%s\"></div>\n",
          static_cast<long long>(top), record.width, record.height, imageName.c_str());
    } else {
      out += format("<div style=\"position:absolute;top:%lld;left:0\"><map name=\"FPMap0\">\n",
                    static_cast<long long>(top));
      linkAddresses = safeLinkAddresses(*links, firstPage, pageFile.extension().string());
      for (const auto& [area, address] : linkAddresses) {
        out += format("<area href=\"%s\" shape=\"rect\" coords=\"%d,%lld,%d,%lld\">\n",
                      address.c_str(), area->xMin, static_cast<long long>(area->yMin + top),
                      area->xMax, static_cast<long long>(area->yMax + top));
      }
      out += "</map>\n";
      out += format("<img width=\"%d\" height=\"%d\" src=\"%s\" usemap=\"#FPMap0\"></div>\n",
                    record.width, record.height, imageName.c_str());
    }
  }

  LastGlyph last;
  size_t i = 0;
  while (i < glyphs.size()) {
    const PDFTextItem* glyph = glyphs[i];
    if (glyph->orientation != 0) {
      ++i;
      continue;
    }
    const int k = classNumbers.at(styleOf(*glyph));
    if (glyph->ascent > 0) {
      // The box starts at the top of the font's glyph box; the class's line height puts the
      // baseline back on the glyph's. The div carries the class too, so that the line box
      // holds the run's face alone and not the page's default one as well.
      out += format(
          "<div class=\"ft%d\" style=\"position:absolute;top:%lld;left:%d\"><nobr><span "
          "class=\"ft%d\">",
          k, static_cast<long long>(int64_t{glyph->y} - glyph->ascent + top), glyph->x, k);
    } else {
      out += format("<div style=\"position:absolute;top:%lld;left:%d\"><nobr><span class=\"ft%d\">",
                    static_cast<long long>(int64_t{glyph->y} - glyph->size + top + 2), glyph->x, k);
    }
    writeGlyph(out, *glyph, last);
    size_t current = i;
    while (current + 1 < glyphs.size() && joins(*glyphs[current], *glyphs[current + 1])) {
      ++current;
      writeGlyph(out, *glyphs[current], last);
    }
    out += kRunEnd;
    i = current + 1;
  }

  // The text is drawn over the image and would take the clicks meant for its map: each link
  // area is laid over the text once more, as an empty anchor of the area's size.
  for (const auto& [area, address] : linkAddresses) {
    const auto [left, right] = std::minmax(area->xMin, area->xMax);
    const auto [upper, lower] = std::minmax(area->yMin, area->yMax);
    out += format(
        "<a href=\"%s\" style=\"position:absolute;top:%lld;left:%d;width:%lldpx;height:%lldpx\">"
        "</a>\n",
        address.c_str(), static_cast<long long>(upper + top), left,
        static_cast<long long>(int64_t{right} - left),
        static_cast<long long>(int64_t{lower} - upper));
  }

  if (!state.singleDocument) {
    out += kZoomScriptStart;
    out += std::to_string(static_cast<long long>(record.pageNumber) - firstPage + 1);
    out += kZoomScriptEnd;
  }
  out += "</body>\n</html>";

  const std::filesystem::path target = PageOutputFile(options, pageFile);
  return WriteSiteFile(target, out,
                       state.singleDocument ? SiteWrite::AppendText : SiteWrite::ReplaceText);
}

FileStatus WritePageHtml(PageWriterState& state, const ConvertOptions& options,
                         const PDFPageRecord& record, const PDFLinkAreaList* links,
                         const std::filesystem::path& pageFile,
                         const std::filesystem::path& imagePath, int firstPage) {
  if (pageFile.empty()) {
    return FileStatus::failed(pageFile, "no page file given");
  }
  if (record.pageNumber == firstPage) {
    state.styleClasses.clear();
    state.singleDocumentTop = 0;
  }
  FileStatus status = WritePageFile(state, options, record, links, pageFile, imagePath, firstPage);
  if (IsSingleDocumentSite(options)) {
    state.singleDocument = true;
    state.singleDocumentTop = saturatingAdd(state.singleDocumentTop, int64_t{record.height} + 10);
  } else {
    state.singleDocument = false;
  }
  return status;
}

}  // namespace qv
