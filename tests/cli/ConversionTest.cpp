// Converts real documents with the built quorvane-cli and checks the sites against PyMuPDF,
// run in the test as the oracle: every page file and page image exists, every character of
// the documents' horizontal text is in the pages, and each positioned run starts on a
// character of PyMuPDF's within two pixels of its origin. The sample's first page is also
// compared byte for byte with a golden file (scripts/regen-golden rewrites it after a
// deliberate change).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"

namespace qv {
namespace {

std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return out + "'";
}

int run(const std::string& command, std::string* out = nullptr) {
  std::string full = command;
  test::ScratchDir tmp("qv-run");
  if (out != nullptr) {
    full += " >" + quote((tmp / "out.txt").string());
  }
  const int raw = std::system(full.c_str());
  if (out != nullptr) {
    *out = test::readFile(tmp / "out.txt");
  }
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

struct OracleChar {
  double x;
  double y;
  std::string c;  // UTF-8
};

struct TextRun {
  int top;
  int left;
  int size;
  std::string text;  // UTF-8, entities decoded
};

std::string unescape(std::string s) {
  static const std::pair<const char*, const char*> kEntities[] = {{"&lt;", "<"},    {"&gt;", ">"},
                                                                  {"&quot;", "\""}, {"&#39;", "'"},
                                                                  {"&nbsp;", " "},  {"&amp;", "&"}};
  for (const auto& [from, to] : kEntities) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1)) {
      s.replace(at, std::string_view(from).size(), to);
    }
  }
  return s;
}

std::vector<TextRun> readRuns(const std::string& html) {
  std::map<int, int> sizes;
  const std::regex style(R"(\.ft(\d+)\{[^}]*font-size:(\d+)px)");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), style);
       it != std::sregex_iterator(); ++it) {
    sizes[std::stoi((*it)[1])] = std::stoi((*it)[2]);
  }
  std::vector<TextRun> runs;
  const std::regex run(
      R"re(<div style="position:absolute;top:(-?\d+);left:(-?\d+)"><nobr><span class="ft(\d+)">(.*?)</span></nobr></div>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), run); it != std::sregex_iterator();
       ++it) {
    runs.push_back(
        {std::stoi((*it)[1]), std::stoi((*it)[2]), sizes[std::stoi((*it)[3])], unescape((*it)[4])});
  }
  return runs;
}

// The UTF-8 characters of text, blanks left out.
std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    std::string ch = text.substr(i, n);
    if (ch != " ") {
      out.push_back(ch);
    }
    i += n;
  }
  return out;
}

struct ConvertCase {
  const char* file;  // below the corpus folder, or "sample" for the bundled sample
  int pages;
};

class ConversionTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConversionTest, SiteHoldsTheDocumentsTextWhereTheOracleFindsIt) {
  const ConvertCase& c = GetParam();
  const std::filesystem::path source = std::string(c.file) == "sample"
                                           ? test::sourceDir() / "examples" / "sample.pdf"
                                           : test::sourceDir() / "tests" / "corpus" / c.file;
  test::ScratchDir dir("qv-convert");
  const std::filesystem::path pdf = dir / "doc.pdf";
  std::filesystem::copy_file(source, pdf);
  const std::string cli = (test::binDir() / "quorvane-cli").string();
  ASSERT_EQ(run(quote(cli) + " " + quote(pdf.string()) + " 2>/dev/null"), 0) << c.file;

  std::string oracleText;
  ASSERT_EQ(
      run("/usr/bin/python3 " + quote((test::sourceDir() / "tests/cli/text_oracle.py").string()) +
              " " + quote(pdf.string()),
          &oracleText),
      0)
      << "the PyMuPDF oracle failed on " << c.file;
  std::map<int, std::vector<OracleChar>> oracle;
  std::istringstream lines(oracleText);
  for (std::string line; std::getline(lines, line);) {
    int page;
    double x, y;
    char ch[16] = {};
    if (std::sscanf(line.c_str(), "%d\t%lf\t%lf\t%15s", &page, &x, &y, ch) == 4) {
      oracle[page].push_back({x, y, ch});
    }
  }

  const std::filesystem::path site = dir / "doc";
  for (const char* name : {"index.htm", "pg_index.htm", "pg_nav.htm", "pg_bmark.htm"}) {
    EXPECT_TRUE(std::filesystem::exists(site / name)) << c.file << ": " << name;
  }
  for (int page = 1; page <= c.pages; ++page) {
    char name[32];
    std::snprintf(name, sizeof name, "pg_%04d", page);
    const std::filesystem::path htm = site / (std::string(name) + ".htm");
    ASSERT_TRUE(std::filesystem::exists(htm)) << c.file << ": " << htm;
    EXPECT_TRUE(std::filesystem::exists(site / (std::string(name) + ".png"))) << c.file;
    const std::vector<TextRun> runs = readRuns(test::readFile(htm));
    std::map<std::string, int> missing;
    for (const OracleChar& o : oracle[page]) {
      ++missing[o.c];
    }
    for (const TextRun& run : runs) {
      for (const std::string& ch : characters(run.text)) {
        --missing[ch];
      }
      const std::vector<std::string> chars = characters(run.text);
      if (chars.empty()) {
        continue;
      }
      const int baseline = run.top + run.size - 2;
      bool placed = false;
      for (const OracleChar& o : oracle[page]) {
        placed = placed || (o.c == chars.front() && std::fabs(o.x - run.left) <= 2 &&
                            std::fabs(o.y - baseline) <= 2);
      }
      EXPECT_TRUE(placed) << c.file << " page " << page << ": run '" << run.text << "' at "
                          << run.left << "," << baseline << " starts on no oracle character";
    }
    for (const auto& [ch, count] : missing) {
      EXPECT_EQ(count, 0) << c.file << " page " << page << ": character '" << ch << "' "
                          << (count > 0 ? "missing" : "extra") << " " << std::abs(count)
                          << " times";
    }
  }
}

const ConvertCase kDocuments[] = {
    {"sample", 3},
    {"navigation/qpdf-link-annots.pdf", 4},
    {"documents/pypdf-crazyones-pdfa.pdf", 1},
    {"navigation/pdfjs-nested_outline.pdf", 9},
    {"annotations-forms/pypdf-annotated_pdf.pdf", 1},
    // Crop boxes offset from the media box, on pages turned by every quarter.
    {"graphics/qpdf-boxes.pdf", 8},
};

INSTANTIATE_TEST_SUITE_P(Documents, ConversionTest, ::testing::ValuesIn(kDocuments),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) {
                               ch = '_';
                             }
                           }
                           return name;
                         });

TEST(ConversionGoldenTest, SamplePageMatchesTheGoldenFile) {
  test::ScratchDir dir("qv-golden");
  std::filesystem::copy_file(test::sourceDir() / "examples" / "sample.pdf", dir / "sample.pdf");
  const std::string cli = (test::binDir() / "quorvane-cli").string();
  ASSERT_EQ(run(quote(cli) + " " + quote((dir / "sample.pdf").string()) + " 2>/dev/null"), 0);
  EXPECT_EQ(test::readFile(dir / "sample" / "pg_0001.htm"),
            test::readFile(test::fixturesDir() / "golden" / "sample_pg_0001.htm"))
      << "run scripts/regen-golden after a deliberate change of the page output";
}

}  // namespace
}  // namespace qv
