/*
 * Compares the frameset, page index and navigation pages with golden files and checks chosen
 * variants by searching the written text. Each writer takes the options, the output directory, a
 * document name and the first and last page of the range. It writes a fixed file name in that
 * directory: index.htm, pg_index.htm or pg_nav.htm. Each test reuses one scratch directory, so
 * every write replaces the earlier file before it is read.
 */
#include <gtest/gtest.h>

#include "html/FramesetPage.h"
#include "html/NavigationPage.h"
#include "html/PageIndexPage.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

std::string golden(const std::string& name) {
  return test::readFile(test::fixturesDir() / "html" / name);
}

TEST(SitePagesTest, FramesetMatchesGolden) {
  test::ScratchDir dir("qv-html-frameset");
  ConvertOptions options;
  ASSERT_TRUE(WriteFramesetPage(options, dir.path(), "report", 4, 9).ok());
  EXPECT_EQ(test::readFile(dir / "index.htm"), golden("frameset_index.htm"));

  options.frameStructure = 1;
  options.outputTitle = 1;
  options.keywords = "pdf, 100% html";
  ASSERT_TRUE(WriteFramesetPage(options, dir.path(), "report", 1, 6).ok());
  EXPECT_EQ(test::readFile(dir / "index.htm"), golden("frameset_bookmarks_keywords.htm"));
}

TEST(SitePagesTest, FramesetVariants) {
  test::ScratchDir dir("qv-html-frameset2");
  ConvertOptions options;
  options.frameStructure = 2;
  ASSERT_TRUE(WriteFramesetPage(options, dir.path(), "report", 1, 3).ok());
  // With frameStructure 2 the frameset writer leaves index.htm empty, ready for the
  // single-document pages to be appended.
  EXPECT_EQ(std::filesystem::file_size(dir / "index.htm"), 0u);

  // The title is the document name with outputTitle 0, whatever customTitle holds; a title
  // from a file name is escaped for HTML text.
  options.frameStructure = 0;
  options.customTitle = "ignored";
  ASSERT_TRUE(WriteFramesetPage(options, dir.path(), "a<b>&c 50%", 1, 3).ok());
  const std::string text = test::readFile(dir / "index.htm");
  // "%" passes unchanged, while <, > and & become entities.
  EXPECT_NE(text.find("<title>a&lt;b&gt;&amp;c 50%</title><script"), std::string::npos);
  EXPECT_EQ(text.find("ignored"), std::string::npos);
}

TEST(SitePagesTest, PageIndexMatchesGolden) {
  test::ScratchDir dir("qv-html-index");
  ConvertOptions options;
  ASSERT_TRUE(WritePageIndexPage(options, dir.path(), "doc", 1, 3).ok());
  EXPECT_EQ(test::readFile(dir / "pg_index.htm"), golden("page_index_default.htm"));

  options.keywords = "pdf, 100% html";
  options.bookmarksBackground = 0x0CAB12;
  options.linksColor = 0x030201;
  options.visitedLinksColor = 0x060504;
  options.activeLinksColor = 0x090807;
  options.frameStructure = 1;  // the same page for every frame structure
  options.htmlBackground = 0;  // not the page index's colour
  ASSERT_TRUE(WritePageIndexPage(options, dir.path(), "doc", 1, 3).ok());
  EXPECT_EQ(test::readFile(dir / "pg_index.htm"), golden("page_index_keywords.htm"));
}

TEST(SitePagesTest, NavigationMatchesGoldenPerAlignment) {
  const char* goldens[] = {"navigation_left.htm", "navigation_right.htm", "navigation_center.htm"};
  test::ScratchDir dir("qv-html-nav");
  // Alignments 0, 1 and 2 are checked against the left, right and centre goldens. Only the centre
  // case also sets keywords and a background colour.
  for (int align = 0; align < 3; ++align) {
    ConvertOptions options;
    options.navigationAlign = align;
    if (align == 2) {
      options.keywords = "pdf";
      options.navigationBackground = 0x00336699;
    }
    ASSERT_TRUE(WriteNavigationPage(options, dir.path(), "doc", 1, 6).ok());
    EXPECT_EQ(test::readFile(dir / "pg_nav.htm"), golden(goldens[align])) << goldens[align];
  }
}

// The frames cannot ask each other for the range or the left page, so the writers put them
// into each file: the site numbers its pages from 1 whatever page of the PDF it starts at.
TEST(SitePagesTest, RangeAndLeftPageAreWrittenIntoTheFiles) {
  struct Case {
    int frameStructure;
    int first;
    int last;
    const char* navigation;
    const char* pageIndex;
  };
  // Pages 4 to 9 become 1 to 6, since lastpage is 9 - 4 + 1. IsPageIndexLoaded is 1 with frame
  // structure 0 and 0 with structure 1.
  const Case cases[] = {
      {0, 4, 9,
       "var firstpage = 1;\r\nvar lastpage = 6;\r\nvar currentPage = firstpage;\r\nvar "
       "currentZoom = 100;\r\nvar IsPageIndexLoaded = 1;",
       "var firstpage = 1;\r\nvar lastpage = 6;"},
      {1, 1, 1,
       "var lastpage = 1;\r\nvar currentPage = firstpage;\r\nvar currentZoom = 100;\r\nvar "
       "IsPageIndexLoaded = 0;",
       "var lastpage = 1;"},
  };
  test::ScratchDir dir("qv-html-range");
  for (const Case& c : cases) {
    ConvertOptions options;
    options.frameStructure = c.frameStructure;
    ASSERT_TRUE(WriteNavigationPage(options, dir.path(), "doc", c.first, c.last).ok());
    ASSERT_TRUE(WritePageIndexPage(options, dir.path(), "doc", c.first, c.last).ok());
    EXPECT_NE(test::readFile(dir / "pg_nav.htm").find(c.navigation), std::string::npos)
        << c.navigation;
    EXPECT_NE(test::readFile(dir / "pg_index.htm").find(c.pageIndex), std::string::npos)
        << c.pageIndex;
  }
}

}  // namespace
}  // namespace qv
