/*
 * Tests how an outline tree is flattened into bookmark entries and written as the bookmark page
 * pg_bmark.htm. item() builds outline items, and OutlineEntries flattens them into depth, title
 * and page entries. WriteBookmarkEntries and WriteBookmarkPage write those entries as lines of the
 * page's tree script. dataLines cuts the script's data lines out of the written page, so the tests
 * can compare them exactly.
 */
#include "html/BookmarkPage.h"

#include <gtest/gtest.h>

#include "tests/support/TestPaths.h"

namespace qv {
namespace {

PDFOutlineItem item(std::optional<std::string> title, std::optional<int32_t> page,
                    std::vector<PDFOutlineItem> children = {}) {
  PDFOutlineItem entry;
  entry.title = std::move(title);
  // An item without a page gets no destination; the cases expect such an item to lead to page 1.
  if (page) {
    entry.destination = PDFPageTarget{*page, std::nullopt};
  }
  entry.children = std::move(children);
  return entry;
}

const PDFOutline kOutline = {item("Intro", 1, {item("Scope", 2)}), item("Results", 5)};

// Returns the text from the script that opens with root0 up to, but not including, the script that
// calls initializeDocument.
std::string dataLines(const std::string& page) {
  const size_t begin = page.find("<script>\r\nroot0 = ");
  const size_t end = page.find("</script><script>initializeDocument()");
  return page.substr(begin, end - begin);
}

// How the tree is laid out into the entries of the tree script, item after item.
TEST(BookmarkPageTest, LaysTheTreeOutDepthFirst) {
  struct Case {
    const char* name;
    PDFOutlineItem second;              // after a titled top-level item
    std::vector<OutlineEntry> entries;  // from the second on
  };
  // Each case covers one rule: the depth, title escaping and cleaning, or page choice for an item,
  // or whether it is left out.
  const Case cases[] = {
      {"plain", item("Next", 7), {{0, "Next", 7}}},
      {"children follow their parent",
       item("Parent", 2, {item("Child", 3, {item("Grandchild", 4)})}),
       {{0, "Parent", 2}, {1, "Child", 3}, {2, "Grandchild", 4}}},
      {"no destination leads to page 1", item("Nowhere", std::nullopt), {{0, "Nowhere", 1}}},
      {"a page not in the document", item("Broken", 0), {{0, "Broken", 0}}},
      {"an empty title is one blank", item("", 3), {{0, " ", 3}}},
      {"no title string: top level, empty title",
       item(std::nullopt, 6, {item("Child", 8)}),
       {{0, "", 6}, {1, "Child", 8}}},
      {"no title and no destination: left out, its children kept",
       item(std::nullopt, std::nullopt, {item("Child", 8)}),
       {{1, "Child", 8}}},
      {"escaped for HTML text",
       item("a \"q\" <b> & c", 3),
       {{0, "a &quot;q&quot; &lt;b&gt; &amp; c", 3}}},
      {"line breaks and tabs are blanks", item("cr\r\nlf\tx", 3), {{0, "cr  lf x", 3}}},
      {"a stray byte becomes UTF-8", item("bad \xFF byte", 3), {{0, "bad \xC3\xBF byte", 3}}},
      {"a zero byte is dropped", item(std::string("nul\0byte", 8), 3), {{0, "nulbyte", 3}}},
  };
  for (const Case& c : cases) {
    // A titled "Top" item always comes first, so each case's own entries start at index 1 and are
    // compared from there.
    const std::vector<OutlineEntry> entries = OutlineEntries({item("Top", 1), c.second});
    ASSERT_EQ(entries.size(), c.entries.size() + 1) << c.name;
    for (size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(entries[i + 1].depth, c.entries[i].depth) << c.name << " " << i;
      EXPECT_EQ(entries[i + 1].title, c.entries[i].title) << c.name << " " << i;
      EXPECT_EQ(entries[i + 1].page, c.entries[i].page) << c.name << " " << i;
    }
  }
}

// A child of an item that is left out climbs to one level below the entry before it; depth
// stops at 64 however deep the tree goes.
TEST(BookmarkPageTest, DepthGrowsOneLevelAtATimeAndStops) {
  // Both outer levels have neither a title nor a destination, so both are left out; "Deep" is the
  // only entry and climbs to depth 0, since no entry comes before it.
  const std::vector<OutlineEntry> climbed = OutlineEntries(
      {item(std::nullopt, std::nullopt, {item(std::nullopt, std::nullopt, {item("Deep", 2)})})});
  ASSERT_EQ(climbed.size(), 1u);
  EXPECT_EQ(climbed[0].depth, 0);

  PDFOutline deep = {item("0", 1)};
  PDFOutlineItem* last = &deep[0];
  // Builds a chain of 100 items, each the only child of the one before, so item n sits at tree
  // depth n.
  for (int level = 1; level < 100; ++level) {
    last->children.push_back(item(std::to_string(level), 1));
    last = &last->children.back();
  }
  const std::vector<OutlineEntry> entries = OutlineEntries(deep);
  ASSERT_EQ(entries.size(), 100u);
  // Depth follows the tree up to 64 and then stays at 64; entry 99 is also at 64.
  EXPECT_EQ(entries[63].depth, 63);
  EXPECT_EQ(entries[64].depth, 64);
  EXPECT_EQ(entries[99].depth, 64);
}

TEST(BookmarkPageTest, WritesOneDataLinePerEntry) {
  test::ScratchDir dir("qv-html-bmark");
  ConvertOptions options;
  const auto entries = OutlineEntries(kOutline);
  ASSERT_TRUE(WriteBookmarkEntries(options, entries, dir.path(), "re\"port", 1).ok());
  std::string page = test::readFile(dir / "pg_bmark.htm");
  // An item with children becomes a folder named rootN, and each child is inserted into its
  // parent's folder. So Intro is root1 and holds Scope, while Results goes straight into root0.
  // The quote in the title becomes &quot; in root0's line.
  EXPECT_EQ(dataLines(page),
            "<script>\r\nroot0 = gFld(\"re&quot;port\", \"\")\r\n"
            "root1 = insFld(root0, gFld(\"Intro\", \"1\"))\r\n"
            "insDoc(root1, gLnk(2,\"Scope\", \"2\"))\r\n"
            "insDoc(root0, gLnk(2,\"Results\", \"5\"))\r\n");
  // The page ends with CR LF, a tab and the closing html tag.
  EXPECT_EQ(page.substr(page.size() - 10), "\r\n\t</html>");
  EXPECT_NE(page.find("<html>\r\n<head><meta http-equiv"), std::string::npos);
  EXPECT_NE(page.find("A:hover {text-decoration: underline; color:#FF0000}"), std::string::npos);

  // With 3 and 9 the page numbers are written shifted: page 5 is written as 3, and pages 1 and 2,
  // which come before 3, are written as 0.
  ASSERT_TRUE(WriteBookmarkPage(options, kOutline, dir.path(), "report", 3, 9).ok());
  page = test::readFile(dir / "pg_bmark.htm");
  EXPECT_NE(dataLines(page).find("gFld(\"Intro\", \"0\")"), std::string::npos);
  EXPECT_NE(dataLines(page).find("gLnk(2,\"Scope\", \"0\")"), std::string::npos);
  EXPECT_NE(dataLines(page).find("gLnk(2,\"Results\", \"3\")"), std::string::npos);
}

TEST(BookmarkPageTest, NoOutlineGivesTheNoBookmarksPage) {
  test::ScratchDir dir("qv-html-nobmark");
  ConvertOptions options;
  options.bookmarkFont = 2;
  // bookmarkFont 2 selects the 12px Courier New style that is checked below. The empty outline
  // makes a second root0 line carrying the no-bookmarks message.
  ASSERT_TRUE(WriteBookmarkPage(options, {}, dir.path(), "report", 1, 3).ok());
  const std::string page = test::readFile(dir / "pg_bmark.htm");
  EXPECT_EQ(dataLines(page),
            "<script>\r\nroot0 = gFld(\"report\", \"\")\r\n"
            "root0 = gFld(\"Your pdf file doesn't contain bookmarks\", \"\")\r\n");
  EXPECT_NE(page.find("font: 12px Courier New, Courier, mono;"), std::string::npos);
}

TEST(BookmarkPageTest, TitlesCannotBreakTheScript) {
  test::ScratchDir dir("qv-html-bmark-js");
  ASSERT_TRUE(WriteBookmarkPage(ConvertOptions{}, {item("back\\slash</script>", 1)}, dir.path(),
                                "doc", 1, 1)
                  .ok());
  // The backslash is doubled for the script string, and the closing script tag is escaped as HTML,
  // so the title cannot end the script element.
  EXPECT_NE(test::readFile(dir / "pg_bmark.htm")
                .find("insDoc(root0, gLnk(2,\"back\\\\slash&lt;/script&gt;\", \"1\"))"),
            std::string::npos);
}

}  // namespace
}  // namespace qv
