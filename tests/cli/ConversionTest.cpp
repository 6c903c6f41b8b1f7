// Converts real documents with the built quorvane-cli and checks the sites against PyMuPDF,
// run in the test as the oracle: every page file and page image exists, every character of
// the documents' horizontal text is in the pages, and each positioned run starts on a
// character of PyMuPDF's within two pixels of its origin. The sample's first page is also
// compared byte for byte with a golden file (scripts/regen-golden rewrites it after a
// deliberate change).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

using test::shellQuote;

// The exit status of `command`; its standard output in `out` when given.
int run(const std::string& command, std::string* out = nullptr) {
  if (out == nullptr) {
    return test::runShell(command);
  }
  test::CommandResult result = test::runCommand(command);
  *out = std::move(result.out);
  return result.status;
}

struct OracleChar {
  double x;
  double y;
  std::string c;  // UTF-8
};

struct TextRun {
  int top;
  int left;
  int baseline;      // where a browser puts the run's baseline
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

// The baseline of a line of text in a browser: half the line height plus half the difference
// of ascent and descent of the face it draws with below the box top. The faces standing in for
// the page's fonts are Liberation and DejaVu: (0.905 - 0.212) / 2 of the size for the
// proportional ones, (0.833 - 0.300) / 2 for the monospaced one standing in for Courier. Without
// a line height, the run's box top lies two pixels less than the size above the baseline.
struct RunStyle {
  int size = 0;
  double lineHeight = 0;
  bool monospaced = false;
};

int baselineOf(const RunStyle& style, int top) {
  if (style.lineHeight <= 0) {
    return top + style.size - 2;
  }
  const double share = style.monospaced ? 0.2665 : 0.3465;
  return static_cast<int>(std::lround(top + style.lineHeight / 2 + share * style.size));
}

std::vector<TextRun> readRuns(const std::string& html) {
  std::map<int, RunStyle> styles;
  const std::regex style(R"(\.ft(\d+)\{([^}]*)\})");
  const std::regex size(R"(font-size:(\d+)px)");
  const std::regex family(R"(font-family:([^;]*);)");
  const std::regex lineHeight(R"(line-height:([0-9.]+)px)");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), style);
       it != std::sregex_iterator(); ++it) {
    const std::string body = (*it)[2];
    RunStyle& s = styles[std::stoi((*it)[1])];
    std::smatch m;
    if (std::regex_search(body, m, size)) {
      s.size = std::stoi(m[1]);
    }
    if (std::regex_search(body, m, family)) {
      const std::string f = m[1];
      s.monospaced = f.find("Courier") != std::string::npos || f.find("Mono") != std::string::npos;
    }
    if (std::regex_search(body, m, lineHeight)) {
      s.lineHeight = std::stod(m[1]);
    }
  }
  std::vector<TextRun> runs;
  const std::regex run(
      R"re(<div (?:class="ft\d+" )?style="position:absolute;top:(-?\d+);left:(-?\d+)"><nobr><span class="ft(\d+)">(.*?)</span></nobr></div>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), run); it != std::sregex_iterator();
       ++it) {
    const int top = std::stoi((*it)[1]);
    runs.push_back({top, std::stoi((*it)[2]), baselineOf(styles[std::stoi((*it)[3])], top),
                    unescape((*it)[4])});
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
  ASSERT_EQ(run(shellQuote(cli) + " " + shellQuote(pdf.string()) + " 2>/dev/null"), 0) << c.file;

  std::string oracleText;
  ASSERT_EQ(run("/usr/bin/python3 " +
                    shellQuote((test::sourceDir() / "tests/cli/text_oracle.py").string()) + " " +
                    shellQuote(pdf.string()),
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
      const int baseline = run.baseline;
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
  ASSERT_EQ(run(shellQuote(cli) + " " + shellQuote((dir / "sample.pdf").string()) + " 2>/dev/null"),
            0);
  EXPECT_EQ(test::readFile(dir / "sample" / "pg_0001.htm"),
            test::readFile(test::fixturesDir() / "golden" / "sample_pg_0001.htm"))
      << "run scripts/regen-golden after a deliberate change of the page output";
}

}  // namespace
}  // namespace qv
