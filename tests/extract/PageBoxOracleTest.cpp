// The size of a page as the document summary reports it and as the page is drawn, both
// against MuPDF's page rectangle (PyMuPDF, run here): the crop box cut to the media box.
// Small files show each way the two boxes can meet; the corpus files with a crop box or a
// rotation show real ones.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "extract/DocBridge.h"
#include "extract/DocumentFacts.h"
#include "tests/support/CorpusManifest.h"
#include "tests/support/OracleCache.h"
#include "tests/support/PdfFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFields.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

struct MuPdfBox {
  double width = 0;  // before the page's rotation
  double height = 0;
  int rotation = 0;
};

// MuPDF's answer for each file, by path.
std::map<std::string, MuPdfBox> askMuPdf(const std::vector<fs::path>& files, std::string& error) {
  std::string command =
      "/usr/bin/python3 " +
      test::shellQuote((test::sourceDir() / "tests/extract/page_box_oracle.py").string());
  for (const fs::path& file : files) {
    command += " " + test::shellQuote(file.string());
  }
  std::map<std::string, MuPdfBox> boxes;
  // Its messages go to the test's standard error.
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    error = "cannot run the oracle";
    return boxes;
  }
  std::string out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    out.append(buffer, n);
  }
  if (::pclose(pipe) != 0) {
    error = "page_box_oracle.py failed (python3-fitz missing?)";
    return boxes;
  }
  for (const std::string& line : test::splitFields(out, '\n')) {
    const std::vector<std::string> f = test::splitFields(line, '\t');
    if (f.size() == 4) {
      boxes[f[0]] = {std::stod(f[1]), std::stod(f[2]), std::stoi(f[3])};
    }
  }
  return boxes;
}

// A one-page file with these page entries and a little content.
fs::path writePage(const test::ScratchDir& dir, const std::string& name,
                   const std::string& pageEntries) {
  test::PdfFixture pdf;
  pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
  pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.add("<< /Type /Page /Parent 2 0 R " + pageEntries + " /Contents 4 0 R >>");
  pdf.add(test::PdfFixture::stream("", "0 0 1 rg 0 0 100 100 re f"));
  return pdf.write(dir / (name + ".pdf"));
}

struct Drawn {
  int width = 0;
  int height = 0;
};

// Page 1 drawn at 72 dpi, as a conversion draws it.
std::optional<Drawn> drawFirstPage(const fs::path& file) {
  DocBridgeHandlePtr handle = DocBridgeOpen(file, std::nullopt, std::nullopt, 72, {}).handle;
  if (!handle) {
    return std::nullopt;
  }
  std::unique_ptr<PDFPageRecord> record = DocBridgeGetPage(handle.get(), 1);
  if (!record) {
    return std::nullopt;
  }
  return Drawn{record->width, record->height};
}

void expectSameAsMuPdf(const fs::path& file, const MuPdfBox& mupdf) {
  SCOPED_TRACE(file.string());
  const auto facts = DocBridgeReadFacts(file, std::nullopt, std::nullopt);
  ASSERT_TRUE(facts);
  // PyMuPDF hands its rectangles over in single precision.
  EXPECT_NEAR(facts->firstPageWidth, mupdf.width, 0.01);
  EXPECT_NEAR(facts->firstPageHeight, mupdf.height, 0.01);
  const auto drawn = drawFirstPage(file);
  ASSERT_TRUE(drawn);
  const bool turned = mupdf.rotation % 180 == 90;
  EXPECT_EQ(drawn->width, std::lround(turned ? mupdf.height : mupdf.width));
  EXPECT_EQ(drawn->height, std::lround(turned ? mupdf.width : mupdf.height));
}

TEST(PageBoxOracle, CropBoxCutToTheMediaBox) {
  test::ScratchDir dir("qv-page-box");
  const struct {
    const char* name;
    const char* entries;
  } cases[] = {
      // A crop box 0.8 pt larger than the media box on every side, as some presentation
      // writers make them: the page is the media box (613 x 460 rounded), not the crop box.
      {"larger", "/MediaBox [0 0 612.6 460.2] /CropBox [-0.8 -0.8 613.4 461]"},
      {"larger-turned", "/MediaBox [0 0 612.6 460.2] /CropBox [-0.8 -0.8 613.4 461] /Rotate 90"},
      {"partly-outside", "/MediaBox [0 0 200 100] /CropBox [-50 20 150 300]"},
      {"corners-swapped", "/MediaBox [0 0 200 100] /CropBox [198 99 2 3]"},
      {"media-corners-swapped", "/MediaBox [200 100 0 0]"},
      {"away-from-origin", "/MediaBox [100 200 300 400] /CropBox [50 250 350 350]"},
      {"inside", "/MediaBox [0 0 612 792] /CropBox [10 20 582 752] /Rotate 270"},
  };
  std::vector<fs::path> files;
  for (const auto& c : cases) {
    files.push_back(writePage(dir, c.name, c.entries));
  }
  std::string error;
  const auto mupdf = askMuPdf(files, error);
  ASSERT_TRUE(error.empty()) << error;
  for (const fs::path& file : files) {
    const auto answer = mupdf.find(file.string());
    ASSERT_NE(answer, mupdf.end()) << file;
    expectSameAsMuPdf(file, answer->second);
  }
}

// A crop box that misses the media box leaves nothing to show. The page is then the whole
// media box, so its content still shows. MuPDF differs here: it makes a page of 100 x 200 for
// this file, the size of neither box, so it is no reference for this case.
TEST(PageBoxOracle, CropBoxMissingTheMediaBoxLeavesTheMediaBox) {
  test::ScratchDir dir("qv-page-box");
  const fs::path file =
      writePage(dir, "misses", "/MediaBox [0 0 200 100] /CropBox [300 300 400 400]");
  const auto facts = DocBridgeReadFacts(file, std::nullopt, std::nullopt);
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->firstPageWidth, 200);
  EXPECT_EQ(facts->firstPageHeight, 100);
  const auto drawn = drawFirstPage(file);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->width, 200);
  EXPECT_EQ(drawn->height, 100);
}

TEST(PageBoxOracle, CorpusFilesWithCropBoxesOrRotation) {
  std::vector<fs::path> files;
  for (const auto& row : test::readCorpusManifestRows()) {
    const auto has = [&](const char* column) {
      const auto it = row.find(column);
      return it != row.end() && !it->second.empty() && it->second != "0" && it->second != "-";
    };
    const auto encryption = row.find("encryption");
    if ((has("cropbox_pages") || has("rotated_pages")) && encryption != row.end() &&
        encryption->second == "none") {
      files.push_back(test::corpusDir() / row.at("path"));
    }
  }
  ASSERT_FALSE(files.empty());
  std::string error;
  const auto mupdf = askMuPdf(files, error);
  ASSERT_TRUE(error.empty()) << error;
  for (const fs::path& file : files) {
    const auto answer = mupdf.find(file.string());
    ASSERT_NE(answer, mupdf.end()) << file;
    expectSameAsMuPdf(file, answer->second);
  }
}

}  // namespace
}  // namespace qv
