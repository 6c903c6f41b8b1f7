/*
 * Drives the page writer with hand-built page records and checks the HTML it writes: whole pages
 * against golden fixtures, and text runs cut out of a page between its scroll and zoom scripts.
 * glyph and recordOf build records on a 612 by 792 page, runsOf extracts the runs and run builds
 * the expected markup of one run. A fresh PageWriterState per case keeps one case's style classes
 * out of the next. The single-document test instead carries one state across pages and advances
 * singleDocumentTop between calls.
 */
#include "html/PageWriter.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/TestPaths.h"

namespace qv {
namespace {

PDFTextItem glyph(int x, int y, std::u16string text, int advance = 7, int size = 12,
                  std::string font = "Arial", uint32_t color = 0, int bold = 0) {
  PDFTextItem item;
  item.x = x;
  item.y = y;
  // count is taken from the text length before the text is moved out.
  item.count = static_cast<int32_t>(text.size());
  item.text = std::move(text);
  item.advance = advance;
  item.size = size;
  item.fontName = std::move(font);
  item.color = color;
  item.bold = bold;
  return item;
}

PDFPageRecord recordOf(std::vector<PDFTextItem> glyphs, int pageNumber = 1) {
  PDFPageRecord record;
  record.width = 612;
  record.height = 792;
  record.pageNumber = pageNumber;
  for (auto& g : glyphs) {
    record.items.push_back(PDFPageItem::text(std::move(g)));
  }
  return record;
}

// The text runs of a written page: everything between the scroll script and the zoom script.
std::string runsOf(const std::string& page) {
  const std::string marker = "</script>\r\n<div";
  size_t begin = page.find(marker);
  if (begin == std::string::npos) {
    return {};
  }
  // Backs up four characters so the result starts at "<div" rather than after it. Without a later
  // "<script", end is npos and the rest of the page is returned.
  begin += marker.size() - 4;
  size_t end = page.find("<script", begin);
  return page.substr(begin, end - begin);
}

// Builds the exact markup of one absolutely placed run with style class ft followed by k, ending
// in CRLF.
std::string run(int top, int left, int k, const std::string& text) {
  return "<div style=\"position:absolute;top:" + std::to_string(top) +
         ";left:" + std::to_string(left) + "\"><nobr><span class=\"ft" + std::to_string(k) + "\">" +
         text + "</span></nobr></div>\r\n";
}

TEST(PageWriterTest, EmptyPageMatchesGolden) {
  test::ScratchDir dir("qv-html-page");
  PageWriterState state;
  ConvertOptions options;
  options.ignoreImages = 0;
  PDFPageRecord record = recordOf({});
  record.items.push_back(PDFPageItem::line({}));
  ASSERT_TRUE(WritePageHtml(state, options, record, nullptr, dir / "pg_0001.htm", {}, 1).ok());
  EXPECT_EQ(test::readFile(dir / "pg_0001.htm"),
            test::readFile(test::fixturesDir() / "html" / "page_empty.htm"));
  EXPECT_EQ(record.items.size(), 1u);  // the writer only reads the record
  // An empty output path makes the write fail.
  EXPECT_FALSE(WritePageHtml(state, options, record, nullptr, {}, {}, 1).ok());
}

TEST(PageWriterTest, PageWithLinksMatchesGolden) {
  test::ScratchDir dir("qv-html-links");
  PageWriterState state;
  ConvertOptions options;
  options.keywords = "a \"b\"";
  PDFPageRecord record =
      recordOf({glyph(100, 200, u"H", 8), glyph(108, 200, u"i", 3), glyph(120, 200, u"<", 7),
                glyph(300, 400, u"B", 12, 20, "Times New Roman", 0xFF, 0x40000)});
  PDFTextItem rotated = glyph(50, 50, u"R");
  rotated.orientation = 900;
  // The image goes between the first two glyphs, and the rotated glyph and a clip removal follow.
  // The golden therefore covers mixed items, seven in all.
  record.items.insert(record.items.begin() + 1, PDFPageItem::image({}));
  record.items.push_back(PDFPageItem::text(rotated));
  record.items.push_back(PDFPageItem::removeClip());
  // A viewer command (NextPage) makes no link in a page.
  const PDFLinkAreaList links = {
      {10, 110, 20, 40, PDFPageTarget{7, std::nullopt}},
      {10, 200, 50, 70, PDFUriTarget{"http://example.com/?a=1&b=2"}},
      {10, 200, 80, 90, PDFUriTarget{"javascript:alert(1)"}},
      {10, 200, 80, 90, PDFUriTarget{"java\x7Fscript:alert(1)"}},
      {10, 200, 80, 90, PDFNamedActionTarget{"NextPage"}},
      {10, 200, 80, 90, PDFFileTarget{"\tJaVa\x01script:alert(1)", false, std::nullopt}},
      {10, 200, 80, 90, PDFFileTarget{"other.pdf", true, 2}}};
  // The golden fixes how each link target is written or left out, including the refused script
  // schemes hidden by case and control characters.
  ASSERT_TRUE(
      WritePageFile(state, options, record, &links, dir / "pg_0001.htm", dir / "pg_0001.png", 5)
          .ok());
  EXPECT_EQ(test::readFile(dir / "pg_0001.htm"),
            test::readFile(test::fixturesDir() / "html" / "page_links.htm"));
  EXPECT_EQ(record.items.size(), 7u);  // the writer only reads the record
}

TEST(PageWriterTest, JoinsGlyphsIntoRuns) {
  struct Case {
    const char* name;
    std::vector<PDFTextItem> glyphs;
    std::string runs;
  };
  // The expected tops are y minus 10 for size 12, minus 8 for size 10 and minus 9 for size 11. In
  // the size-10 gap case, A ends at 100 + 7 = 107 and B starts at 109; the gap of 2 exceeds 0.15 ×
  // 10 = 1.5, so a space is put in. At 108 the gap is 1 and no space is added. A split run carries
  // its space at the start (" b"). A new size or colour makes a new class, ft1; bold does not.
  const std::vector<Case> cases = {
      {"50 pixels apart join",
       {glyph(100, 100, u"a"), glyph(150, 100, u"b")},
       run(90, 100, 0, "a b")},
      {"51 pixels apart split",
       {glyph(100, 100, u"a"), glyph(151, 100, u"b")},
       run(90, 100, 0, "a") + run(90, 151, 0, " b")},
      {"gap over 0.15 size gives a space",
       {glyph(100, 100, u"A", 7, 10), glyph(109, 100, u"B", 7, 10)},
       run(92, 100, 0, "A B")},
      {"gap of 1.5 or less gives none",
       {glyph(100, 100, u"A", 7, 10), glyph(108, 100, u"B", 7, 10)},
       run(92, 100, 0, "AB")},
      {"duplicate glyph written once",
       {glyph(100, 100, u"A", 7), glyph(100, 100, u"A", 7), glyph(107, 100, u"B", 7)},
       run(90, 100, 0, "A") + run(90, 100, 0, "B")},
      {"bold then regular share the bold run",
       {glyph(100, 100, u"A", 7, 12, "Arial", 0, 0x40000), glyph(107, 100, u"B", 7)},
       run(90, 100, 0, "AB")},
      {"leftwards glyph starts a run",
       {glyph(100, 100, u"a"), glyph(90, 100, u"b")},
       run(90, 100, 0, "a") + run(90, 90, 0, "b")},
      {"other size splits",
       {glyph(100, 100, u"a"), glyph(107, 100, u"b", 7, 11)},
       run(90, 100, 0, "a") + run(91, 107, 1, "b")},
      {"other colour splits",
       {glyph(100, 100, u"a"), glyph(107, 100, u"b", 7, 12, "Arial", 5)},
       run(90, 100, 0, "a") + run(90, 107, 1, "b")},
      {"next line splits",
       {glyph(100, 100, u"a"), glyph(107, 112, u"b")},
       run(90, 100, 0, "a") + run(102, 107, 0, "b")},
      {"entities",
       {glyph(100, 100, u"<"), glyph(107, 100, u"&"), glyph(114, 100, u">"),
        glyph(121, 100, u"\"")},
       run(90, 100, 0, "&lt;&amp;&gt;&quot;")},
      {"utf-8 text",
       {glyph(100, 100, u"\u00e9"), glyph(107, 100, u"\u4e2d")},
       run(90, 100, 0, "\xC3\xA9\xE4\xB8\xAD")},
  };
  test::ScratchDir dir("qv-html-runs");
  ConvertOptions options;
  options.ignoreImages = 0;
  // A new state per case restarts the class numbering at ft0.
  for (const Case& c : cases) {
    PageWriterState state;
    PDFPageRecord record = recordOf(c.glyphs);
    ASSERT_TRUE(WritePageHtml(state, options, record, nullptr, dir / "pg_0001.htm", {}, 1).ok());
    EXPECT_EQ(runsOf(test::readFile(dir / "pg_0001.htm")), c.runs) << c.name;
  }
}

// A glyph that knows its font's ascent starts its box at the top of the glyph box, and its
// class sets the line height that brings the browser's baseline back onto the glyph's (a
// deeper one for the monospaced stand-in of Courier).
TEST(PageWriterTest, RunWithAscentStartsAtTheGlyphBoxTop) {
  struct Case {
    const char* font;
    const char* lineHeight;
  };
  const Case cases[] = {{"Arial", "line-height:13.8px;"}, {"Courier", "line-height:15.5px;"}};
  test::ScratchDir dir("qv-html-ascent");
  ConvertOptions options;
  options.ignoreImages = 0;
  for (const Case& c : cases) {
    PDFTextItem a = glyph(100, 100, u"a", 7, 12, c.font);
    a.ascent = 11;
    PDFTextItem b = glyph(107, 100, u"b", 7, 12, c.font);
    b.ascent = 11;
    PageWriterState state;
    PDFPageRecord record = recordOf({a, b});
    ASSERT_TRUE(WritePageHtml(state, options, record, nullptr, dir / "pg_0001.htm", {}, 1).ok());
    const std::string page = test::readFile(dir / "pg_0001.htm");
    // With ascent 11 at y 100 the top is 89, the glyph box top. The div also carries the class,
    // which holds the line height checked below.
    EXPECT_EQ(runsOf(page),
              "<div class=\"ft0\" style=\"position:absolute;top:89;left:100\"><nobr><span "
              "class=\"ft0\">ab</span></nobr></div>\r\n")
        << c.font;
    EXPECT_NE(page.find(std::string("color:#000000;") + c.lineHeight + "}"), std::string::npos)
        << c.font;
  }
}

TEST(PageWriterTest, SingleDocumentAppendsPagesBelowEachOther) {
  test::ScratchDir dir("qv-html-single");
  // index.htm is created empty first, yet the result must still be a whole document from <html> to
  // </html>.
  test::writeFile(dir / "index.htm", "");
  PageWriterState state;
  ConvertOptions options;
  // frameStructure 2 selects single-document mode. Pages go into index.htm and no pg_0001.htm is
  // made.
  options.frameStructure = 2;
  options.outputMode = 0;
  const PDFLinkAreaList links = {{1, 2, 3, 4, PDFPageTarget{2, std::nullopt}}};
  for (int page = 1; page <= 2; ++page) {
    PDFPageRecord record =
        recordOf({glyph(10, 30, page == 1 ? u"x" : u"y", 7, 12, "Arial", page == 1 ? 0 : 5)}, page);
    record.height = 100;
    ASSERT_TRUE(
        WritePageFile(state, options, record, &links, dir / "pg_0001.htm", dir / "pg_0001.png", 1)
            .ok());
    // The caller moves the next page down by its height plus 10. Page 2 therefore starts at 110,
    // its glyph at y 30 lands at 20 + 110 = 130, and its image sits at top 110.
    state.singleDocumentTop += record.height + 10;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "pg_0001.htm"));
  const std::string text = test::readFile(dir / "index.htm");
  EXPECT_NE(text.find(run(20, 10, 0, "x")), std::string::npos);
  EXPECT_NE(text.find(run(130, 10, 1, "y")), std::string::npos);
  // The classes carry over: the second page lists the first page's class again.
  EXPECT_NE(text.find(".ft0{", text.find(".ft0{") + 1), std::string::npos);
  EXPECT_NE(text.find("top:110;left:0\"><img width=\"612\" height=\"100\""), std::string::npos);
  // The output has no image map named FPMap0 and no zoom script, although a link was given.
  EXPECT_EQ(text.find("FPMap0"), std::string::npos);
  EXPECT_EQ(text.find("currentZoom"), std::string::npos);
  EXPECT_EQ(text.find("<html>"), 0u);
  EXPECT_EQ(text.rfind("</html>"), text.size() - 7);
}

TEST(PageWriterTest, FirstPageOfRangeResetsDocumentState) {
  test::ScratchDir dir("qv-html-reset");
  PageWriterState state;
  // A stale class and a large offset, both of which this page must clear.
  state.styleClasses.push_back({});
  state.singleDocumentTop = 5000;
  ConvertOptions options;
  options.ignoreImages = 0;
  options.frameStructure = 2;
  PDFPageRecord record = recordOf({glyph(10, 30, u"x")}, 3);
  record.height = std::numeric_limits<int32_t>::max();
  // The last argument 3 equals the record's page number. Afterwards only the single class for this
  // page's glyph remains.
  ASSERT_TRUE(WritePageHtml(state, options, record, nullptr, dir / "pg_0001.htm", {}, 3).ok());
  EXPECT_EQ(state.styleClasses.size(), 1u);
  EXPECT_TRUE(state.singleDocument);
  // The offset saturates instead of overflowing.
  EXPECT_EQ(state.singleDocumentTop, std::numeric_limits<int32_t>::max());
}

// The file that could not be written comes back with the system's reason: the page file, or
// index.htm in single-document mode.
TEST(PageWriterTest, ReportsAFileThatCannotBeCreated) {
  test::ScratchDir dir("qv-html-fail");
  // "plain" is a regular file, so any path beneath it fails with "Not a directory".
  test::writeFile(dir / "plain", "");
  const auto file = dir / "plain" / "pg_0001.htm";
  for (const int frameStructure : {0, 2}) {
    PageWriterState state;
    ConvertOptions options;
    options.ignoreImages = 0;
    options.frameStructure = frameStructure;
    const FileStatus status = WritePageHtml(state, options, recordOf({}), nullptr, file, {}, 1);
    EXPECT_FALSE(status.ok());
    // In single-document mode the reported file is index.htm beside the page path, not the page
    // file.
    EXPECT_EQ(status.path, frameStructure == 2 ? dir / "plain" / "index.htm" : file);
    EXPECT_EQ(status.reason, "Not a directory");
  }
}

}  // namespace
}  // namespace qv
