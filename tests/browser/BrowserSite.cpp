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
#include <stdexcept>
#include <string>
#include <vector>

#include "extract/PageImage.h"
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

qv::PDFOutlineItem bookmark(const char* title, int page,
                            std::vector<qv::PDFOutlineItem> children = {}) {
  qv::PDFOutlineItem item;
  item.title = title;
  item.destination = qv::PDFPageTarget{page, std::nullopt};
  item.children = std::move(children);
  return item;
}

// A write that fails ends the program with the file and the reason.
void must(const qv::FileStatus& status) {
  if (!status.ok()) {
    throw std::runtime_error(status.path.string() + ": " + status.reason);
  }
}

}  // namespace

qv::PDFOutline bookmarks() {
  return {bookmark("Start", 1, {bookmark("Inside", 2), bookmark("Two\nlines", 3)}),
          bookmark("End", 3,
                   {bookmark("<img src=x onerror=alert('bookmark')>", 1),
                    bookmark("a <>,2 \"quoted\" \\", 2)})};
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
  must(qv::WriteFramesetPage(options, site, "sample", firstPage, lastPage));
  must(qv::WritePageIndexPage(options, site, "sample", firstPage, lastPage));
  must(qv::WriteNavigationPage(options, site, "sample", firstPage, lastPage));
  must(qv::WriteBookmarkPage(options, bookmarks(), site, "sample", firstPage, lastPage));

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
        {20, 120, 105, 125, qv::PDFPageTarget{3, std::nullopt}},
        {20, 120, 145, 165, qv::PDFUriTarget{"https://example.com/a?b=1&c=2"}},
        {200, 0, 260, 40, qv::PDFUriTarget{"java\x7Fscript:alert('link')"}},
        {260, 0, 320, 40, qv::PDFFileTarget{" JaVaScRiPt:alert('raw')", false, std::nullopt}},
        {320, 0, 380, 40, qv::PDFUriTarget{"data:text/html,<script>alert('data')</script>"}}};
    char name[32];
    std::snprintf(name, sizeof name, "pg_%04d.htm", page - firstPage + 1);
    // Paint, then format, as the conversion job does.
    qv::PageImageOptions imageOptions;
    imageOptions.background = options.htmlBackground;
    const std::filesystem::path image = qv::MakePageImage(record, site / name, imageOptions);
    if (image.empty()) {
      throw std::runtime_error("cannot write the page image of " + std::string(name));
    }
    must(qv::WritePageHtml(state, options, record, &links, site / name, image, firstPage));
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
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cannot write the sites: %s\n", e.what());
    return 1;
  }
  return 0;
}
