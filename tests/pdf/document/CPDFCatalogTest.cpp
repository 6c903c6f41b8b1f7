/*
 * Tests how CPDFDocument reads the catalog and page tree, using whole files built in memory.
 * PdfFixture numbers the objects it is given from 1 in order, openBytes opens the built bytes, and
 * the tests then query the catalog and its pages. Three table-driven suites cover inheritance and
 * normalisation of page boxes and rotation, trees that fail or open with a warning, and page-tree
 * shape. Messages are checked through an ErrorLog created before the document is opened and
 * counted afterwards. The remaining tests cover depth bounds, shared nodes, loops, page lookup by
 * reference and named destinations from both the Dests dictionary and the name tree.
 */
#include "pdf/document/CPDFCatalog.h"

#include <gtest/gtest.h>

#include "DocumentTestUtil.h"
#include "pdf/core/CPDFArray.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/document/DocumentLimits.h"

namespace qv {
namespace {

using test::openBytes;
using test::PdfFixture;

// A two-level tree: catalog 1, root node 2 with `rootEntries`, middle node 3 with
// `nodeEntries`, page 4 with `pageEntries`.
std::unique_ptr<CPDFDocument> openTree(const std::string& rootEntries,
                                       const std::string& nodeEntries,
                                       const std::string& pageEntries) {
  // The references to 2, 3 and 4 written below depend on the objects being added in this order.
  // Count 1 matches the single page, so a correct tree logs no count warning.
  PdfFixture pdf;
  pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
  pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 " + rootEntries + " >>");
  pdf.add("<< /Type /Pages /Kids [4 0 R] /Parent 2 0 R " + nodeEntries + " >>");
  pdf.add("<< /Type /Page /Parent 3 0 R " + pageEntries + " >>");
  return openBytes(pdf.build());
}

// media and effective are the expected mediaBox() and effectiveBox(); haveCrop and rotate are the
// expected haveCropBox() and rotate().
struct AttrCase {
  const char* name;
  const char* root;
  const char* node;
  const char* page;
  PDFRectangle media;
  PDFRectangle effective;
  bool haveCrop;
  int rotate;
};

// A box given nowhere defaults to 0 0 612 792, and the box nearest the page on the way up wins. A
// box with three numbers or with a non-number counts as absent: the page's three-number MediaBox
// falls back to the root's, and the node's bad one falls back to the default. A crop box is
// inherited like the media box, even by a page that has its own MediaBox, and the page's own crop
// box replaces an inherited one. Which of the crop and media boxes becomes the effective box is
// pinned row by row.
const AttrCase kAttrCases[] = {
    {"Defaults", "", "", "", {0, 0, 612, 792}, {0, 0, 612, 792}, false, 0},
    {"InheritedMediaBox",
     "/MediaBox [0 0 200 300]",
     "",
     "",
     {0, 0, 200, 300},
     {0, 0, 200, 300},
     false,
     0},
    {"PageOverridesMediaBox",
     "/MediaBox [0 0 200 300]",
     "",
     "/MediaBox [10 20 110.5 220]",
     {10, 20, 110.5, 220},
     {10, 20, 110.5, 220},
     false,
     0},
    {"ThreeNumbersIgnored",
     "/MediaBox [0 0 200 300]",
     "",
     "/MediaBox [0 0 612]",
     {0, 0, 200, 300},
     {0, 0, 200, 300},
     false,
     0},
    {"NonNumberIgnored",
     "",
     "/MediaBox [0 0 /A 5]",
     "",
     {0, 0, 612, 792},
     {0, 0, 612, 792},
     false,
     0},
    {"SmallCropIsNoLimit",
     "",
     "",
     "/CropBox [0 0 500 700]",
     {0, 0, 612, 792},
     {0, 0, 612, 792},
     true,
     0},
    {"LargeCropIsALimit",
     "",
     "",
     "/CropBox [100 100 300 300]",
     {0, 0, 612, 792},
     {100, 100, 300, 300},
     true,
     0},
    {"CropInheritedPastANodeWithout",
     "/CropBox [100 100 300 300]",
     "",
     "",
     {0, 0, 612, 792},
     {100, 100, 300, 300},
     true,
     0},
    // A page with its own MediaBox keeps the crop box of its Pages node.
    {"CropInheritedByAPageWithItsOwnMediaBox",
     "/CropBox [0 0 400 400]",
     "",
     "/MediaBox [0 0 612 792]",
     {0, 0, 612, 792},
     {0, 0, 400, 400},
     true,
     0},
    {"OwnCropWinsOverInherited",
     "/CropBox [0 0 400 400]",
     "",
     "/CropBox [0 0 600 780]",
     {0, 0, 612, 792},
     {0, 0, 612, 792},
     true,
     0},
    {"RotateInherited", "/Rotate 90", "", "", {0, 0, 612, 792}, {0, 0, 612, 792}, false, 90},
    {"RotateOverridden",
     "/Rotate 90",
     "",
     "/Rotate 180",
     {0, 0, 612, 792},
     {0, 0, 612, 792},
     false,
     180},
    {"RotateNegative", "", "/Rotate -90", "", {0, 0, 612, 792}, {0, 0, 612, 792}, false, 270},
    {"RotateAboveFullTurn", "", "", "/Rotate 450", {0, 0, 612, 792}, {0, 0, 612, 792}, false, 90},
    {"RotateNotMultipleOf90", "", "", "/Rotate -1", {0, 0, 612, 792}, {0, 0, 612, 792}, false, 359},
    {"RotateHuge", "", "", "/Rotate -2147483647", {0, 0, 612, 792}, {0, 0, 612, 792}, false, 233},
    {"RotateReal",
     "/Rotate 90",
     "",
     "/Rotate 180.0",
     {0, 0, 612, 792},
     {0, 0, 612, 792},
     false,
     90},
};

// Test logs name a case by its name rather than by its bytes.
void PrintTo(const AttrCase& c, std::ostream* os) {
  *os << c.name;
}

class PageAttributes : public ::testing::TestWithParam<AttrCase> {};

// Each row opens its own one-page tree. The ASSERTs stop a row whose tree failed to open before
// getPage(1) is dereferenced.
TEST_P(PageAttributes, InheritAndNormalise) {
  const AttrCase& c = GetParam();
  auto doc = openTree(c.root, c.node, c.page);
  ASSERT_TRUE(doc->ok());
  ASSERT_EQ(doc->getNumPages(), 1);
  const CPDFPage& page = *doc->getCatalog()->getPage(1);
  EXPECT_EQ(page.mediaBox(), c.media);
  EXPECT_EQ(page.effectiveBox(), c.effective);
  EXPECT_EQ(page.haveCropBox(), c.haveCrop);
  // Rotation is reduced into 0 to 359. -90 gives 270, 450 gives 90 and -1 gives 359, so angles
  // that are not multiples of 90 survive. For -2147483647: that number is 360 × 5965232 + 127, so
  // it reduces to -127, and -127 + 360 gives 233. A real such as 180.0 is not taken, which leaves
  // the inherited 90.
  EXPECT_EQ(page.rotate(), c.rotate);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageAttributes, ::testing::ValuesIn(kAttrCases),
                         [](const auto& info) { return std::string(info.param.name); });

// No BleedBox or ArtBox is given, and both come out equal to the CropBox rather than the MediaBox,
// while the given TrimBox is kept. The root's Resources reach the page through the middle node,
// which has none of its own.
TEST(CPDFCatalog, OtherBoxesStartFromTheCropBoxAndResourcesInherit) {
  auto doc = openTree("/Resources << /Font << >> >>", "",
                      "/CropBox [10 10 500 700] /TrimBox [20 20 400 600]");
  ASSERT_TRUE(doc->ok());
  const CPDFPage& page = *doc->getCatalog()->getPage(1);
  EXPECT_EQ(page.attrs().bleedBox(), (PDFRectangle{10, 10, 500, 700}));
  EXPECT_EQ(page.attrs().trimBox(), (PDFRectangle{20, 20, 400, 600}));
  EXPECT_EQ(page.attrs().artBox(), (PDFRectangle{10, 10, 500, 700}));
  EXPECT_TRUE(page.resources().isDict());
}

// A page keeps no copy of arrays and resources written in its own dictionary: they are read
// again from the page object on each request, and must read the same as when the tree was
// walked, for a page named by reference and for one written directly in its parent's Kids.
TEST(CPDFCatalog, EntriesOfThePageOwnDictionaryReadTheSameOnEveryRequest) {
  // These identical entries are written into two pages: object 3, and the dictionary written
  // inline in object 2's Kids, which becomes page 2. Every check below therefore runs on both
  // forms of page.
  const std::string entries =
      "/Resources << /Font << /F1 6 0 R >> >> /Contents [5 0 R 5 0 R] /Annots [7 0 R]";
  PdfFixture pdf;
  pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
  pdf.add("<< /Type /Pages /Kids [3 0 R << /Type /Page /Parent 2 0 R " + entries +
          " >>] /Count 2 /Resources << /Font << >> >> >>");
  pdf.add("<< /Type /Page /Parent 2 0 R " + entries + " >>");
  pdf.add("<< /Type /Page /Parent 2 0 R >>");  // 4: unused
  // Object 5 is the content stream that Contents lists twice. The duplicate is kept, which is why
  // the count checked below is 2. Objects 6 and 7 are the font and the annotation.
  pdf.add(PdfFixture::stream("", "BT ET"));
  pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.add("<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >>");
  auto doc = openBytes(pdf.build());
  ASSERT_TRUE(doc->ok());
  ASSERT_EQ(doc->getNumPages(), 2);
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    const CPDFPage& page = *doc->getCatalog()->getPage(n);
    // Two rounds catch a result that changes from one call to the next.
    for (int request = 0; request < 2; ++request) {
      const CPDFObject contents = page.contents();
      ASSERT_TRUE(contents.isArray());
      EXPECT_EQ(contents.getArray()->count(), 2);
      // The Contents entry is written as an array, so the unresolved value is an array as well.
      EXPECT_TRUE(page.contentsRaw().isArray());
      const CPDFObject annots = page.annots();
      ASSERT_TRUE(annots.isArray());
      EXPECT_EQ(annots.getArray()->count(), 1);
      const CPDFObject resources = page.resources();
      ASSERT_TRUE(resources.isDict());
      const CPDFObject fonts = resources.dictLookup("Font");
      ASSERT_TRUE(fonts.isDict());
      EXPECT_TRUE(fonts.dictLookup("F1").isDict());  // the page's own, not the inherited one
    }
  }
}

// Trees that do not open, and trees that open with a warning.
struct TreeCase {
  // pages is the expected getNumPages() whether or not the tree opens. message is an exact log
  // text expected exactly once, or "" when no message is checked.
  const char* name;
  std::vector<std::string> objects;  // 1 is the catalog
  bool opens;
  int pages;
  const char* message;
};

// A wrong Count only warns, and the page total comes from the walk. Count 10 with two references
// to one page gives 1, and Count -5 with two pages gives 2. A kid without Type but with Kids is
// walked as a node. A node without Kids, a kid that is not a dictionary, and Annots or Contents of
// the wrong type each fail the whole catalog with zero pages. A node that lists itself or an
// ancestor still opens, with the single page counted once. A wrong type for the catalog, for the
// top Pages or for its Count fails as well.
const TreeCase kTreeCases[] = {
    {"CountTooHigh",
     {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 3 0 R] /Count 10 >>",
      "<< /Type /Page >>"},
     true,
     1,
     "Page count in top-level pages object is incorrect"},
    {"NegativeCount",
     {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count -5 >>",
      "<< /Type /Page >>", "<< /Type /Page >>"},
     true,
     2,
     "Page count in top-level pages object is incorrect"},
    {"KidWithoutTypeIsANode",
     {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 2 >>",
      "<< /Kids [4 0 R << /Type /Page >>] >>", "<< /Type /Page >>"},
     true,
     2,
     ""},
    {"NodeWithoutKids",
     {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Count 1 >>"},
     false,
     0,
     "Kids object (page 1) is wrong type (null)"},
    {"KidNotADictionary",
     {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 7] /Count 2 >>",
      "<< /Type /Page >>"},
     false,
     0,
     "Kid object (page 2) is wrong type (integer)"},
    {"SelfLoop",
     {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 1 >>",
      "<< /Type /Page >>"},
     true,
     1,
     ""},
    {"IndirectLoop",
     {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Pages /Kids [4 0 R 2 0 R] >>", "<< /Type /Page >>"},
     true,
     1,
     ""},
    {"BadAnnots",
     {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Annots 5 >>"},
     false,
     0,
     "Page annotations object (page 1) is wrong type (integer)"},
    {"BadContents",
     {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Contents (text) >>"},
     false,
     0,
     "Page contents object (page 1) is wrong type (string)"},
    {"CatalogWrongType", {"[1 2]"}, false, 0, "Catalog object is wrong type (array)"},
    {"PagesWrongType",
     {"<< /Type /Catalog /Pages 5 >>"},
     false,
     0,
     "Top-level pages object is wrong type (integer)"},
    {"CountWrongType",
     {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count /Nine >>"},
     false,
     0,
     "Page count in top-level pages object is wrong type (name)"},
};

// Test logs name a case by its name rather than by its bytes.
void PrintTo(const TreeCase& c, std::ostream* os) {
  *os << c.name;
}

class PageTree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(PageTree, OpensOrFails) {
  const TreeCase& c = GetParam();
  ErrorLog log;
  auto doc = openBytes(PdfFixture(c.objects).build());
  EXPECT_EQ(doc->ok(), c.opens);
  // getNumPages is checked on failed opens too, where zero is expected.
  EXPECT_EQ(doc->getNumPages(), c.pages);
  if (*c.message) {
    EXPECT_EQ(log.count(c.message), 1u);
  }
  // Besides the row's own message, every failing row must log the general catalog failure exactly
  // once.
  if (!c.opens) {
    EXPECT_EQ(log.count("Couldn't read page catalog"), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PageTree, ::testing::ValuesIn(kTreeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CPDFCatalog, DeepTreeIsCutAtTheDepthBound) {
  // A chain of nodes far deeper than the bound, with a page at the bottom.
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
  // The node pushed at step i is object i + 2 and points to object i + 3, so the last node points
  // to the page, which lands as object levels + 2. The document still opens but lists no page, and
  // the depth message is logged once.
  const int levels = kMaxPageTreeDepth + 50;
  for (int i = 0; i < levels; ++i) {
    objects.push_back("<< /Type /Pages /Count 1 /Kids [" + std::to_string(i + 3) + " 0 R] >>");
  }
  objects.push_back("<< /Type /Page >>");
  ErrorLog log;
  auto doc = openBytes(PdfFixture(objects).build());
  ASSERT_TRUE(doc->ok());
  EXPECT_EQ(doc->getNumPages(), 0);
  EXPECT_EQ(log.countContaining("Page tree too deep"), 1u);
}

// With 40 levels, walking every path would reach the page 2^40 (about 1.1 × 10^12) times. A count
// of 1 shows that a node or page reached again adds nothing.
TEST(CPDFCatalog, SharedNodesDoNotMultiplyPages) {
  // Each node lists the next one twice: walked naively this doubles at every level.
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
  for (int i = 0; i < 40; ++i) {
    const std::string next = std::to_string(i + 3) + " 0 R";
    objects.push_back("<< /Type /Pages /Count 1 /Kids [" + next + " " + next + "] >>");
  }
  objects.push_back("<< /Type /Page >>");
  auto doc = openBytes(PdfFixture(objects).build());
  ASSERT_TRUE(doc->ok());
  EXPECT_EQ(doc->getNumPages(), 1);
}

TEST(CPDFCatalog, PageReferencesAndDirectPages) {
  auto doc =
      openBytes(PdfFixture({"<< /Type /Catalog /Pages 2 0 R /URI << /Base (http://x/) >> >>",
                            "<< /Type /Pages /Kids [3 0 R << /Type /Page >> 4 0 R] /Count 3 >>",
                            "<< /Type /Page >>", "<< /Type /Page >>"})
                    .build());
  ASSERT_TRUE(doc->ok());
  CPDFCatalog& catalog = *doc->getCatalog();
  ASSERT_EQ(catalog.getNumPages(), 3);
  // Pages are numbered from 1 in Kids order, so object 3 is page 1, the direct dictionary is page
  // 2 and object 4 is page 3.
  EXPECT_EQ(catalog.findPageByRef(3, 0), 1);
  EXPECT_EQ(catalog.findPageByRef(4, 0), 3);
  // Generation 1 does not match object 4's generation 0, so no page matches and 0 comes back.
  EXPECT_EQ(catalog.findPageByRef(4, 1), 0);
  EXPECT_EQ(catalog.findPageByRef(-1, -1), 2);  // the direct page's placeholder
  EXPECT_EQ(catalog.getPageRef(2), (CPDFRef{-1, -1}));
  // Page numbers start at 1, so both 0 and 4 lie outside the three pages.
  EXPECT_EQ(catalog.getPage(0), nullptr);
  EXPECT_EQ(catalog.getPage(4), nullptr);
  // The base URI is read from the catalog's /URI dictionary, from its /Base string.
  ASSERT_TRUE(catalog.getBaseURI().has_value());
  EXPECT_EQ(catalog.getBaseURI()->view(), "http://x/");
}

// Named destinations: an old-style Dests dictionary (names A and Shared) and a name tree
// with two leaves (A..C and M..P).
std::unique_ptr<CPDFDocument> openDests() {
  // Object 4 is the Dests dictionary and object 5 is the root of the name tree, with leaves 6 and
  // 7. A appears in both Dests and leaf 6, and Shared in both Dests and leaf 7, so these lookups
  // show which source is consulted first.
  return openBytes(PdfFixture({
                                  "<< /Type /Catalog /Pages 2 0 R /Dests 4 0 R /Names << "
                                  "/Dests 5 0 R >> >>",
                                  "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                  "<< /Type /Page >>",
                                  "<< /A [3 0 R /Fit] /Shared [3 0 R /XYZ 1 2 3] /Bad 5 >>",
                                  "<< /Kids [6 0 R 7 0 R] >>",
                                  "<< /Limits [(A) (C)] /Names [(A) [3 0 R /FitH 1] (B) << "
                                  "/D [3 0 R /FitV 2] >> (C) 9] >>",
                                  "<< /Limits [(M) (P)] /Names [(M) [3 0 R /FitB] 5 [0] (N) [3 0 "
                                  "R /FitR 1 2 3 4] (Shared) [3 0 R]] >>",
                              })
                       .build());
}

TEST(CPDFCatalog, NamedDestinations) {
  auto doc = openDests();
  ASSERT_TRUE(doc->ok());
  const struct {
    const char* name;
    const char* fit;  // second element of the destination, or "" for none
    size_t badReports;
  } cases[] = {
      {"A", "Fit", 0},       // Dests wins over the tree
      {"Shared", "XYZ", 0},  // Dests
      {"B", "FitV", 0},      // tree, dictionary with D
      {"M", "FitB", 0},      // second leaf
      {"N", "FitR", 0},      // after a non-string key
      {"D", "", 0},          // between the leaves' limits
      {"Z", "", 0},          // beyond every limit
      {"C", "", 1},          // a value of the wrong type
      {"Bad", "", 1},        // wrong type in Dests
  };
  // A fresh ErrorLog for each name keeps each report count to that one lookup.
  for (const auto& c : cases) {
    ErrorLog log;
    const CPDFObject dest = doc->findNamedDest(CPDFString(c.name));
    if (*c.fit) {
      ASSERT_TRUE(dest.isArray()) << c.name;
      // Element 1 of a destination array is the fit name that follows the page reference.
      EXPECT_TRUE(dest.arrayGetRaw(1).isName(c.fit)) << c.name;
    } else {
      EXPECT_TRUE(dest.isNull()) << c.name;
    }
    EXPECT_EQ(log.count("Bad named destination value"), c.badReports) << c.name;
  }
}

// A destination at the deepest level the name-tree walk reaches is found; one level deeper
// it is not.
TEST(CPDFCatalog, NameTreeDepthBound) {
  // A leaf under kMaxNameTreeDepth - 1 intermediate nodes is still found, but one under
  // kMaxNameTreeDepth nodes is not.
  for (int leafDepth : {kMaxNameTreeDepth - 1, kMaxNameTreeDepth}) {
    PdfFixture pdf({"<< /Type /Catalog /Pages 2 0 R /Names << /Dests 4 0 R >> >>",
                    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Type /Page >>"});
    for (int depth = 0; depth < leafDepth; ++depth) {
      // The node added at step depth is object 4 + depth and points to the next one. The first is
      // object 4, the root named by /Dests, and the leaf follows the last node.
      pdf.add("<< /Limits [(A) (Z)] /Kids [" + std::to_string(5 + depth) + " 0 R] >>");
    }
    pdf.add("<< /Limits [(A) (Z)] /Names [(K) [3 0 R /Fit]] >>");
    auto doc = openBytes(pdf.build());
    ASSERT_TRUE(doc->ok());
    EXPECT_EQ(doc->findNamedDest(CPDFString("K")).isArray(), leafDepth < kMaxNameTreeDepth)
        << leafDepth;
  }
}

// Object 4 lists itself as its only kid, under limits that cover K, so the lookup must end and
// return null.
TEST(CPDFCatalog, NameTreeLoopEnds) {
  auto doc = openBytes(PdfFixture({"<< /Type /Catalog /Pages 2 0 R /Names << /Dests 4 0 R >> >>",
                                   "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Type /Page >>",
                                   "<< /Limits [(A) (Z)] /Kids [4 0 R] >>"})
                           .build());
  ASSERT_TRUE(doc->ok());
  EXPECT_TRUE(doc->findNamedDest(CPDFString("K")).isNull());
}

}  // namespace
}  // namespace qv
