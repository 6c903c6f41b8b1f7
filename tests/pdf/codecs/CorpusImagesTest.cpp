// Every JPEG and fax image stream of the PDF corpus through the filter chain the factory
// builds from its Filter and DecodeParms, against reference decodings made when the suite
// runs: djpeg (Pillow for CMYK) for JPEG, PyMuPDF's decoded stream for fax. Raw stream data
// comes from qpdf.
//
// Two differences belong to the references and are allowed for:
// - MuPDF pads the bits after the last pixel of a fax row with white; this decoder leaves
//   them 0 before BlackIs1 inverts the row. Only the Columns pixels of each row compare.
// - Pillow (libjpeg's default) interpolates subsampled components, which djpeg -nosmooth
//   does not but cannot deliver CMYK; this decoder replicates them. For a subsampled
//   component of a CMYK image only the mean difference is held small.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "CodecTestUtil.h"
#include "tests/pdf/filterchain/FilterChainOf.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFields.h"

namespace qv::test {
namespace {

// Clears the bits after the last pixel of each row; the stage parameters give Columns.
void maskFaxPadding(Bytes& rows, const std::string& stageList) {
  int columns = 1728;
  for (const std::string& pair : splitFields(stageList, ';')) {
    if (pair.rfind("Columns=", 0) == 0) {
      columns = std::atoi(pair.c_str() + 8);
    }
  }
  size_t rowBytes = (static_cast<size_t>(columns) + 7) / 8;
  if (columns % 8 == 0) {
    return;
  }
  uint8_t mask = static_cast<uint8_t>(0xFF << (8 - columns % 8));
  for (size_t i = rowBytes - 1; i < rows.size(); i += rowBytes) {
    rows[i] &= mask;
  }
}

TEST(CorpusImages, EveryJpegAndFaxStreamMatchesTheReference) {
  ScratchDir dir("qv-codec-corpus");
  std::string script = (fixturesDir() / "pdf" / "codecs" / "corpus_images.py").string();
  ASSERT_EQ(runShell("/usr/bin/python3 '" + script + "' '" + corpusDir().string() + "' '" +
                     dir.path().string() + "'"),
            0)
      << "corpus_images.py failed: qpdf, djpeg, PyMuPDF (python3-fitz) and Pillow are needed";
  std::ifstream index(dir / "index.tsv");
  std::string line;
  int jpegs = 0;
  int faxes = 0;
  while (std::getline(index, line)) {
    std::vector<std::string> f = splitFields(line, '\t');
    ASSERT_GE(f.size(), 5u) << line;
    std::string where = f[1] + " object " + f[2];
    std::string raw = readFile(dir / (f[0] + ".raw"));
    Bytes ref = bytesOf(readFile(dir / (f[0] + ".ref")));
    Bytes ours = bytesOf(decodeByFilterChain(raw, f[4], f.size() > 5 ? f[5] : ""));
    ASSERT_EQ(ours.size(), ref.size()) << where;
    if (f[3] == "fax") {
      maskFaxPadding(ours, f[5]);
      maskFaxPadding(ref, f[5]);
      EXPECT_EQ(ours, ref) << where;
      ++faxes;
      continue;
    }
    // Same bounds as the oracle test of generated images: 1 on decoded planes, 3 after the
    // YCbCr transform.
    Bytes jpeg = bytesOf(readFile(dir / (f[0] + ".jpg")));
    JpegDecoder probe(jpeg);
    ASSERT_TRUE(probe.start()) << where;
    const int n = probe.components();
    int tolerance = probe.colorTransform() && n == 3 ? 3 : 1;
    for (int c = 0; c < n; ++c) {
      bool interpolated = n == 4 && probe.subsampled(c);
      int worst = 0;
      size_t sum = 0;
      for (size_t i = static_cast<size_t>(c); i < ref.size(); i += static_cast<size_t>(n)) {
        int d = std::abs(int(ours[i]) - int(ref[i]));
        worst = std::max(worst, d);
        sum += static_cast<size_t>(d);
      }
      double mean = double(sum) * n / double(ref.size());
      if (interpolated) {
        EXPECT_LT(mean, 6.0) << where << " component " << c;
      } else {
        EXPECT_LE(worst, tolerance) << where << " component " << c;
        EXPECT_LT(mean, 0.5) << where << " component " << c;
      }
    }
    ++jpegs;
  }
  ASSERT_GT(jpegs, 0) << "no JPEG streams found in " << corpusDir();
  ASSERT_GT(faxes, 0) << "no fax streams found in " << corpusDir();
  std::printf("Corpus: %d JPEG and %d fax streams compared\n", jpegs, faxes);
}

}  // namespace
}  // namespace qv::test
