// The outline through the bridge: hand-made outlines read into the tree the site writers get.

#include <gtest/gtest.h>

#include "extract/DocBridge.h"
#include "tests/support/PdfFixture.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

// Objects 1-4: catalog (with the outline root 5 and the named destinations given), page tree
// and two pages; the outline items follow from object 6.
std::filesystem::path writeOutline(const test::ScratchDir& dir, const std::string& root,
                                   const std::vector<std::string>& items,
                                   const std::string& catalogExtra = "") {
  // Objects are numbered in the order they are added: catalog 1, page tree 2, pages 3 and 4,
  // outline root 5, and items from 6 on. Every reference in the cases depends on this order. The
  // pages take their 100 x 100 media box from the tree.
  test::PdfFixture pdf;
  pdf.add("<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R " + catalogExtra + " >>");
  pdf.add("<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 100 100] >>");
  pdf.add("<< /Type /Page /Parent 2 0 R >>");
  pdf.add("<< /Type /Page /Parent 2 0 R >>");
  // The root has to be object 5, because the catalog refers to 5 0 R.
  pdf.add(root);
  for (const std::string& item : items) {
    pdf.add(item);
  }
  return pdf.write(dir / "outline.pdf");
}

// The tree as text: one line per item, a tab per level, the title ("-" for none), then "@"
// and the page when the item has a destination, and "+" when it is open.
void dump(const std::vector<PDFOutlineItem>& items, int level, std::string& out) {
  // Depth first: each item's line comes before its children's, so the text follows the outline's
  // reading order.
  for (const PDFOutlineItem& item : items) {
    // Items without a title string print as "-", so their place in the tree still shows.
    out += std::string(static_cast<size_t>(level), '\t') + item.title.value_or("-");
    if (item.destination) {
      out += " @" + std::to_string(item.destination->page);
    }
    out += item.open ? " +\n" : "\n";
    dump(item.children, level + 1, out);
  }
}

std::string readOutline(const std::filesystem::path& file) {
  // The two marker strings can never be a dump of items, so a failed open or an empty outline
  // compares directly against a case's expected text.
  DocBridgeHandlePtr handle = DocBridgeOpen(file, std::nullopt, std::nullopt, 72, {}).handle;
  if (!handle) {
    return "not opened";
  }
  const PDFOutline outline = DocBridgeGetOutline(handle.get());
  if (outline.empty()) {
    return "no outline";
  }
  std::string out;
  dump(outline, 0, out);
  return out;
}

TEST(OutlineExportTest, Outlines) {
  struct Case {
    const char* name;
    std::string root;
    std::vector<std::string> items;
    std::string catalogExtra;
    std::string expected;
  };
  // Traced for the first case: Intro's /Dest names object 3, the first page, so it prints "@1".
  // Scope's named destination "there" resolves through the catalog's /Names to object 4, page 2.
  // Results reaches page 2 through a GoTo action. In the second case, Open has a positive Count
  // and gets "+", while Child's negative Count leaves it closed. The lost destination points at
  // object 1, which is the catalog and not a page.
  const Case cases[] = {
      {"two levels, explicit, named and action destinations",
       "<< /First 6 0 R /Last 8 0 R /Count 3 >>",
       {"<< /Title (Intro) /Parent 5 0 R /Next 8 0 R /First 7 0 R /Last 7 0 R /Dest [3 0 R /Fit] "
        ">>",
        "<< /Title (Scope) /Parent 6 0 R /Dest (there) >>",
        "<< /Title (Results) /Parent 5 0 R /Prev 6 0 R /A << /S /GoTo /D [4 0 R /XYZ 0 0 0] >> >>"},
       "/Names << /Dests << /Names [(there) [4 0 R /Fit]] >> >>",
       "Intro @1\n\tScope @2\nResults @2\n"},
      {"a positive Count opens an item",
       "<< /First 6 0 R /Last 6 0 R /Count 2 >>",
       {"<< /Title (Open) /First 7 0 R /Last 7 0 R /Count 1 >>", "<< /Title (Child) /Count -3 >>"},
       "",
       "Open +\n\tChild\n"},
      {"UTF-16 and PDFDocEncoding titles become UTF-8; no destination, no marker",
       "<< /First 6 0 R /Last 7 0 R /Count 2 >>",
       {"<< /Title <FEFF00430061006600E9301C> /Next 7 0 R >>", "<< /Title (Caf\\351 \\200) >>"},
       "",
       "Caf\xC3\xA9\xE3\x80\x9C\nCaf\xC3\xA9 \xE2\x80\xA2\n"},
      {"an item without a title string keeps its place",
       "<< /First 6 0 R /Last 6 0 R /Count 1 >>",
       {"<< /Title 5 /Dest [4 0 R /Fit] >>"},
       "",
       "- @2\n"},
      {"a Next chain that loops back stops",
       "<< /First 6 0 R /Last 7 0 R /Count 2 >>",
       {"<< /Title (A) /Next 7 0 R >>", "<< /Title (B) /Next 6 0 R >>"},
       "",
       "A\nB\n"},
      {"a First chain that loops back stops",
       "<< /First 6 0 R /Last 6 0 R /Count 1 >>",
       {"<< /Title (A) /First 7 0 R >>", "<< /Title (B) /First 6 0 R >>"},
       "",
       "A\n\tB\n"},
      {"a root without Count still exports its items",
       "<< /First 6 0 R /Last 6 0 R >>",
       {"<< /Title (Only) /Dest [4 0 R /Fit] >>"},
       "",
       "Only @2\n"},
      {"a destination on a page object not in the document gives page 0",
       "<< /First 6 0 R /Last 6 0 R /Count 1 >>",
       {"<< /Title (Lost) /Dest [1 0 R /Fit] >>"},
       "",
       "Lost @0\n"},
      {"a root without items exports nothing", "<< /Count 0 >>", {}, "", "no outline"},
  };
  // Each case gets a fresh scratch folder, so every case can write to the same file name.
  for (const Case& c : cases) {
    test::ScratchDir dir;
    EXPECT_EQ(readOutline(writeOutline(dir, c.root, c.items, c.catalogExtra)), c.expected)
        << c.name;
  }
}

