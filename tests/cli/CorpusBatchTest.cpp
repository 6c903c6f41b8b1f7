// The whole corpus converted by quorvane-cli in one batch, as a user would convert a folder:
// the process ends normally, every file either becomes a site or is named on standard error
// with a reason, a file skipped for its password converts when given the password the
// manifest knows, a file the engine must open is never skipped for anything else, and nothing
// is left beside the sites or in the temporary folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/CorpusManifest.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

bool hasSite(const fs::path& pdf) {
  const fs::path site = fs::path(pdf).replace_extension();
  return fs::exists(site / "index.htm") && fs::exists(site / "pg_0001.htm");
}

TEST(CorpusBatch, EveryFileConvertsOrIsSkippedWithAReason) {
  const std::vector<test::CorpusFile> corpus = test::readCorpusManifest();
  ASSERT_FALSE(corpus.empty()) << "the corpus manifest cannot be read";
  test::ScratchDir dir("qv-corpus-batch");
  const fs::path root = dir / "corpus";
  const fs::path tmp = dir / "tmp";
  fs::create_directories(tmp);
  for (const test::CorpusFile& file : corpus) {
    fs::create_directories((root / file.path).parent_path());
    fs::copy_file(test::corpusDir() / file.path, root / file.path);
  }
  const std::string cli = test::shellQuote((test::binDir() / "quorvane-cli").string());
  const std::string env = "TMPDIR=" + test::shellQuote(tmp.string()) + " ";
  const int status = test::runShell(env + cli + " " + test::shellQuote(root.string()) +
                                    " >/dev/null 2>" + test::shellQuote((dir / "err").string()));
  ASSERT_TRUE(status == 0 || status == 1) << "the batch ended with status " << status;

  // "quorvane-cli: skipped PATH: REASON", one line per file not converted.
  std::map<std::string, std::string> skipped;
  std::istringstream lines(test::readFile(dir / "err"));
  const std::string prefix = "quorvane-cli: skipped ";
  for (std::string line; std::getline(lines, line);) {
    const size_t end = line.find(".pdf: ");
    if (line.rfind(prefix, 0) == 0 && end != std::string::npos) {
      skipped[line.substr(prefix.size(), end + 4 - prefix.size())] = line.substr(end + 6);
    }
  }

  for (const test::CorpusFile& file : corpus) {
    const fs::path pdf = root / file.path;
    const auto skip = skipped.find(pdf.string());
    if (skip == skipped.end()) {
      EXPECT_TRUE(hasSite(pdf)) << file.path << ": neither converted nor skipped";
      continue;
    }
    EXPECT_FALSE(skip->second.empty()) << file.path << ": skipped without a reason";
    const bool password = skip->second.find("password") != std::string::npos;
    if (!password) {
      EXPECT_FALSE(test::expectedToOpen(file)) << file.path << ": skipped: " << skip->second;
      continue;
    }
    const auto user = test::knownPassword(file.userPassword);
    const auto owner = test::knownPassword(file.ownerPassword);
    if (!user && !owner) {
      continue;
    }
    const std::string given = user ? " --user-password " + test::shellQuote(*user)
                                   : " --owner-password " + test::shellQuote(*owner);
    EXPECT_EQ(test::runShell(env + cli + given + " " + test::shellQuote(pdf.string()) +
                             " >/dev/null 2>&1"),
              0)
        << file.path << ": does not convert with the manifest's password";
    EXPECT_TRUE(hasSite(pdf)) << file.path;
  }

  // Beside the corpus files only their sites; the temporary folder is left empty.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path relative = fs::relative(entry.path(), root);
    // The corpus's own folders, and what lies inside a site.
    if (entry.path().parent_path() == root || std::distance(relative.begin(), relative.end()) > 2) {
      continue;
    }
    const bool isPdf = entry.is_regular_file() && entry.path().extension() == ".pdf";
    const bool isSite =
        entry.is_directory() && fs::exists(fs::path(entry.path()).replace_extension(".pdf"));
    EXPECT_TRUE(isPdf || isSite) << "written beside the sites: " << relative;
  }
  EXPECT_TRUE(fs::is_empty(tmp)) << "left in the temporary folder: "
                                 << fs::directory_iterator(tmp)->path();
}

}  // namespace
}  // namespace qv
