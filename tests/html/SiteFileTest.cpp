/*
 * Checks WriteSiteFile's three modes through files in a scratch directory: replacing text with LF
 * turned into CRLF, replacing raw bytes, and appending text. It also checks that a failure reports
 * the requested path with the system's error text and leaves no file behind.
 */
#include "html/SiteFile.h"

#include <gtest/gtest.h>

#include "tests/support/TestPaths.h"

namespace qv {
namespace {

TEST(SiteFileTest, WritesCrLfUnderTheRealNameOnly) {
  test::ScratchDir dir("qv-html-sitefile");
  const auto file = dir / "a.htm";
  ASSERT_TRUE(WriteSiteFile(file, "one\ntwo\n").ok());
  EXPECT_EQ(test::readFile(file), "one\r\ntwo\r\n");
  // No a.htm.part companion remains after a successful write.
  EXPECT_FALSE(std::filesystem::exists(dir / "a.htm.part"));
  ASSERT_TRUE(WriteSiteFile(file, "").ok());
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
  // Bytes are written as they are.
  ASSERT_TRUE(
      WriteSiteFile(dir / "b.gif", std::string("G\nI\0F", 5), SiteWrite::ReplaceBytes).ok());
  EXPECT_EQ(test::readFile(dir / "b.gif"), std::string("G\nI\0F", 5));
}

TEST(SiteFileTest, AppendKeepsEarlierPieces) {
  test::ScratchDir dir("qv-html-append");
  const auto file = dir / "index.htm";
  ASSERT_TRUE(WriteSiteFile(file, "first\n", SiteWrite::AppendText).ok());
  ASSERT_TRUE(WriteSiteFile(file, "second", SiteWrite::AppendText).ok());
  // Each append converts its own text: "first\n" becomes "first\r\n", and "second" follows with no
  // separator.
  EXPECT_EQ(test::readFile(file), "first\r\nsecond");
}

// A file that cannot be written comes back with its path and the system's reason, and leaves
// no temporary file behind.
TEST(SiteFileTest, FailureNamesThePathAndTheReason) {
  test::ScratchDir dir("qv-html-sitefail");
  test::writeFile(dir / "plain", "");
  struct Case {
    std::filesystem::path file;
    SiteWrite how;
    const char* reason;
  };
  const Case cases[] = {
      {dir / "missing" / "b.htm", SiteWrite::ReplaceText, "No such file or directory"},
      {dir / "plain" / "b.htm", SiteWrite::ReplaceText, "Not a directory"},
      {dir / "plain" / "b.gif", SiteWrite::ReplaceBytes, "Not a directory"},
      {dir / "plain" / "index.htm", SiteWrite::AppendText, "Not a directory"},
      {dir.path(), SiteWrite::AppendText, "Is a directory"},
  };
  for (const Case& c : cases) {
    const FileStatus status = WriteSiteFile(c.file, "x", c.how);
    EXPECT_FALSE(status.ok()) << c.file;
    EXPECT_EQ(status.path, c.file);
    EXPECT_EQ(status.reason, c.reason) << c.file;
  }
  // Only "plain" may remain, so none of the failed writes left a file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace qv
