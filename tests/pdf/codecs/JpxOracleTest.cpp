// The JPEG 2000 images of the corpus through JpxDecoder, against PyMuPDF's decoding of the
// same streams (run here): colour samples and the alpha channel of SMaskInData images.
//
// MuPDF's pixmaps of images with alpha hold colour premultiplied by it, so ours is multiplied
// by our alpha before it compares.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "CodecTestUtil.h"
#include "pdf/codecs/JpxDecoder.h"
#include "tests/support/OracleCache.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFields.h"

namespace qv::test {
namespace {

struct Difference {
  int worst = 0;
  double mean = 0;
};

Difference compare(const Bytes& ours, const Bytes& ref) {
  Difference d;
  if (ours.empty()) {
    return d;
  }
  double sum = 0;
  for (size_t i = 0; i < ours.size() && i < ref.size(); ++i) {
    const int diff = std::abs(int{ours[i]} - int{ref[i]});
    d.worst = std::max(d.worst, diff);
    sum += diff;
  }
  d.mean = sum / static_cast<double>(ours.size());
  return d;
}

TEST(JpxOracle, CorpusImagesMatchPyMuPdf) {
  ScratchDir dir("qv-jpx-oracle");
  const std::string script = (fixturesDir() / "pdf" / "codecs" / "corpus_jpx.py").string();
  const std::string files[] = {"images/pdfjs-jp2k-resetprob.pdf",
                               "images/pdfjs-jpx_smaskindata.pdf",
                               "encrypted/pdfjs-issue3371.pdf:ELXRTQWS"};
  std::string command = "/usr/bin/python3 " + shellQuote(script) + " " + shellQuote(dir.path());
  for (const std::string& f : files) {
    command += " " + shellQuote((corpusDir() / f).string());
  }
  ASSERT_EQ(runShell(command), 0) << "corpus_jpx.py failed: PyMuPDF (python3-fitz) is needed";
  std::ifstream index(dir / "index.tsv");
  std::string line;
  int images = 0, alphas = 0;
  while (std::getline(index, line)) {
    const std::vector<std::string> f = splitFields(line, '\t');
    ASSERT_EQ(f.size(), 9u) << line;
    const std::string where = f[1] + " object " + f[2];
    const Bytes data = bytesOf(readFile(dir / (f[0] + ".jpx")));
    JpxOutput output;
    output.width = std::atoi(f[3].c_str());
    output.height = std::atoi(f[4].c_str());
    output.components = f[7] == "none" ? 0 : std::atoi(f[5].c_str());
    output.smaskInData = std::atoi(f[8].c_str());
    JpxDecoder decoder(data, output);
    std::vector<std::string> errors;
    decoder.setErrorSink([&](const std::string& m) { errors.push_back(m); });
    ASSERT_TRUE(decoder.start()) << where << ": " << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(decoder.components(), std::atoi(f[5].c_str())) << where;
    Bytes ours;
    while (const uint8_t* row = decoder.nextRow()) {
      ours.insert(ours.end(), row, row + decoder.rowBytes());
    }
    const Bytes ref = bytesOf(readFile(dir / (f[0] + ".ref")));
    ASSERT_EQ(ours.size(), ref.size()) << where;
    const size_t n = static_cast<size_t>(decoder.components());
    if (f[6] == "1") {
      ASSERT_EQ(decoder.alpha().size() * n, ours.size()) << where;
      for (size_t i = 0; i < ours.size(); ++i) {
        ours[i] = static_cast<uint8_t>((ours[i] * decoder.alpha()[i / n] + 127) / 255);
      }
    }
    // Both sides run OpenJPEG's inverse wavelet and component transforms; sYCC and
    // precision changes may round one step apart.
    const Difference colour = compare(ours, ref);
    EXPECT_LE(colour.worst, 1) << where;
    EXPECT_LE(colour.mean, 0.5) << where;
    ++images;
    if (f[6] == "1") {
      const Bytes alpha(decoder.alpha().begin(), decoder.alpha().end());
      EXPECT_EQ(alpha, bytesOf(readFile(dir / (f[0] + ".alpha")))) << where;
      ++alphas;
    }
  }
  // The three files hold ten JPEG 2000 images, four with an alpha channel.
  EXPECT_EQ(images, 10);
  EXPECT_EQ(alphas, 4);
}

// The bound is checked on the header, before OpenJPEG decodes anything: an image at it decodes,
// one sample past it is refused with a report.
TEST(JpxOracle, SamplesAreBoundedBeforeDecoding) {
  ScratchDir dir("qv-jpx-bound");
  const std::string script = (fixturesDir() / "pdf" / "codecs" / "corpus_jpx.py").string();
  ASSERT_EQ(runShell("/usr/bin/python3 " + shellQuote(script) + " " + shellQuote(dir.path()) +
                     " " + shellQuote((corpusDir() / "images/pdfjs-jp2k-resetprob.pdf").string())),
            0);
  const Bytes data = bytesOf(readFile(dir / "0.jpx"));
  const uint64_t samples = 40 * 27 * 3;
  JpxDecoder atBound(data, {}, samples);
  EXPECT_TRUE(atBound.start());
  JpxDecoder pastBound(data, {}, samples - 1);
  std::vector<std::string> errors;
  pastBound.setErrorSink([&](const std::string& m) { errors.push_back(m); });
  EXPECT_FALSE(pastBound.start());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("larger than 3239"), std::string::npos) << errors[0];
  EXPECT_EQ(pastBound.nextRow(), nullptr);
  // Data that is no JPEG 2000 at all is refused the same way.
  JpxDecoder garbage(bytesOf("\x00\x00\x00\x0CjP  junk"), {});
  EXPECT_FALSE(garbage.start());
}

}  // namespace
}  // namespace qv::test
