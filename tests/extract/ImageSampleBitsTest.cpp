// Image samples of every bit width PDF allows, packed most significant bit first across byte
// boundaries (PDF 1.7, 8.9.3): read through the bridge as a conversion reads them. Widths of
// 3, 5, 7, 9, 12 and 15 bits once shifted by a negative amount and read the wrong bits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extract/DocBridge.h"
#include "tests/support/PdfFixture.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

constexpr int kSamples = 8;
constexpr int kScale = 10;  // each sample drawn as a 10 x 10 pixel block

std::vector<uint32_t> sampleValues(int bits) {
  std::vector<uint32_t> values;
  for (int i = 0; i < kSamples; ++i) {
    values.push_back(static_cast<uint32_t>(i * 37 + 5) % (1u << bits));
  }
  return values;
}

// The samples as a string of '0' and '1', then cut into bytes: the packing spelled out.
std::string packed(const std::vector<uint32_t>& values, int bits) {
  std::string digits;
  for (uint32_t v : values) {
    for (int b = bits - 1; b >= 0; --b) {
      digits += ((v >> b) & 1) != 0 ? '1' : '0';
    }
  }
  digits.append((8 - digits.size() % 8) % 8, '0');
  std::string bytes;
  for (size_t i = 0; i < digits.size(); i += 8) {
    bytes += static_cast<char>(std::stoi(digits.substr(i, 8), nullptr, 2));
  }
  return bytes;
}

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out + ">";
}

TEST(ImageSampleBits, EveryWidthReadsItsOwnBits) {
  test::ScratchDir dir("qv-image-bits");
  for (int bits : {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16}) {
    SCOPED_TRACE("BitsPerComponent " + std::to_string(bits));
    const std::vector<uint32_t> values = sampleValues(bits);
    test::PdfFixture pdf;
    pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.add(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 80 10] /Contents 4 0 R "
        "/Resources << /XObject << /Im 5 0 R >> >> >>");
    pdf.add(test::PdfFixture::stream("", "80 0 0 10 0 0 cm /Im Do"));
    pdf.add(test::PdfFixture::stream(
        "/Type /XObject /Subtype /Image /Width 8 /Height 1 /ColorSpace /DeviceGray "
        "/BitsPerComponent " +
            std::to_string(bits) + " /Filter /ASCIIHexDecode",
        hex(packed(values, bits))));
    const auto file = dir / ("bits" + std::to_string(bits) + ".pdf");
    test::writeFile(file, pdf.build());

    DocBridgeHandlePtr handle = DocBridgeOpen(file, std::nullopt, std::nullopt, 72, {}).handle;
    ASSERT_TRUE(handle);
    std::unique_ptr<PDFPageRecord> record = DocBridgeGetPage(handle.get(), 1);
    ASSERT_TRUE(record);
    const PDFImageItem* image = nullptr;
    for (const PDFPageItem& item : record->items) {
      if (const auto* found = item.as<PDFImageItem>()) {
        image = found;
      }
    }
    ASSERT_NE(image, nullptr);
    ASSERT_GT(image->header.width, 0);
    const int32_t width = image->header.width;
    for (int i = 0; i < kSamples; ++i) {
      // The centre of the sample's block, in the image item's own pixels.
      const int32_t x = (i * kScale + kScale / 2) * width / (kSamples * kScale);
      const uint8_t red = image->pixels[static_cast<size_t>(x) * 4 + 2];
      const double expected = 255.0 * values[i] / ((1u << bits) - 1);
      EXPECT_NEAR(red, expected, 1.0) << "sample " << i << " = " << values[i];
    }
  }
}

}  // namespace
}  // namespace qv
