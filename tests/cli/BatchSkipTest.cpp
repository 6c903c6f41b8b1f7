// One hostile file in a batch is skipped by name and the batch goes on: quorvane-cli --info
// over three files whose middle one holds four million unclosed brackets as its catalog.
// Such a file once took some 50 bytes a bracket (800 MB for sixteen million) and, under an
// address-space limit, ended the whole process with "Out of memory". Four million brackets
// would take some 200 MB that way, past the 128 MB limit the program runs under here, while
// the program itself needs about 20 MB of address space.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/PdfFixture.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) {
    ++n;
  }
  return n;
}

std::string onePage(const std::string& catalog) {
  test::PdfFixture pdf;
  pdf.add(catalog);
  pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  return pdf.build();
}

TEST(BatchSkip, HostileFileInTheMiddleIsSkippedByName) {
  test::ScratchDir dir("qv-batch");
  test::writeFile(dir / "first.pdf", onePage("<< /Type /Catalog /Pages 2 0 R >>"));
  test::writeFile(dir / "deep.pdf", onePage(std::string(size_t{4} << 20, '[')));
  test::writeFile(dir / "last.pdf", onePage("<< /Type /Catalog /Pages 2 0 R >>"));

  // An address-space limit makes a file that takes the machine's memory end the process, as
  // it would on a smaller machine. AddressSanitizer reserves terabytes of address space, so
  // its build runs without the limit (and still checks the result).
// g++ defines __SANITIZE_ADDRESS__; clang 14 only answers __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define QV_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_UNDER_ASAN 1
#endif
#endif
#if defined(QV_UNDER_ASAN)
  const std::string limit;
  std::fprintf(stderr, "note: sanitizer build, run without the address-space limit\n");
#else
  const std::string limit = "ulimit -v 131072 && ";
#endif
  // In a shell of its own, so the limit ends with it.
  const test::CapturedRun run = test::runCapturing(
      "sh -c " + test::shellQuote("cd " + test::shellQuote(dir.path().string()) + " && " + limit +
                                  test::shellQuote((test::binDir() / "quorvane-cli").string()) +
                                  " --info first.pdf deep.pdf last.pdf"),
      dir.path());
  ASSERT_NE(run.status, -1) << "the shell did not end normally";
  const std::string& out = run.out;
  const std::string& err = run.err;
  EXPECT_EQ(run.status, 1) << err;
  EXPECT_EQ(occurrences(out, "Number of Pages: 1"), 2u) << out;
  EXPECT_NE(out.find("first.pdf"), std::string::npos);
  EXPECT_NE(out.find("last.pdf"), std::string::npos);
  // Named with its reason: past the nesting bound the object ends, so depending on how far
  // the parser gets the file is either too large to read or damaged beyond repair.
  EXPECT_EQ(occurrences(err, "deep.pdf: "), 1u) << err;
  EXPECT_EQ(err.find("Out of memory"), std::string::npos) << err;
}

}  // namespace
}  // namespace qv
