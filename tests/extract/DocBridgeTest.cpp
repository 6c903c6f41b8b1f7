/*
 * Checks the bridge's open, page and free calls from the caller's side. It covers a null handle, a
 * file that cannot be opened, two pages with their links and rotation read from one handle, and
 * freeing a page record whose last item is an empty clip.
 */
#include "extract/DocBridge.h"

#include <gtest/gtest.h>

#include "tests/support/PdfFixture.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

// Every call takes a null handle without failing: the page count comes back as -1, the page as
// null and the outline as empty, and closing or freeing null does nothing.
TEST(DocBridgeTest, InvalidHandleAnswersAsClosed) {
  EXPECT_EQ(DocBridgePageCount(nullptr), -1);
  EXPECT_EQ(DocBridgeGetPage(nullptr, 1), nullptr);
  EXPECT_TRUE(DocBridgeGetOutline(nullptr).empty());
  DocBridgeClose(nullptr);
  DocBridgeFreePage(nullptr);
}

// The failure detail is the system's own text for the missing file, not a message made by the
// bridge.
TEST(DocBridgeTest, MissingFileDoesNotOpenAndSaysWhy) {
  test::ScratchDir dir;
  const DocBridgeOpenResult opened =
      DocBridgeOpen(dir / "missing.pdf", std::nullopt, std::nullopt, 72, {});
  EXPECT_EQ(opened.handle, nullptr);
  EXPECT_EQ(opened.failure.problem, DocOpenProblem::Unreadable);
  EXPECT_EQ(opened.failure.detail, "No such file or directory");
  // An empty path is reported as Unreadable too, the same as a missing file.
  EXPECT_EQ(DocBridgeOpen({}, std::nullopt, std::nullopt, 72, {}).failure.problem,
            DocOpenProblem::Unreadable);
}

// A page arrives as one value: its record names the page asked for and carries that page's
// links with typed targets and its rotation; pages extracted one after the other each have
// their own links.
TEST(DocBridgeTest, PageCarriesItsOwnLinksAndRotation) {
  test::ScratchDir dir;
  test::PdfFixture pdf;
  pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
  pdf.add("<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 200 100] >>");
  // The page's /Rotate -90 must come back as 270. Its /Dest names object 4, the second page, and
  // must come back as page number 2 with only left and top set.
  pdf.add(
      "<< /Type /Page /Parent 2 0 R /Rotate -90 /Annots [<< /Type /Annot /Subtype /Link "
      "/Rect [10 10 50 30] /Border [0 0 0] /Dest [4 0 R /XYZ 5 80 0] >> << /Type /Annot "
      "/Subtype /Link /Rect [60 10 90 30] /Border [0 0 0] /A << /S /Named /N /NextPage >> >>] >>");
  // The GoToR destination's page 2 is zero-based, as the standard reads it, so the expected file
  // target carries 3.
  pdf.add(
      "<< /Type /Page /Parent 2 0 R /Annots [<< /Type /Annot /Subtype /Link /Rect [10 10 50 30] "
      "/Border [0 0 0] /A << /S /URI /URI (http://example.com/) >> >> << /Type /Annot /Subtype "
      "/Link /Rect [60 10 90 30] /Border [0 0 0] /A << /S /GoToR /F (other.pdf) /D [2 /Fit] >> "
      ">> << /Type /Annot /Subtype /Link /Rect [60 40 90 60] /Border [0 0 0] /A << /S /Launch "
      "/F (run.sh) >> >>] >>");
  DocBridgeHandlePtr handle =
      DocBridgeOpen(pdf.write(dir / "links.pdf"), std::nullopt, std::nullopt, 72, {}).handle;
  ASSERT_NE(handle, nullptr);
  // Both pages are fetched before either is checked, so links left over from page 1 would show up
  // on page 2.
  const auto first = DocBridgeGetPage(handle.get(), 1);
  const auto second = DocBridgeGetPage(handle.get(), 2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->pageNumber, 1);
  EXPECT_EQ(first->rotation, 270);
  EXPECT_EQ(second->rotation, 0);
  PDFDestPosition xyz;
  xyz.left = 5;
  xyz.top = 80;
  const std::vector<PDFLinkTarget> firstTargets = {PDFPageTarget{2, xyz},
                                                   PDFNamedActionTarget{"NextPage"}};
  const std::vector<PDFLinkTarget> secondTargets = {PDFUriTarget{"http://example.com/"},
                                                    PDFFileTarget{"other.pdf", true, 3},
                                                    PDFLaunchTarget{"run.sh"}};
  ASSERT_EQ(first->links.size(), firstTargets.size());
  ASSERT_EQ(second->links.size(), secondTargets.size());
  for (size_t i = 0; i < firstTargets.size(); ++i) {
    EXPECT_EQ(first->links[i].target, firstTargets[i]) << i;
  }
  for (size_t i = 0; i < secondTargets.size(); ++i) {
    EXPECT_EQ(second->links[i].target, secondTargets[i]) << i;
  }
}

// The removeClip item sits last with kind Clip but no clip payload, so whatever frees the record
// must not assume a payload behind that kind.
TEST(PageRecordTest, RecordWhoseLastItemIsAClipWithoutPayloadIsReleased) {
  auto record = std::make_unique<PDFPageRecord>();
  record->items.push_back(PDFPageItem::polygon({{{0, 0}, {5, 0}, {5, 5}}, 1, 0}));
  record->items.push_back(PDFPageItem::clip({{0, 0, 5, 5}, {{0, 0, 5, 5}}}));
  record->items.push_back(PDFPageItem::removeClip());
  EXPECT_EQ(record->items.back().kind, PDFPageItemKind::Clip);
  EXPECT_EQ(record->items.back().as<PDFClipItem>(), nullptr);
  DocBridgeFreePage(std::move(record));
}

}  // namespace
}  // namespace qv
