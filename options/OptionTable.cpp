/*
 * Builds the one static table of option rows and looks options up in it by settings key. Small row
 * makers build on one another: `group` fills the tree fields, `option` adds the kind, settings
 * location and meaning, and `choice`, `number`, `color` and `text` add the value field, range and
 * edit condition. `makeRows` lists every row in its fixed order, and `OptionRows` builds that list
 * once and hands out a span over it. `FindOption` scans the same rows with an ASCII
 * case-insensitive key compare.
 */
#include "options/OptionTable.h"

#include <cstdint>
#include <iterator>
#include <utility>

namespace qv {

namespace {

using O = ConvertOptions;
using Accessor = bool (O::*)() const;

// Settings-file section names that every option row points at; group rows keep a null section.
constexpr const char* kGeneral = "Output General";
constexpr const char* kHtml = "Output Html";
constexpr const char* kImages = "Output Images";

// Colours are 0x00BBGGRR.
constexpr int32_t kColorMax = 0x00FFFFFF;

// A heading row: its kind stays the default `Group` and its section and key stay null, so
// `FindOption` never matches it; the other makers start from it for depth, caption and help.
OptionRow group(int depth, const char* caption, const char* help) {
  OptionRow row;
  row.treeDepth = depth;
  row.caption = caption;
  row.help = help;
  return row;
}

// Adds what every option shares to a heading-style row; the value field, range and edit condition
// are left to the caller, so a row made only here has neither a number nor a text field.
OptionRow option(OptionKind kind, const char* section, const char* key, int depth,
                 const char* caption, const char* help, const char* meaning) {
  OptionRow row = group(depth, caption, help);
  row.kind = kind;
  row.section = section;
  row.key = key;
  row.meaning = meaning;
  return row;
}

// A Choice (or, through `kind`, a Picture) stores the position of the chosen entry, so `minimum`
// stays 0 and `maximum` is the last position: {"Yes", "No"} gives 0..1, and the eleven zoom
// entries give 0..10. An empty list would give a maximum of -1.
OptionRow choice(const char* section, const char* key, int32_t O::*field, int depth,
                 const char* caption, const char* help, std::vector<std::string> choices,
                 const char* meaning, Accessor editableWhen = nullptr,
                 OptionKind kind = OptionKind::Choice) {
  OptionRow row = option(kind, section, key, depth, caption, help, meaning);
  row.number = field;
  // The size is read before the move below, because a moved-from vector's size is unspecified.
  row.maximum = static_cast<int32_t>(choices.size()) - 1;
  row.choices = std::move(choices);
  row.editableWhen = editableWhen;
  return row;
}

// The range is inclusive and serves both `--set` and the tree's spin edit; a null `editableWhen`
// leaves the row always editable.
OptionRow number(const char* section, const char* key, int32_t O::*field, int32_t minimum,
                 int32_t maximum, int depth, const char* caption, const char* help,
                 const char* meaning, Accessor editableWhen = nullptr) {
  OptionRow row = option(OptionKind::Number, section, key, depth, caption, help, meaning);
  row.number = field;
  row.minimum = minimum;
  row.maximum = maximum;
  row.editableWhen = editableWhen;
  return row;
}

// Colours take 0..`kColorMax` with `minimum` left at 0, and these rows are never made read-only.
OptionRow color(const char* section, const char* key, int32_t O::*field, int depth,
                const char* caption, const char* help, const char* meaning) {
  OptionRow row = option(OptionKind::Color, section, key, depth, caption, help, meaning);
  row.number = field;
  row.maximum = kColorMax;
  return row;
}

// A Text row sets the string field and leaves `number`, `minimum` and `maximum` at their zero
// defaults. `readOnlyText` is shown in place of the value only while `editableWhen` answers false.
OptionRow text(const char* section, const char* key, std::string O::*field, int depth,
               const char* caption, const char* help, const char* meaning,
               Accessor editableWhen = nullptr, const char* readOnlyText = nullptr) {
  OptionRow row = option(OptionKind::Text, section, key, depth, caption, help, meaning);
  row.text = field;
  row.editableWhen = editableWhen;
  row.readOnlyText = readOnlyText;
  return row;
}

// Row order is the order the settings file reads and writes its keys. A row's tree depth attaches
// it under the nearest shallower row above it, so moving or inserting a row can change which
// heading an option sits under.
std::vector<OptionRow> makeRows() {
  // Copies the entries of `kBookmarkFontLists` into strings, because `choice` takes its list by
  // value; the vector is moved into the Bookmark Font row.
  std::vector<std::string> bookmarkFonts(std::begin(kBookmarkFontLists),
                                         std::end(kBookmarkFontLists));
  return {
      group(0, "Output General Options", "General output options."),
      choice(kGeneral, "Page Range", &O::pageRange, 1, "Page Range", "Output page range.",
             {"All Pages", "Selected Pages"},
             "0 all pages, 1 the pages from Start Page to End Page"),
      number(kGeneral, "Start Page", &O::startPage, 1, 1000, 2, "Begin Page", "Begin page.",
             "first page converted when Page Range=1", &O::pageRangeOn),
      number(kGeneral, "End Page", &O::endPage, 1, 1000, 2, "End Page", "End page.",
             "last page converted when Page Range=1 (a larger number than the document has "
             "means its last page)",
             &O::pageRangeOn),
      choice(kGeneral, "Page Zoom", &O::pageZoom, 1, "Page Zoom", "Page zoom.",
             {"1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "1.7", "1.8", "1.9", "2.0"},
             "0 to 10 for zoom 1.0 to 2.0 in steps of 0.1 (kept for the window; the pages do "
             "not use it)"),
      choice(kGeneral, "Open Result", &O::openResult, 1, "Open Results",
             "Open the result html file or directory when finished converting.", {"Yes", "No"},
             "0 open the result when the window's batch ends, 1 do not (quorvane-cli opens it "
             "only with --open)"),
      choice(kGeneral, "Hyperlinks", &O::hyperlinks, 1, "Hyperlinks",
             "Exchange .pdf links by .html.", {"Enable", "Unable"},
             "0 the PDF's links become HTML links (\"Enable\"), 1 no links (\"Unable\")"),
      choice(kGeneral, "Legacy Code Page", &O::legacyCodePage, kNotInTree, nullptr, nullptr,
             {"Windows-1252", "GBK", "Shift-JIS", "Big5", "UHC"},
             "code page of the two-byte text that older writers put in fonts without a font "
             "file: 0 Windows-1252 (none), 1 GBK (Simplified Chinese), 2 Shift-JIS (Japanese), "
             "3 Big5 (Traditional Chinese), 4 UHC (Korean)"),

      group(0, "Output Html Options", "Html output options."),
      choice(kHtml, "Output Title", &O::outputTitle, 1, "Output Html Title", "Output html title.",
             {"Default Title", "Custom Title"},
             "0 the PDF file's name is the site's title, 1 Custom Title"),
      text(kHtml, "Custom Title", &O::customTitle, 2, "Custom Title",
           "Please input your custom output html title.", "the site's title when Output Title=1",
           &O::customTitleOn, "PDF Document Title"),
      text(kHtml, "Keywords", &O::keywords, 1, "Output Html KeyWords",
           "Output html keyWords in Meta tag.", "keywords meta tag of the pages; empty for none"),
      color(kHtml, "Html Background", &O::htmlBackground, 1, "Background",
            "Output html file background.",
            "colour of the pages' background, as blue*65536 + green*256 + red"),
      group(1, "Links Style", "Links style."),
      color(kHtml, "Links", &O::linksColor, 2, "Links Color", "Links color.",
            "colour of links, as blue*65536 + green*256 + red"),
      color(kHtml, "Visited Links", &O::visitedLinksColor, 2, "Visited Links Color",
            "Visited links color.", "colour of visited links, as blue*65536 + green*256 + red"),
      color(kHtml, "Active Links", &O::activeLinksColor, 2, "Active Links Color",
            "Active links color.",
            "colour of active and hovered links, as blue*65536 + green*256 + red"),
      // The second caption has two blanks before "and", as the product always showed it.
      choice(kHtml, "Frame Structure", &O::frameStructure, 1, "Html Frame Structures",
             "Html document frame structures. Click to select a frame structure.",
             {"Page Index, Page Contents and Navigation",
              "Bookmarks, Page Contents  and Navigation", "Page Contents only - No frames"},
             "0 page list, page and navigation frames; 1 bookmarks, page and navigation frames; "
             "2 pages only, no frames",
             nullptr, OptionKind::Picture),
      choice(kHtml, "Output Mode", &O::outputMode, 2, "Html Output Mode", "Html output mode.",
             {"Single Html Document", "Html Documents by Pages"},
             "with Frame Structure=2: 0 all pages in one index.htm, 1 one file per page",
             &O::pagesOnly),
      group(1, "BookMarks", "BookMarks style."),
      color(kHtml, "Bookmarks Background", &O::bookmarksBackground, 2, "Background",
            "BookMarks background.",
            "colour of the page list's background, as blue*65536 + green*256 + red"),
      choice(kHtml, "Bookmark Font", &O::bookmarkFont, 2, "Font", "BookMarks font.",
             std::move(bookmarkFonts),
             "font of the bookmark page: 0 Helvetica, 1 Times New Roman, 2 Courier New, 3 "
             "Verdana, 4 Geneva"),
      number(kHtml, "Bookmark Expand", &O::bookmarkExpand, INT32_MIN, INT32_MAX, kNotInTree,
             nullptr, nullptr, "kept in the file; nothing uses it"),
      group(1, "Navigation", "Navigation style."),
      choice(kHtml, "Navigation Align", &O::navigationAlign, 2, "Align", "Align.",
             {"Left", "Right", "Center"}, "navigation bar: 0 left, 1 right, 2 centre"),
      color(kHtml, "Navigation Background", &O::navigationBackground, 2, "Background",
            "Navigation background.",
            "colour of the navigation bar's background, as blue*65536 + green*256 + red"),

      group(0, "Output Images Options", "Images output options."),
      // No blank in this key, unlike all the others; stored files rely on the spelling.
      choice(kImages, "IgnoreImages", &O::ignoreImages, 1, "Ignore Images",
             "Ignore images in pdf file.", {"True", "False"},
             "0 no page images (\"True\"), 1 every page gets its page image (\"False\")"),
      choice(kImages, "Images Format", &O::imagesFormat, 1, "Images Format",
             "Images format in html files.", {"png", "jpg", "bmp", "gif"},
             "page images as 0 PNG, 1 JPEG, 2 BMP, 3 GIF"),
      number(kImages, "Jpeg Quality", &O::jpegQuality, 1, 100, 2, "Jpeg Quality (%)",
             "Jpeg quality in percent.", "JPEG quality in percent", &O::jpegPageImages),
      choice(kImages, "Jpeg Gray Scale", &O::jpegGrayScale, 2, "Jpeg Gray Scale",
             "Generate gray scale jpg images.", {"True", "False"},
             "0 grey JPEG images (\"True\"), 1 colour (\"False\")", &O::jpegPageImages),
  };
}

// Keys of different lengths differ at once. Only ASCII A–Z is folded, so any other byte must match
// exactly. For example, "page range" equals "Page Range", but "Ignore Images" does not equal
// "IgnoreImages", since the lengths differ.
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  // The fold uses plain arithmetic rather than `tolower`, so it does not depend on the locale, and
  // bytes above 127 pass through unchanged even where `char` is signed.
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The function-local static is built on the first call, and C++ runs that initialisation once even
// with concurrent callers. The vector is never changed afterwards, so the returned span and the
// pointers `FindOption` gives stay valid until the program ends.
std::span<const OptionRow> OptionRows() {
  static const std::vector<OptionRow> rows = makeRows();
  return rows;
}

// A linear scan in table order that returns the first matching row, as a pointer into the static
// table.
const OptionRow* FindOption(std::string_view key) {
  for (const OptionRow& row : OptionRows()) {
    // Group rows have a null key, and making a `string_view` from a null pointer is undefined, so
    // the check must come first.
    if (row.key != nullptr && equalsNoCase(row.key, key)) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace qv
