// Runs the built quorvane-cli and checks its exit status and its messages.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "options/OptionTable.h"
#include "tests/support/PdfFixture.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

// Runs the program in folder with the given (shell-quoted) arguments; `asUser` runs it with
// the user and group ids of that account instead (the shell opens the output files first).
test::CapturedRun runCli(const test::ScratchDir& folder, const std::string& args,
                         const std::string& asUser = "") {
  std::string prefix;
  if (!asUser.empty()) {
    prefix = "setpriv --reuid=" + asUser + " --regid=" + asUser + " --clear-groups ";
  }
  return test::runCapturing("cd " + test::shellQuote(folder.path().string()) + " && " + prefix +
                                test::shellQuote((test::binDir() / "quorvane-cli").string()) + " " +
                                args,
                            folder.path());
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "empty" / "inner");
    std::filesystem::create_directories(dir_ / "tree" / "deep");
    test::writeFile(dir_ / "garbage.pdf", "%PDF-1.4 this is not a document");
    test::writeFile(dir_ / "tree" / "deep" / "Upper.PDF", "not a document either");
    test::writeFile(dir_ / "tree" / "notes.txt", "text");
    test::writeFile(dir_ / "empty" / "inner" / "readme.pdf.txt", "text");
    test::writeFile(dir_ / "settings.ini", "[Output Html]\nFrame Structure=2\n");
    std::filesystem::copy_file(test::sourceDir() / "examples" / "sample.pdf", dir_ / "sample.pdf");
  }
  test::ScratchDir dir_{"qv-cli"};
};

TEST_F(CliTest, StatusesAndMessages) {
  struct Case {
    const char* args;
    int status;
    const char* errContains;
  };
  const Case cases[] = {
      {"", 2, "no PDF file or folder given"},
      // A missing input is named and left out; the rest still convert.
      {"missing.pdf", 1, "skipped missing.pdf: No such file or directory"},
      {"missing.pdf garbage.pdf", 1, "garbage.pdf: a PDF document damaged beyond repair"},
      {"garbage.pdf missing.pdf", 1, "skipped missing.pdf: No such file or directory"},
      {"--bogus garbage.pdf", 2, "unknown option --bogus"},
      {"--set 'No Such Key=1' garbage.pdf", 2, "unknown settings key \"No Such Key\""},
      {"--set 'Start Page=12a' garbage.pdf", 2, "must be a whole number"},
      {"--set 'Jpeg Quality=500' missing.pdf", 2, "must lie between 1 and 100, not 500"},
      {"--set 'Frame Structure=7' garbage.pdf", 2, "must lie between 0 and 2, not 7"},
      {"--set Frame garbage.pdf", 2, "--set needs KEY=VALUE"},
      {"--settings nowhere.ini garbage.pdf", 2, "settings file not found"},
      {"--owner-password", 2, "needs a value"},
      {"empty", 1, "skipped empty: no PDF files in this folder"},
      {"garbage.pdf", 1, "garbage.pdf: a PDF document damaged beyond repair"},
      {"tree", 1, "deep/Upper.PDF: not a PDF document"},
      {"--settings settings.ini --set 'frame structure=1' --user-password x garbage.pdf", 1,
       "garbage.pdf: a PDF document damaged beyond repair"},
      {"--info garbage.pdf", 1, "garbage.pdf: a PDF document damaged beyond repair"},
      {"--info tree missing.pdf", 1, "Upper.PDF: not a PDF document"},
  };
  for (const Case& c : cases) {
    test::CapturedRun result = runCli(dir_, c.args);
    EXPECT_EQ(result.status, c.status) << c.args << "\n" << result.err;
    EXPECT_NE(result.err.find(c.errContains), std::string::npos) << c.args << "\n" << result.err;
    // Every line on standard error carries the program's name (a usage error adds a
    // line that points at --help).
    for (size_t line = 0, end; (end = result.err.find('\n', line)) != std::string::npos;
         line = end + 1) {
      if (result.err.compare(line, 5, "Try '") != 0) {
        EXPECT_EQ(result.err.compare(line, 14, "quorvane-cli: "), 0) << c.args << "\n"
                                                                     << result.err;
      }
    }
    // Captions only go to a terminal; nothing is written for a file that did not open.
    EXPECT_EQ(result.err.find("Convert finished."), std::string::npos) << c.args;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "garbage"));
}

