// The outline export through the bridge: hand-made outlines written to the private outline
// file and read back line by line.

#include <gtest/gtest.h>
#include <sys/stat.h>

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
  test::PdfFixture pdf;
  pdf.add("<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R " + catalogExtra + " >>");
  pdf.add("<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 100 100] >>");
  pdf.add("<< /Type /Page /Parent 2 0 R >>");
  pdf.add("<< /Type /Page /Parent 2 0 R >>");
  pdf.add(root);
  for (const std::string& item : items) {
    pdf.add(item);
  }
  return pdf.write(dir / "outline.pdf");
}

std::string exportOutline(const std::filesystem::path& file) {
  DocBridgeHandlePtr handle = DocBridgeOpen(file, std::nullopt, std::nullopt, 72);
  if (!handle) {
    return "not opened";
  }
  const std::optional<std::filesystem::path> out = DocBridgeExportOutline(handle.get());
  if (!out) {
    return "no outline";
  }
  return test::readFile(*out);
}

TEST(OutlineExportTest, Outlines) {
  struct Case {
    const char* name;
    std::string root;
    std::vector<std::string> items;
    std::string catalogExtra;
    std::string expected;
  };
  const Case cases[] = {
      {"two levels, explicit, named and action destinations",
       "<< /First 6 0 R /Last 8 0 R /Count 3 >>",
       {"<< /Title (Intro) /Parent 5 0 R /Next 8 0 R /First 7 0 R /Last 7 0 R /Dest [3 0 R /Fit] "
        ">>",
        "<< /Title (Scope) /Parent 6 0 R /Dest (there) >>",
        "<< /Title (Results) /Parent 5 0 R /Prev 6 0 R /A << /S /GoTo /D [4 0 R /XYZ 0 0 0] >> >>"},
       "/Names << /Dests << /Names [(there) [4 0 R /Fit]] >> >>",
       "Intro<>,1,0,0,0,0,0,0,0,0\n\tScope<>,2,0,0,0,0,0,0,0,0\nResults<>,2,0,0,0,0,0,0,0,0\n"},
      {"UTF-16 and PDFDocEncoding titles become UTF-8; no destination, no marker",
       "<< /First 6 0 R /Last 7 0 R /Count 2 >>",
       {"<< /Title <FEFF00430061006600E9301C> /Next 7 0 R >>", "<< /Title (Caf\\351 \\200) >>"},
       "",
       "Caf\xC3\xA9\xE3\x80\x9C\nCaf\xC3\xA9 \xE2\x80\xA2\n"},
      {"a Next chain that loops back stops",
       "<< /First 6 0 R /Last 7 0 R /Count 2 >>",
       {"<< /Title (A) /Next 7 0 R >>", "<< /Title (B) /Next 6 0 R >>"},
       "",
       "A\nB\n"},
      {"a root without Count still exports its items",
       "<< /First 6 0 R /Last 6 0 R >>",
       {"<< /Title (Only) /Dest [4 0 R /Fit] >>"},
       "",
       "Only<>,2,0,0,0,0,0,0,0,0\n"},
      {"a destination on a page object not in the document gives page 0",
       "<< /First 6 0 R /Last 6 0 R /Count 1 >>",
       {"<< /Title (Lost) /Dest [1 0 R /Fit] >>"},
       "",
       "Lost<>,0,0,0,0,0,0,0,0,0\n"},
      {"a root without items exports nothing", "<< /Count 0 >>", {}, "", "no outline"},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir;
    EXPECT_EQ(exportOutline(writeOutline(dir, c.root, c.items, c.catalogExtra)), c.expected)
        << c.name;
  }
}

TEST(OutlineExportTest, FileIsPrivateAndRemovedAtClose) {
  test::ScratchDir dir;
  const auto pdf =
      writeOutline(dir, "<< /First 6 0 R /Last 6 0 R /Count 1 >>", {"<< /Title (A) >>"});
  DocBridgeHandlePtr handle = DocBridgeOpen(pdf, std::nullopt, std::nullopt, 72);
  ASSERT_NE(handle, nullptr);
  const std::optional<std::filesystem::path> first = DocBridgeExportOutline(handle.get());
  ASSERT_TRUE(first.has_value());
  struct stat info {};
  ASSERT_EQ(::lstat(first->c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_uid, ::getuid());
  // A second export replaces the first file; closing removes the second.
  const std::optional<std::filesystem::path> second = DocBridgeExportOutline(handle.get());
  ASSERT_TRUE(second.has_value());
  EXPECT_FALSE(std::filesystem::exists(*first));
  handle.reset();
  EXPECT_FALSE(std::filesystem::exists(*second));
}

}  // namespace
}  // namespace qv
