#include "app/HtmlSiteOutput.h"

#include <gtest/gtest.h>

#include "tests/support/TestPaths.h"

namespace qv {
namespace {

PDFPageRecord pageWithGlyph(int pageNumber, int32_t size) {
  PDFTextItem glyph;
  glyph.x = 10;
  glyph.y = 30;
  glyph.text = u"x";
  glyph.count = 1;
  glyph.size = size;
  glyph.fontName = "Arial";
  PDFPageRecord record;
  record.width = 100;
  record.height = 100;
  record.pageNumber = pageNumber;
  record.items.push_back(PDFPageItem::text(glyph));
  return record;
}

// Each document starts with its frameset page, and with it a fresh page writer: in
// single-document mode the style classes and the page offset of one document never reach the
// next.
TEST(HtmlSiteOutputTest, EveryDocumentStartsAFreshPageWriter) {
  test::ScratchDir dir("qv-app-site");
  ConvertOptions options;
  options.frameStructure = 2;
  options.outputMode = 0;
  options.ignoreImages = 0;
  HtmlSiteOutput output;
  for (const char* document : {"a", "b"}) {
    const auto folder = dir / document;
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(output.writeFramesetPage(options, folder, document, 2, 3).ok());
    const int32_t size = document[0] == 'a' ? 12 : 20;
    for (int page = 2; page <= 3; ++page) {
      ASSERT_TRUE(
          output
              .writePage(options, pageWithGlyph(page, size), nullptr, folder / "pg_0001.htm", {}, 2)
              .ok());
    }
  }
  const std::string second = test::readFile(dir / "b" / "index.htm");
  EXPECT_EQ(second.find("font-size:12px"), std::string::npos);
  EXPECT_NE(second.find(".ft0{font-style:normal;font-weight:normal;font-size:20px"),
            std::string::npos);
  EXPECT_NE(second.find("top:12;left:10"), std::string::npos);
  EXPECT_NE(second.find("top:122;left:10"), std::string::npos);  // the second page, 110 down
  EXPECT_EQ(second.find("top:232;"), std::string::npos);
}

}  // namespace
}  // namespace qv
