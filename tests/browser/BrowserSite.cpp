// Writes two small converted sites from hand-made page records into the folder given as the
// first argument (its "site", "bookmarks" and "single" folders), with the navigation images copied
// from the folder given as the second: three pages with text in two styles and in Greek and
// Cyrillic letters, a painted page image, a GoTo link and a URI link, and a bookmark tree.
// "site" is the frame site, "bookmarks" the same with the bookmark tree in the left frame,
// "single" the same pages in one document. Every text a document
// can bring in carries hostile values that would show a dialog if they ever ran as script.
// The browser test (site.test.mjs) then drives the sites in real browsers.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "extract/OutlineFileFormat.h"
#include "html/BookmarkPage.h"
#include "html/FramesetPage.h"
#include "html/NavigationPage.h"
#include "html/PageIndexPage.h"
#include "html/PageWriter.h"

namespace {

qv::PDFTextItem glyph(int x, int y, char16_t c, int size, const char* font, uint32_t color,
                      int bold) {
  qv::PDFTextItem item;
  item.x = x;
  item.y = y;
  item.text = std::u16string(1, c);
  item.count = 1;
  item.advance = size / 2;
  item.size = size;
  item.fontName = font;
  item.color = color;
  item.bold = bold;
  return item;
}

void addText(qv::PDFPageRecord& record, int x, int y, const std::u16string& text, int size,
             const char* font, uint32_t color, int bold) {
  for (char16_t c : text) {
    if (c != u' ') {
      record.items.push_back(qv::PDFPageItem::text(glyph(x, y, c, size, font, color, bold)));
    }
    x += size / 2;
  }
}

}  // namespace

// The bookmark titles go through the outline file's encoding, as the engine's export writes
// them.
std::vector<qv::OutlineEntry> bookmarks() {
  struct Item {
    int depth;
    const char* title;
    int page;
  };
  const Item items[] = {
      {0, "Start", 1},
      {1, "Inside", 2},
      {1, "Two\nlines", 3},
      {0, "End", 3},
      {1, "<img src=x onerror=alert('bookmark')>", 1},
      {1, "a <>,2 \"quoted\" \\", 2},
  };
  std::string file;
  for (const Item& item : items) {
    qv::OutlineDestination destination{};
    destination[0] = item.page;
    file += qv::EncodeOutlineLine(item.depth, item.title, destination);
  }
  return qv::ParseOutlineEntries(file);
}

void writeSite(const std::filesystem::path& site, const std::filesystem::path& images,
               qv::ConvertOptions options) {
  std::filesystem::create_directories(site / "images");
  std::filesystem::copy(
      images, site / "images",
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  options.ignoreImages = 1;
  options.keywords = "key\"><script>alert('keywords')</script>\xED\xA0\x80\xFF";
  const int firstPage = 1;
  const int lastPage = 3;
  qv::WriteFramesetPage(options, site, "sample", firstPage, lastPage);
  qv::WritePageIndexPage(options, site, "sample", firstPage, lastPage);
  qv::WriteNavigationPage(options, site, "sample", firstPage, lastPage);
  qv::WriteBookmarkEntries(options, bookmarks(), site, "sample", firstPage);

  qv::PageWriterState state;
  for (int page = firstPage; page <= lastPage; ++page) {
    qv::PDFPageRecord record;
    record.width = 400;
    record.height = 300;
    record.pageNumber = page;
    qv::PDFPolygonItem band;
    band.points = {{0, 250}, {400, 250}, {400, 300}, {0, 300}};
    band.color = 0x00F0C080;
    record.items.push_back(qv::PDFPageItem::polygon(band));
    addText(record, 20, 40, u"Heading " + std::u16string(1, u'0' + page), 24, "Times New Roman",
            0x00000080, 0x40000);
    addText(record, 20, 80, u"Body text of page " + std::u16string(1, u'0' + page), 12, "Arial",
            0x00000000, 0);
    addText(record, 20, 120, u"Go to page 3", 12, "Arial", 0x00FF0000, 0);
    addText(record, 20, 160, u"Example site", 12, "Arial", 0x00FF0000, 0);
    addText(record, 20, 200,
            u"Gr\u00fc\u00dfe \u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 "
            u"\u041f\u0440\u0438\u0432\u0435\u0442",
            14, "DejaVu Sans", 0x00006000, 0);
    addText(record, 20, 230, u"<img src=x onerror=alert('text')>", 10,
            "Arial(;}</style><script>alert('font')</script>", 0x00404040, 0);
    const qv::PDFLinkAreaList links = {
        {20, 120, 105, 125, "actionGoTo:3"},
        {20, 120, 145, 165, "actionURI:https://example.com/a?b=1&c=2"},
        {200, 0, 260, 40, "actionURI:java\x7Fscript:alert('link')"},
        {260, 0, 320, 40, " JaVaScRiPt:alert('raw')"},
        {320, 0, 380, 40, "actionURI:data:text/html,<script>alert('data')</script>"}};
    char name[32];
    std::snprintf(name, sizeof name, "pg_%04d.htm", page - firstPage + 1);
    qv::WritePageHtml(state, options, record, &links, site / name, firstPage);
  }
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT-FOLDER IMAGES-FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::remove_all(folder / "site", error);
  std::filesystem::remove_all(folder / "single", error);
  std::filesystem::remove_all(folder / "bookmarks", error);
  try {
    writeSite(folder / "site", argv[2], qv::ConvertOptions{});
    qv::ConvertOptions single;
    single.frameStructure = 2;
    single.outputMode = 0;
    writeSite(folder / "single", argv[2], single);
    qv::ConvertOptions bookmarks;
    bookmarks.frameStructure = 1;
    writeSite(folder / "bookmarks", argv[2], bookmarks);
  } catch (const std::filesystem::filesystem_error& e) {
    std::fprintf(stderr, "cannot write the sites: %s\n", e.what());
    return 1;
  }
  return 0;
}
