// The DCTDecode and CCITTFaxDecode filters as the factory builds them: parameters reach the
// decoder, a reset starts the image again, a refused image reads as empty after a report.

#include <gtest/gtest.h>

#include "CodecTestUtil.h"
#include "Jbig2TestUtil.h"
#include "pdf/codecs/ImageInput.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/core/FileRangeStream.h"
#include "pdf/filters/FilterFactory.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"

namespace qv::test {
namespace {

std::unique_ptr<CPDFStream> filter(const std::string& name, const std::string& data,
                                   CPDFObject params) {
  FilterFactory factory;
  return factory.makeFilter(name, makeMemoryStream(data), params);
}

std::string readAll(CPDFStream& s) {
  s.reset();
  return s.readAll(size_t{1} << 24);
}

TEST(CodecStreams, EncodedInputIsReadUpToItsBound) {
  // The image decoders read their whole input, up to kMaxEncodedImageBytes (a gigabyte; the
  // bound is given here as a parameter, as the decoders give the constant). Input that ends
  // at the bound is no fault; one byte more is cut and reported.
  for (const size_t bound : {size_t{100}, size_t{65536} * 2 + 5}) {
    for (const size_t size : {bound - 1, bound, bound + 1, bound * 3}) {
      SCOPED_TRACE(std::to_string(bound) + " " + std::to_string(size));
      std::string data(size, 'x');
      data.back() = 'z';
      ErrorLog log;
      auto input = makeMemoryStream(data);
      input->reset();
      const std::vector<uint8_t> read = readEncodedImage(input.get(), bound);
      EXPECT_EQ(std::string(read.begin(), read.end()), data.substr(0, bound));
      EXPECT_EQ(log.countContaining("Encoded image data exceeds " + std::to_string(bound)),
                size > bound ? 1u : 0u);
    }
  }
}

TEST(CodecStreams, FaxParametersReachTheDecoder) {
  CPDFObject params = CPDFObject::makeDict(nullptr);
  params.getDict()->add("K", CPDFObject::makeInt(-1));
  params.getDict()->add("Columns", CPDFObject::makeInt(8));
  params.getDict()->add("Rows", CPDFObject::makeInt(2));
  params.getDict()->add("EndOfBlock", CPDFObject::makeBool(false));
  params.getDict()->add("BlackIs1", CPDFObject::makeBool(true));
  // Group 4: H(3 white, 5 black), then V0 V0; three rows coded, Rows says 2.
  auto s = filter("CCF", "\x30\x7f\x80", std::move(params));
  EXPECT_EQ(s->getKind(), StreamKind::CCITTFax);
  EXPECT_EQ(readAll(*s), "\x1f\x1f");
  EXPECT_EQ(readAll(*s), "\x1f\x1f");  // a second reset reads the same rows
}

TEST(CodecStreams, Jbig2ReadsItsGlobalsFirst) {
  // The globals hold the page information, the image data an MMR region coded as the fax
  // case above: rows of 3 white and 5 black pixels, delivered with 0 for black.
  Bytes globals = pageInfo(8, 2);
  Bytes data = segment(1, 38, regionInfo(8, 2, 0, 0, 0) + Bytes{1, 0x30, 0x7f, 0x80});
  CPDFObject params = CPDFObject::makeDict(nullptr);
  params.getDict()->add("JBIG2Globals",
                        CPDFObject::makeStream(RefPtr<CPDFStream>::adopt(
                            makeMemoryStream(std::string(globals.begin(), globals.end())))));
  auto s = filter("JBIG2Decode", std::string(data.begin(), data.end()), std::move(params));
  EXPECT_EQ(s->getKind(), StreamKind::JBIG2);
  EXPECT_EQ(readAll(*s), "\xe0\xe0");
  EXPECT_EQ(readAll(*s), "\xe0\xe0");  // a second reset reads the same rows
  ErrorLog log;
  auto alone = filter("JBIG2Decode", std::string(data.begin(), data.end()), CPDFObject::makeNull());
  EXPECT_EQ(readAll(*alone), "");
  EXPECT_EQ(log.count("JBIG2 data holds no page information"), 1u);
}

TEST(CodecStreams, JpegReadsAgainAfterReset) {
  ScratchDir dir("qv-dct-stream");
  writeFile(dir / "in.pgm", "P5\n3 2\n255\n\x10\x80\xf0\x20\x40\x60");
  ASSERT_EQ(runShell("cjpeg -grayscale -quality 100 '" + (dir / "in.pgm").string() + "' > '" +
                     (dir / "out.jpg").string() + "'"),
            0);
  auto s = filter("DCTDecode", readFile(dir / "out.jpg"), CPDFObject::makeNull());
  EXPECT_EQ(s->getKind(), StreamKind::DCT);
  std::string first = readAll(*s);
  EXPECT_EQ(first.size(), 6u);
  EXPECT_EQ(readAll(*s), first);
}

TEST(CodecStreams, RefusedImagesReadAsEmptyAfterAReport) {
  ErrorLog log;
  auto jpeg = filter("DCT", "\xff\xd8\xff\xc9\x00\x0b\x08", CPDFObject::makeNull());
  EXPECT_EQ(readAll(*jpeg), "");
  EXPECT_EQ(log.count("Unknown DCT marker <c9>"), 1u);

  CPDFObject params = CPDFObject::makeDict(nullptr);
  params.getDict()->add("Columns", CPDFObject::makeInt(100000));
  auto fax = filter("CCITTFaxDecode", "\xff", std::move(params));
  EXPECT_EQ(readAll(*fax), "");
  EXPECT_EQ(log.count("Bad CCITTFax Columns 100000"), 1u);
}

}  // namespace
}  // namespace qv::test
