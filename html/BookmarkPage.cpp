/*
 * Flattens the document outline into depth-tagged entries and writes them as calls to the bookmark
 * tree script. addEntries walks the tree depth first, recursing into each item's children right
 * after it. It fills one shared vector, whose last element also supplies the previous depth for
 * clamping. WriteBookmarkEntries turns each entry into a folder line or a leaf line, relying on
 * depth rising by at most one between entries. WriteBookmarkPage chains the two.
 */
#include "html/BookmarkPage.h"

#include <algorithm>

#include "html/BookmarkTreeScript.h"
#include "html/HtmlText.h"
#include "html/SiteFile.h"

namespace qv {

namespace {

// At most this many entries are written: far above any real outline, it bounds the page.
constexpr size_t kMaxOutlineEntries = 100000;
// Deeper entries are drawn at this depth, so the tree's recursive drawing stays shallow.
constexpr int kMaxOutlineDepth = 64;

// Indexed by options.bookmarkFont, which WriteBookmarkEntries limits to 0..4 so the index stays
// within these five lists.
constexpr const char* kFontLists[] = {
    "Helvetica, Arial, sans-serif",         "Times New Roman, Times, serif",
    "Courier New, Courier, mono",           "Verdana, Arial, Helvetica, sans-serif",
    "Geneva, Arial, Helvetica, sans-serif",
};

// A title as a line of the tree shows it: its line breaks and tabs as blanks, escaped for
// HTML text.
std::string shownTitle(const std::string& title) {
  // The title is repaired to valid UTF-8 before escaping, so the escaped text holds no broken
  // sequences.
  std::string text = ToValidUtf8(title);
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  return EscapeHtmlText(text);
}

void addEntries(const std::vector<PDFOutlineItem>& items, int level,
                std::vector<OutlineEntry>& entries) {
  for (const PDFOutlineItem& item : items) {
    // Once the limit is reached, every remaining call returns here at once, so the walk ends
    // without adding more.
    if (entries.size() >= kMaxOutlineEntries) {
      return;
    }
    // An item with neither a title nor a destination adds no line, but its children are still
    // walked at the next level and clamped against the last entry written.
    if (item.title || item.destination) {
      OutlineEntry entry;
      if (item.title) {
        entry.depth = level;
        entry.title = shownTitle(item.title->empty() ? std::string(" ") : *item.title);
      }
      entry.page = item.destination ? item.destination->page : 1;
      // A tree can only go one level deeper at a time.
      const int limit = entries.empty() ? 0 : entries.back().depth + 1;
      entry.depth = std::min({entry.depth, limit, kMaxOutlineDepth});
      entries.push_back(std::move(entry));
    }
    addEntries(item.children, level + 1, entries);
  }
}

}  // namespace

std::vector<OutlineEntry> OutlineEntries(const PDFOutline& outline) {
  std::vector<OutlineEntry> entries;
  addEntries(outline, 0, entries);
  return entries;
}

FileStatus WriteBookmarkEntries(const ConvertOptions& options,
                                const std::vector<OutlineEntry>& entries,
                                const std::filesystem::path& outputFolder,
                                const std::string& documentName, int firstPage) {
  const int font =
      options.bookmarkFont >= 0 && options.bookmarkFont <= 4 ? options.bookmarkFont : 0;
  std::string text = "<html>\n<head>";
  text += kCharsetMeta;
  text += "\n" + KeywordMetaText(options) +
          "<style type=\"text/css\">\n"
          "<!--body{ margin-top: 5px; margin-right: 5px; margin-bottom: 5px; margin-left: 5px; "
          "background-color: #" +
          HexColorUpper(options.htmlBackground) +
          "}\n"
          ".toolbar { width: 20px; font: 12px " +
          kFontLists[font] +
          "; color: #000000; margin-top: -1px; margin-right: 0px; margin-bottom: 0px; "
          "margin-left: 0px}\n"
          "img { border: 0}\n";
  text += LinkStyleText(options, false);
  text += "-->\n</style>\n";
  text += kBookmarkTreeScript;
  // The document name gets the same two layers of escaping as each entry title: HTML text first,
  // then a JavaScript string literal (shownTitle, then EscapeJsString).
  text += "<script>\nroot0 = gFld(\"" + EscapeJsString(EscapeHtmlText(ToValidUtf8(documentName))) +
          "\", \"\")\n";
  // With no entries, root0 is replaced by a folder holding the message, and the loop below adds
  // nothing.
  if (entries.empty()) {
    text += "root0 = gFld(\"Your pdf file doesn't contain bookmarks\", \"\")\n";
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const OutlineEntry& entry = entries[i];
    // Page numbers are made relative to the first converted page: with firstPage 3, page 5 becomes
    // 3, while page 2 falls below the range and is written as 0. The subtraction is done in long
    // long so extreme values cannot overflow int.
    const long long relative = static_cast<long long>(entry.page) - firstPage + 1;
    const std::string page = std::to_string(relative > 0 ? relative : 0);
    const std::string title = EscapeJsString(entry.title);
    const std::string depth = std::to_string(entry.depth);
    // An entry followed by a deeper one becomes a folder and is stored as root at depth+1, which
    // the deeper entries then insert into. Because depth grows by at most one, every rootN named
    // here was set by an earlier line, and root0 by the document line.
    if (i + 1 < entries.size() && entries[i + 1].depth > entry.depth) {
      text += "root" + std::to_string(entry.depth + 1) + " = insFld(root" + depth + ", gFld(\"" +
              title + "\", \"" + page + "\"))\n";
    } else {
      text += "insDoc(root" + depth + ", gLnk(2,\"" + title + "\", \"" + page + "\"))\n";
    }
  }
  text +=
      "</script><script>initializeDocument()</script></head>\n\t<body bgcolor=white  "
      "style=\"border-right: 2 solid #CCCCCC\">\n\t</body>\n\t</html>";
  // This is the page the frameset loads in its left frame when frameStructure is 1.
  return WriteSiteFile(outputFolder / "pg_bmark.htm", text);
}

FileStatus WriteBookmarkPage(const ConvertOptions& options, const PDFOutline& outline,
                             const std::filesystem::path& outputFolder,
                             const std::string& documentName, int firstPage, int /*lastPage*/) {
  return WriteBookmarkEntries(options, OutlineEntries(outline), outputFolder, documentName,
                              firstPage);
}

}  // namespace qv
