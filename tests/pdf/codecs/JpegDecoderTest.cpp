// The JPEG decoder's refusals, damaged data and hostile headers, on small JPEGs made with
// cjpeg and patched where the case needs it. Every case must end with a defined result: a
// refusal with its report, or rows up to the damage, never a crash, a hang or a large
// allocation.

#include "pdf/codecs/JpegDecoder.h"

#include <gtest/gtest.h>

#include "CodecTestUtil.h"
#include "pdf/codecs/CodecLimits.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"

namespace qv::test {
namespace {

// A small picture coded by cjpeg with the given options.
Bytes cjpeg(const std::string& options, int width = 24, int height = 20) {
  ScratchDir dir("qv-jpeg-unit");
  std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      ppm += static_cast<char>(x * 10);
      ppm += static_cast<char>(y * 12);
      ppm += static_cast<char>((x * y) & 0xFF);
    }
  }
  writeFile(dir / "in.ppm", ppm);
  std::string command = "cjpeg " + options + " '" + (dir / "in.ppm").string() + "' > '" +
                        (dir / "out.jpg").string() + "'";
  if (runShell(command) != 0) {
    ADD_FAILURE() << "cjpeg failed (libjpeg-turbo-progs is needed): " << command;
  }
  return bytesOf(readFile(dir / "out.jpg"));
}

// Position of the first marker with this code.
size_t markerAt(const Bytes& jpeg, uint8_t code) {
  for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == code) {
      return i;
    }
  }
  ADD_FAILURE() << "no marker " << int(code);
  return 0;
}

