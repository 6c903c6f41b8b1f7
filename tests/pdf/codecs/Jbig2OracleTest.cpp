// Every JBIG2 image stream of the PDF corpus, decoded with its JBIG2Globals, against
// PyMuPDF's decoding of the same stream made when the suite runs: every pixel must match.
// Raw stream data and globals come from qpdf.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "CodecTestUtil.h"
#include "pdf/codecs/Jbig2Decoder.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFields.h"

namespace qv::test {
namespace {

TEST(Jbig2Oracle, EveryCorpusStreamMatchesPyMuPdfPixelForPixel) {
  ScratchDir dir("qv-jbig2-corpus");
  std::string script = (fixturesDir() / "pdf" / "codecs" / "corpus_jbig2.py").string();
  // The script writes its files into dir along with index.tsv. A non-zero exit stops the test
  // before any stream is read.
  ASSERT_EQ(runShell("/usr/bin/python3 '" + script + "' '" + corpusDir().string() + "' '" +
                     dir.path().string() + "'"),
            0)
      << "corpus_jbig2.py failed: qpdf and PyMuPDF (python3-fitz) are needed";
  std::ifstream index(dir / "index.tsv");
  std::string line;
  int streams = 0;
  while (std::getline(index, line)) {
    // Each line has five tab-separated fields: the base name of the .raw, .glob and .ref files,
    // two fields naming the stream in messages, and the expected width and height.
    std::vector<std::string> f = splitFields(line, '\t');
    ASSERT_EQ(f.size(), 5u) << line;
    std::string where = f[1] + " object " + f[2];
    Bytes raw = bytesOf(readFile(dir / (f[0] + ".raw")));
    Bytes glob = bytesOf(readFile(dir / (f[0] + ".glob")));
    Bytes ref = bytesOf(readFile(dir / (f[0] + ".ref")));
    Jbig2Decoder decoder(glob, raw);
    std::vector<std::string> errors;
    decoder.setErrorSink([&](const std::string& m) { errors.push_back(m); });
    // Every message from the decoder counts as a failure, even when the page still starts.
    const bool started = decoder.start();
    for (const std::string& e : errors) {
      ADD_FAILURE() << where << ": " << e;
    }
    ++streams;
    if (!started) {
      ADD_FAILURE() << where << ": no page decoded";
      continue;
    }
    EXPECT_EQ(decoder.width(), std::atoi(f[3].c_str())) << where;
    EXPECT_EQ(decoder.height(), std::atoi(f[4].c_str())) << where;
    Bytes ours;
    while (const uint8_t* row = decoder.nextRow()) {
      ours.insert(ours.end(), row, row + decoder.rowBytes());
    }
    // Sizes are compared first so the pixel loop never indexes past either buffer.
    if (ours.size() != ref.size()) {
      ADD_FAILURE() << where << ": " << ours.size() << " bytes, the reference " << ref.size();
      continue;
    }
    size_t differ = 0;
    for (int y = 0; y < decoder.height(); ++y) {
      for (int x = 0; x < decoder.width(); ++x) {
        // Rows are packed most significant bit first, rowBytes apart: x 10 on row 2 is bit 5 of
        // byte 2 * rowBytes + 1. Only bits inside the width are compared, so padding at row ends
        // may differ.
        size_t at = size_t(y) * decoder.rowBytes() + size_t(x / 8);
        int bit = 7 - x % 8;
        differ += ((ours[at] >> bit) & 1) != ((ref[at] >> bit) & 1);
      }
    }
    EXPECT_EQ(differ, 0u) << where << ": pixels that differ";
  }
  // An empty index means no stream was checked, and that counts as a failure.
  ASSERT_GT(streams, 0) << "no JBIG2 streams found in " << corpusDir();
  std::printf("Corpus: %d JBIG2 streams compared\n", streams);
}

}  // namespace
}  // namespace qv::test
