// pdf/LIMITS.md and image/LIMITS.md name every bound against hostile input with the tests
// that show it. This keeps each index whole: a new kMax constant must be added to it, and a test it
// names must exist (a renamed or removed test shows here).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "tests/support/TestPaths.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

std::string allSources(const fs::path& folder) {
  std::string text;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) {
      text += readFile(entry.path());
      text += '\n';
    }
  }
  return text;
}

// Checks <folder>/LIMITS.md against the kMax constants of <folder> and the tests of the tree.
void checkIndex(const std::string& folder, size_t fewestLimits) {
  const std::string indexName = folder + "/LIMITS.md";
  const std::string index = readFile(sourceDir() / folder / "LIMITS.md");
  ASSERT_FALSE(index.empty()) << indexName << " is missing";

  const std::string engine = allSources(sourceDir() / folder);
  const std::regex limit(R"(constexpr\s+[\w:<>]+\s+(kMax\w+|kDocumentMemoryBudget)\b)");
  std::set<std::string> limits;
  for (std::sregex_iterator it(engine.begin(), engine.end(), limit), end; it != end; ++it) {
    limits.insert((*it)[1]);
  }
  EXPECT_GE(limits.size(), fewestLimits);  // the scan itself works
  for (const std::string& name : limits) {
    EXPECT_NE(index.find("`" + name + "`"), std::string::npos)
        << name << " is not in " << indexName;
  }

  // "Suite.Name" of every TEST, TEST_F and TEST_P of the test sources.
  const std::string tests = allSources(sourceDir() / "tests");
  std::set<std::string> defined;
  for (size_t pos = tests.find("TEST"); pos != std::string::npos;
       pos = tests.find("TEST", pos + 4)) {
    size_t open = pos + 4;
    if (tests.compare(open, 2, "_F") == 0 || tests.compare(open, 2, "_P") == 0) {
      open += 2;
    }
    if (open >= tests.size() || tests[open] != '(') {
      continue;
    }
    const size_t close = tests.find(')', open);
    std::string args = tests.substr(open + 1, close - open - 1);
    args.erase(std::remove_if(args.begin(), args.end(),
                              [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
               args.end());
    const size_t comma = args.find(',');
    if (comma != std::string::npos) {
      defined.insert(args.substr(0, comma) + "." + args.substr(comma + 1));
    }
  }
  // Every row of the table names at least one test of its bound.
  const std::regex testName(R"(`[A-Z]\w*\.\w+`)");
  int rows = 0;
  for (size_t at = 0; at < index.size();) {
    const size_t eol = std::min(index.find('\n', at), index.size());
    const std::string line = index.substr(at, eol - at);
    at = eol + 1;
    if (line.rfind("| `k", 0) == 0) {
      EXPECT_TRUE(std::regex_search(line, testName))
          << indexName << ": this row names no test: " << line;
      ++rows;
    }
  }
  EXPECT_GE(rows, static_cast<int>(fewestLimits));  // the rows were found

  const std::regex named(R"(`([A-Z]\w*\.\w+)`)");
  int checked = 0;
  for (std::sregex_iterator it(index.begin(), index.end(), named), end; it != end; ++it) {
    EXPECT_EQ(defined.count((*it)[1]), 1u)
        << (*it)[1] << " is named in " << indexName << " but no such test exists";
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(LimitsIndex, EveryLimitIsIndexed) {
  checkIndex("pdf", 20);
}

// The image buffers and codecs outside the engine keep their own index.
TEST(LimitsIndex, EveryImageLimitIsIndexed) {
  checkIndex("image", 2);
}

}  // namespace
}  // namespace qv::test