// Older Chinese writers fill a font without a font file with GBK codes: read under the
// default code page they stay bytes, under "Legacy Code Page=1" they are the characters.
TEST_F(CliTest, LegacyCodePageSettingReadsDoubleByteText) {
  test::PdfFixture pdf;
  pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
  pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.add(
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>");
  pdf.add(test::PdfFixture::stream("", "BT /F1 12 Tf 10 50 Td <C4E3BAC3> Tj ET"));
  pdf.add("<< /Type /Font /Subtype /TrueType /BaseFont /SimSun /Encoding /WinAnsiEncoding >>");
  pdf.write(dir_ / "gbk.pdf");
  const struct {
    const char* set;
    const char* text;
  } cases[] = {{"", "\xC3\x84\xC3\xA3\xC2\xBA\xC3\x83"},  // the four bytes as Windows-1252
               {"--set 'Legacy Code Page=1'", "\xE4\xBD\xA0\xE5\xA5\xBD"}};  // U+4F60 U+597D
  for (const auto& c : cases) {
    test::CapturedRun result = runCli(dir_, std::string(c.set) + " gbk.pdf");
    ASSERT_EQ(result.status, 0) << c.set << "\n" << result.err;
    const std::string page = test::readFile(dir_ / "gbk" / "pg_0001.htm");
    EXPECT_NE(page.find(c.text), std::string::npos) << c.set << "\n" << page;
  }
}

TEST_F(CliTest, UnreadableFileIsNamed) {
  test::writeFile(dir_ / "locked.pdf", "%PDF-1.4");
  chmod((dir_ / "locked.pdf").c_str(), 0);
  // Root reads every file whatever its mode: as root (how setup and CI run) the program runs
  // as the unprivileged user nobody instead, who may read the folder but not the file.
  std::string user;
  if (geteuid() == 0) {
    ASSERT_EQ(test::runShell("command -v setpriv >/dev/null"), 0) << "setpriv (util-linux) missing";
    chmod(dir_.path().c_str(), 0755);
    user = "65534";
  }
  test::CapturedRun result = runCli(dir_, "locked.pdf", user);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("locked.pdf: cannot be read (Permission denied)"), std::string::npos);
}

// Something of the user's where a file of the site goes (here a folder, which would stop
// root as well as anyone from writing there): the site is written in a private folder and
// published whole, so the conversion completes, and the user's folder is kept beside the
// site's file under a ".kept" name and named. A write that does fail is tested with a full and
// a read-only file system in WritingRulesTest.
TEST_F(CliTest, ASiteFileNameTakenByTheUserIsKeptAside) {
  const char* const obstacles[] = {"pg_0002.htm", "pg_0002.png", "pg_nav.htm",
                                   "images/pg_back.gif"};
  for (const char* obstacle : obstacles) {
    SCOPED_TRACE(obstacle);
    const auto site = dir_ / "sample";
    std::filesystem::remove_all(site);
    std::filesystem::create_directories(site / obstacle / "occupied");
    test::CapturedRun result = runCli(dir_, "sample.pdf");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find(obstacle), std::string::npos) << result.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(site / obstacle));
    EXPECT_TRUE(
        std::filesystem::is_directory(site / (std::string(obstacle) + ".kept") / "occupied"));
    EXPECT_TRUE(std::filesystem::exists(site / "pg_0003.htm"));
  }
}

TEST_F(CliTest, HelpDocumentsEveryOption) {
  test::CapturedRun result = runCli(dir_, "--help");
  EXPECT_EQ(result.status, 0);
  for (const char* option :
       {"--settings", "--set", "--owner-password", "--user-password", "--open", "--verbose",
        "--info", "--help", "Exit status", "Bookmark Expand",
        // Keys whose values mean the opposite of their names say what each value does.
        "IgnoreImages (0 to 1, default 1)\n        0 no page images",
        "Jpeg Gray Scale (0 to 1, default 1)\n        0 grey",
        "Hyperlinks (0 to 1, default 0)\n        0 the PDF's links become HTML links",
        "Jpeg Quality (1 to 100, default 70)", "Links (0 to 16777215, default 16711731)",
        "Custom Title (text, default \"PDF Document Title\")", "Bookmark Expand (default 0)"}) {
    EXPECT_NE(result.out.find(option), std::string::npos) << option;
  }
  // Every settings key, each on a line of its own.
  for (const OptionRow& row : OptionRows()) {
    if (row.key != nullptr) {
      EXPECT_NE(result.out.find("\n  " + std::string(row.key) + " ("), std::string::npos)
          << row.key;
    }
  }
  ASSERT_FALSE(result.out.empty());
  EXPECT_EQ(result.out.back(), '\n');
  for (size_t line = 0, end; (end = result.out.find('\n', line)) != std::string::npos;
       line = end + 1) {
    EXPECT_LE(end - line, 80u) << result.out.substr(line, end - line);
  }
}

}  // namespace
}  // namespace qv