bool hasError(const JpegImage& image, const std::string& text) {
  for (const std::string& e : image.errors) {
    if (e.find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

TEST(JpegDecoder, RefusedHeaders) {
  Bytes base = cjpeg("-sample 2x2");
  size_t sof = markerAt(base, 0xC0);
  struct Row {
    const char* what;
    Bytes data;
    const char* error;
  };
  auto patched = [&](size_t offset, std::initializer_list<uint8_t> bytes) {
    Bytes b = base;
    size_t i = offset;
    for (uint8_t v : bytes) {
      b[i++] = v;
    }
    return b;
  };
  Bytes overSubscribed = base;
  {
    // Every DC code of length 1: two codes fit in one bit, more do not.
    size_t dht = markerAt(base, 0xC4);
    overSubscribed[dht + 5] = 3;
  }
  const Row rows[] = {
      {"empty input", {}, "Bad DCT header"},
      {"markers only", bytesOf("\xff\xd8\xff\xd9"), "Bad DCT header"},
      {"arithmetic coding", patched(sof + 1, {0xC9}), "Unknown DCT marker <c9>"},
      {"lossless frame", patched(sof + 1, {0xC3}), "Unknown DCT marker <c3>"},
      {"12-bit samples", patched(sof + 4, {12}), "Bad DCT precision 12"},
      {"65535 x 65535 frame", patched(sof + 5, {0xFF, 0xFF, 0xFF, 0xFF}), "too large"},
      {"zero width", patched(sof + 7, {0, 0}), "Bad DCT header"},
      {"zero sampling factor", patched(sof + 11, {0x02}), "Bad DCT header"},
      {"sampling 3 against 2", patched(sof + 11, {0x31, 0, 2, 0x21}), "unsupported sampling"},
      {"quantization table 5", patched(sof + 12, {5}), "Bad DCT header"},
      {"over-subscribed Huffman table", overSubscribed, "Bad DCT Huffman table"},
  };
  for (const Row& row : rows) {
    JpegImage image = decodeJpeg(row.data);
    EXPECT_FALSE(image.started) << row.what;
    EXPECT_TRUE(hasError(image, row.error))
        << row.what << ": " << (image.errors.empty() ? "" : image.errors[0]);
  }
}

TEST(JpegDecoder, DamagedDataEndsTheImageEarly) {
  struct Row {
    const char* what;
    std::string options;
    double keep;      // fraction of the file kept
    bool fullHeight;  // progressive images keep what earlier scans decoded
  };
  const Row rows[] = {
      {"baseline cut in half", "-sample 2x2", 0.5, false},
      {"baseline cut after the headers", "-sample 1x1", 0.2, false},
      {"progressive cut in half", "-progressive", 0.5, true},
  };
  for (const Row& row : rows) {
    Bytes jpeg = cjpeg(row.options, 64, 64);
    jpeg.resize(static_cast<size_t>(double(jpeg.size()) * row.keep));
    JpegImage image = decodeJpeg(jpeg);
    if (!image.started) {
      EXPECT_FALSE(image.errors.empty()) << row.what;
      continue;
    }
    size_t full = size_t{64} * 64 * 3;
    if (row.fullHeight) {
      EXPECT_EQ(image.samples.size(), full) << row.what;
    } else {
      EXPECT_LT(image.samples.size(), full) << row.what;
      EXPECT_EQ(image.samples.size() % (64 * 3), 0u) << row.what;  // whole rows only
    }
    EXPECT_FALSE(image.errors.empty()) << row.what;
  }
}

TEST(JpegDecoder, RestartMarkerOutOfSequenceEndsTheImageThere) {
  // One MCU row per restart interval: 16 rows of 4:2:0 each.
  Bytes jpeg = cjpeg("-sample 2x2 -restart 1", 32, 64);
  JpegImage clean = decodeJpeg(jpeg);
  ASSERT_EQ(clean.samples.size(), size_t{32} * 64 * 3);
  size_t rst1 = markerAt(jpeg, 0xD1);
  jpeg[rst1 + 1] = 0xD5;
  JpegImage damaged = decodeJpeg(jpeg);
  EXPECT_TRUE(hasError(damaged, "incorrect restart marker"));
  // Two intervals (32 rows) decode before the marker that should have been RST1.
  ASSERT_EQ(damaged.samples.size(), size_t{32} * 32 * 3);
  EXPECT_TRUE(std::equal(damaged.samples.begin(), damaged.samples.end(), clean.samples.begin()));
}

TEST(JpegDecoder, ColourTransformRules) {
  // Component identifiers 1, 2, 3 without an Adobe marker mean YCbCr; an Adobe marker with
  // transform 0 means the planes are delivered as stored.
  Bytes ycc = cjpeg("-sample 1x1");
  size_t app0 = markerAt(ycc, 0xE0);
  ycc[app0 + 4] = 'X';  // no longer a JFIF marker
  JpegDecoder withIds(ycc);
  ASSERT_TRUE(withIds.start());
  EXPECT_TRUE(withIds.colorTransform());

  Bytes rgb = cjpeg("-rgb -sample 1x1");
  JpegDecoder adobe(rgb);
  ASSERT_TRUE(adobe.start());
  EXPECT_FALSE(adobe.colorTransform());
}

TEST(JpegDecoder, ScansPastTheBoundAreIgnored) {
  // The first scan of a progressive image (DC coefficients, which need no history of
  // earlier scans) repeated until the image has more scans than kMaxJpegScans: the scans
  // within the bound still make the image.
  Bytes jpeg = cjpeg("-progressive", 16, 16);
  size_t first = markerAt(jpeg, 0xDA);
  size_t end = first + 2;
  while (end + 1 < jpeg.size() &&
         !(jpeg[end] == 0xFF && jpeg[end + 1] != 0 && (jpeg[end + 1] & 0xF8) != 0xD0)) {
    ++end;
  }
  Bytes scan(jpeg.begin() + static_cast<long>(first), jpeg.begin() + static_cast<long>(end));
  Bytes many(jpeg.begin(), jpeg.end() - 2);  // up to EOI
  for (int i = 0; i < kMaxJpegScans; ++i) {
    many.insert(many.end(), scan.begin(), scan.end());
  }
  many.push_back(0xFF);
  many.push_back(0xD9);
  JpegImage image = decodeJpeg(many);
  EXPECT_EQ(image.samples.size(), size_t{16} * 16 * 3);
  EXPECT_TRUE(hasError(image, "more than 1000 scans"))
      << (image.errors.empty() ? "no report" : image.errors[0]);
}

TEST(JpegDecoder, TrailerProblemKeepsTheRows) {
  Bytes jpeg = cjpeg("-sample 1x1", 16, 16);
  jpeg.resize(jpeg.size() - 2);  // no EOI
  JpegImage image = decodeJpeg(jpeg);
  EXPECT_EQ(image.samples.size(), size_t{16} * 16 * 3);
  EXPECT_TRUE(hasError(image, "Bad DCT trailer"));
}

}  // namespace
}  // namespace qv::test