// The position an explicit destination names travels with its page.
TEST(OutlineExportTest, DestinationsCarryTheirPosition) {
  test::ScratchDir dir;
  // A points at object 4 (page 2) with /XYZ left 72, top 700, zoom 2. B points at object 3 (page
  // 1) with /FitH at top 500.
  const auto pdf = writeOutline(dir, "<< /First 6 0 R /Last 7 0 R /Count 2 >>",
                                {"<< /Title (A) /Next 7 0 R /Dest [4 0 R /XYZ 72 700 2] >>",
                                 "<< /Title (B) /Dest [3 0 R /FitH 500] >>"});
  DocBridgeHandlePtr handle = DocBridgeOpen(pdf, std::nullopt, std::nullopt, 72, {}).handle;
  ASSERT_NE(handle, nullptr);
  const PDFOutline outline = DocBridgeGetOutline(handle.get());
  ASSERT_EQ(outline.size(), 2u);
  PDFDestPosition xyz;
  xyz.left = 72;
  xyz.top = 700;
  xyz.zoom = 2;
  // The whole target is compared, so the position must equal one whose fields other than left, top
  // and zoom keep their defaults.
  EXPECT_EQ(outline[0].destination, (PDFPageTarget{2, xyz}));
  ASSERT_TRUE(outline[1].destination && outline[1].destination->position);
  EXPECT_EQ(outline[1].destination->page, 1);
  EXPECT_EQ(outline[1].destination->position->fit, PDFDestPosition::Fit::FitH);
  EXPECT_EQ(outline[1].destination->position->top, 500);
}

// An outline nested deeper than the bound keeps its first kMaxOutlineNesting levels; the walk
// neither recurses further nor fails.
TEST(OutlineExportTest, NestingIsBounded) {
  test::ScratchDir dir;
  std::vector<std::string> items;
  // Item i is object 6 + i, and its /First points at the next object. This makes one chain of only
  // children, 40 levels deeper than the bound, and the last item has no /First.
  const int levels = kMaxOutlineNesting + 40;
  for (int i = 0; i < levels; ++i) {
    const int self = 6 + i;
    items.push_back("<< /Title (L" + std::to_string(i) + ")" +
                    (i + 1 < levels ? " /First " + std::to_string(self + 1) + " 0 R" : "") + " >>");
  }
  const auto pdf = writeOutline(dir, "<< /First 6 0 R /Last 6 0 R >>", items);
  DocBridgeHandlePtr handle = DocBridgeOpen(pdf, std::nullopt, std::nullopt, 72, {}).handle;
  ASSERT_NE(handle, nullptr);
  const PDFOutline outline = DocBridgeGetOutline(handle.get());
  int depth = 0;
  // Follows the first child down the tree and counts each non-empty level.
  for (const std::vector<PDFOutlineItem>* level = &outline; !level->empty();
       level = &level->front().children) {
    ++depth;
  }
  EXPECT_EQ(depth, kMaxOutlineNesting);
}

}  // namespace
}  // namespace qv
